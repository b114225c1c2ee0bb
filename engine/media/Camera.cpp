/*
 * Builds the projection from the camera's field of view, clip distances and the viewport's aspect,
 * and the view from its position and rotation axes. It then extracts the six clip planes from the
 * columns of their product. IsVisible tests boxes against those planes only, so it uses whatever
 * the last Update left: Update must run again after the camera or viewport changes.
 */
#include "engine/media/Camera.h"

#include "engine/core/EngineVars.h"
#include "engine/core/Mat4.h"
#include "engine/media/Render.h"

namespace zov {

void Camera::Update(bool apply)
{
    Render* render = Render::Instance();
    unsigned width = 0, height = 0;
    render->GetViewportSize(width, height);
    // A zero height gives an aspect of 1 rather than a division by zero.
    const float aspect = height ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    Mat4 projection;
    projection.SetPerspective(mFov, aspect, mNear, mFar);
    Vec3 forward, up, right;
    mRotation.GetAxes(forward, up, right);
    Mat4 view;
    view.SetLookAt(mPosition, forward, up);
    Mat4 m;
    // With apply, the combined matrix is read back from the renderer after both transforms are
    // set; without, it is formed here as view then projection, in row-vector order.
    if (apply) {
        render->SetTransform(D3DTS_PROJECTION, projection);
        render->SetTransform(D3DTS_VIEW, view);
        m = render->GetViewProjection();
    } else {
        m = view * projection;
    }
    // Column j of the row-vector matrix is (m[0][j], m[1][j], m[2][j], m[3][j]).
    auto column = [&m](int j, float sign, int k) {
        Plane p;
        p.a = m.m[0][j] + (k >= 0 ? sign * m.m[0][k] : 0.0f);
        p.b = m.m[1][j] + (k >= 0 ? sign * m.m[1][k] : 0.0f);
        p.c = m.m[2][j] + (k >= 0 ? sign * m.m[2][k] : 0.0f);
        p.d = m.m[3][j] + (k >= 0 ? sign * m.m[3][k] : 0.0f);
        return p;
    };
    // A point is inside when -w <= x <= w, -w <= y <= w and 0 <= z <= w in clip space, so left is
    // column 3 plus column 0, far is column 3 minus column 2, and near is column 2 alone. For an
    // identity matrix, left is (1, 0, 0, 1), which keeps points with x >= -1.
    mPlanes[kLeft] = column(3, 1.0f, 0);
    mPlanes[kRight] = column(3, -1.0f, 0);
    mPlanes[kTop] = column(3, -1.0f, 1);
    mPlanes[kBottom] = column(3, 1.0f, 1);
    mPlanes[kNear] = column(2, 0.0f, -1);
    mPlanes[kFar] = column(3, -1.0f, 2);
}

bool Camera::IsVisible(const Primitives::OBB& box) const
{
    // The frustum overlay of "r_debug_frustumculling" is drawn by the
    // batched drawing once it exists.
    const Vec3& o = box.mOrigin;
    const Vec3 corners[8] = {o,
                             o + box.mE0,
                             o + box.mE1,
                             o + box.mE2,
                             o + box.mE0 + box.mE1,
                             o + box.mE1 + box.mE2,
                             o + box.mE2 + box.mE0,
                             o + box.mE2 + box.mE1 + box.mE0};
    // A box outside the frustum that no single plane wholly hides, such as one near a frustum
    // corner, still counts as visible.
    for (const Plane& p : mPlanes) {
        bool allBehind = true;
        for (const Vec3& c : corners) {
            const float side = p.a * c.x + p.b * c.y + p.c * c.z;
            // Not below zero, NaN included: this plane does not hide the box.
            if (!(side + p.d < 0.0f)) {
                allBehind = false;
                break;
            }
        }
        if (allBehind)
            return false;
    }
    return true;
}

} // namespace zov
