/*
 * Cubic Hermite interpolation of 2D points: blends two points and their tangents with the four
 * Hermite weights of s, so s = 0 yields p1 and s = 1 yields p2.
 */
#include "platform/d3d8/D3DX8.h"

D3DXVECTOR2* D3DXVec2Hermite(D3DXVECTOR2* out, const D3DXVECTOR2* p1, const D3DXVECTOR2* t1,
                             const D3DXVECTOR2* p2, const D3DXVECTOR2* t2, float s)
{
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h1 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h2 = s3 - 2.0f * s2 + s;
    const float h3 = -2.0f * s3 + 3.0f * s2;
    const float h4 = s3 - s2;
    // Read every input before writing: out may be one of them.
    const D3DXVECTOR2 r = {h1 * p1->x + h2 * t1->x + h3 * p2->x + h4 * t2->x,
                           h1 * p1->y + h2 * t1->y + h3 * p2->y + h4 * t2->y};
    *out = r;
    return out;
}
