#pragma once

#include "engine/core/Mat4.h"
#include "engine/core/Vec3.h"

#include <cstdint>

namespace zov {

// A rotation as three angles in 1/65536 turn. Only the low 16 bits of each
// count (taken as signed: 16384 is a quarter turn, ±32768 a half turn); the
// full values are kept so that scripts read back what they wrote.
struct Euler {
    int32_t yaw, pitch, roll;

    Euler() : yaw(0), pitch(0), roll(0) {}
    explicit Euler(int32_t v) : yaw(v), pitch(v), roll(v) {}
    Euler(int32_t yaw_, int32_t pitch_, int32_t roll_) : yaw(yaw_), pitch(pitch_), roll(roll_) {}

    bool operator==(const Euler& o) const { return yaw == o.yaw && pitch == o.pitch && roll == o.roll; }
    bool operator!=(const Euler& o) const { return !(*this == o); }

    // Roll about z, then pitch about x, then yaw about y, for row vectors.
    // Row 0 is right, row 1 up, row 2 forward.
    Mat4 GetMatrix() const;
    void GetAxes(Vec3& forward, Vec3& up, Vec3& right) const;
};

} // namespace zov
