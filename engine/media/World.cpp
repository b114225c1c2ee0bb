/*
 * Keeps the point scale of point sprites in step with the camera, setting it again only when the
 * camera's field of view changes.
 */
#include "engine/media/World.h"

#include "engine/media/Render.h"

#include <cstring>

namespace zov {

World::World() : mLastFov(0.0f)
{
}

void World::OnDeviceReset()
{
    UpdateCamera();
}

void World::UpdateCamera()
{
    if (!mCamera)
        return;
    mCamera->Update(true);
    if (mCamera->mFov == mLastFov)
        return;
    Render* render = Render::Instance();
    D3DMATRIX projection;
    std::memset(&projection, 0, sizeof(projection));
    projection.m[1][1] = 1.0f;
    if (render->GetDevice())
        (void)render->GetDevice()->GetTransform(D3DTS_PROJECTION, &projection); // unanswered: the preset scale 1
    // The C factor is the square of the inverse vertical scale: an m[1][1] of 2 gives 0.25. Render
    // states take a DWORD, so the float's bits are passed.
    const float inverse = 1.0f / projection.m[1][1];
    const float c = inverse * inverse;
    DWORD bits;
    std::memcpy(&bits, &c, sizeof(bits));
    render->SetRenderState(RS_POINTSCALE_C, bits);
    mLastFov = mCamera->mFov;
}

} // namespace zov
