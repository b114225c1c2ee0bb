#pragma once

#include "platform/d3d8/D3DX8.h"

namespace zov {
namespace texture_util {

// The Direct3D textures we create have power-of-two sides.
inline unsigned PowerOfTwoAtLeast(unsigned n)
{
    unsigned p = 1;
    while (p < n && p < 0x80000000u)
        p <<= 1;
    return p;
}

// log2 of a power of two: the mip levels below its full size.
inline unsigned Exponent(unsigned powerOfTwo)
{
    unsigned e = 0;
    while ((1u << e) < powerOfTwo && e < 31)
        ++e;
    return e;
}

// Copies one level surface into another; each getter fills in an AddRef'd
// surface, and both are released whatever fails.
template <class GetFrom, class GetTo>
[[nodiscard]] HRESULT CopySurface(GetFrom getFrom, GetTo getTo)
{
    IDirect3DSurface8* from = nullptr;
    IDirect3DSurface8* to = nullptr;
    HRESULT hr = getFrom(&from);
    if (Succeeded(hr))
        hr = getTo(&to);
    if (Succeeded(hr))
        hr = D3DXLoadSurfaceFromSurface(to, nullptr, nullptr, from, nullptr, nullptr, D3DX_FILTER_NONE, 0);
    if (to)
        to->Release();
    if (from)
        from->Release();
    return hr;
}

} // namespace texture_util
} // namespace zov
