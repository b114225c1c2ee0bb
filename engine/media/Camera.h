#pragma once

#include "engine/core/Euler.h"
#include "engine/core/OBB.h"
#include "engine/core/Vec3.h"

namespace zov {

// A perspective camera: its matrices and the six planes of its frustum
// (left, right, top, bottom, near, far), not normalised.
struct Camera {
    struct Plane {
        float a, b, c, d;
    };
    enum { kLeft, kRight, kTop, kBottom, kNear, kFar, kPlaneCount };

    Vec3 mPosition;
    Euler mRotation;
    float mFov = 0.0f; // vertical, in radians
    float mNear = 0.0f;
    float mFar = 0.0f;
    Plane mPlanes[kPlaneCount] = {};

    // Recomputes the matrices and planes; with apply, the device gets them too.
    void Update(bool apply);
    // False when the box lies wholly behind one of the planes.
    bool IsVisible(const Primitives::OBB& box) const;
};

} // namespace zov
