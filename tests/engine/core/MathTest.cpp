/*
 * Checks the engine's math helpers against exact or library values. It covers the table behind
 * Math::Cos and Sin, where angles are integers with 65536 to a full turn, the fast square roots,
 * vector products, channel-wise colour multiply, Euler rotation matrices, Mat4 and Mat3 building
 * and transforms, and the random helpers fed by the platform generator. Matrices act on row
 * vectors, v·M, so in A·B the A part applies first, and translation sits in the last row. The
 * ExpectNear helpers compare element by element, and Rows builds a matrix from a row-major array.
 */
#include "engine/core/Math.h"
#include "engine/core/ARGB.h"
#include "engine/core/Euler.h"
#include "engine/core/FastSqrt.h"
#include "engine/core/Mat3.h"
#include "engine/core/Mat4.h"
#include "engine/core/Random.h"
#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"
#include "engine/core/Vec4.h"

#include "platform/host/Platform.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using zov::Mat4;
using zov::Vec3;

// Turns table angles into radians and gives the quarter-turn field of view below.
const double kPi = 3.14159265358979323846;

// Compares each component on its own, so a failure names the axis; what tells the cases apart.
void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// Checks all 16 cells and names a failing cell by its row and column index.
void ExpectNear(const Mat4& actual, const Mat4& expected, float tolerance, const char* what)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(actual.m[i][j], expected.m[i][j], tolerance) << what << " m" << i << j;
}

// The pointer constructor reads the 16 floats in row order, as the Matrix4 test shows with
// values[4] landing in m[1][0].
Mat4 Rows(const float (&rows)[4][4])
{
    return Mat4(&rows[0][0]);
}

// Only the low 16 bits of an angle count: 65536 + 16384 reads as 16384, and -65536 * 3 - 8192
// reads as -8192.
TEST(SineTable, AnglesReadTheirLowSixteenBits)
{
    const zov::Math* math = zov::Math::Instance();
    struct Row {
        int32_t angle;
        float cos, sin;
    } rows[] = {
        {0, 1.0f, 0.0f},
        {16384, 0.0f, 1.0f},
        {-16384, 0.0f, -1.0f},
        {65536 + 16384, 0.0f, 1.0f},
        {32768, -1.0f, 0.0f},
        {-32768, -1.0f, 0.0f},
        {8192, 0.70710678f, 0.70710678f},
        {-65536 * 3 - 8192, 0.70710678f, -0.70710678f},
    };
    for (const Row& r : rows) {
        EXPECT_NEAR(math->Cos(r.angle), r.cos, 1e-6f) << r.angle;
        EXPECT_NEAR(math->Sin(r.angle), r.sin, 1e-6f) << r.angle;
    }
    // These are exact comparisons: half and quarter turns give exactly -1 and 1, and -32768 gives
    // the same value as 32768.
    EXPECT_EQ(math->Cos(32768), -1.0f);
    EXPECT_EQ(math->Cos(-32768), math->Cos(32768));
    EXPECT_EQ(math->Sin(16384), 1.0f);

    // Every entry, against the angle it stands for (the angle is taken in
    // single precision; one entry further is 1e-4 away).
    for (int32_t a = -32768; a < 32768; ++a) {
        // Entry a stands for a·π/32768 radians, so 8192 is π/4 and 16384 is π/2.
        const double x = a * kPi / 32768;
        ASSERT_NEAR(math->Cos(a), std::cos(x), 5e-7) << a;
        ASSERT_NEAR(math->Sin(a), std::sin(x), 5e-7) << a;
    }
}

// The root is checked as a ratio to the true root, so the 1e-4 bound is relative across values
// from 1e-20 to 1e30; zero must give exactly zero.
TEST(FastSqrt, StaysCloseToTheSquareRoot)
{
    EXPECT_EQ(zov::FastSqrt(0.0f), 0.0f);
    EXPECT_NEAR(zov::FastSqrt(4.0f), 2.0f, 1e-4f);
    const float values[] = {1e-20f, 1e-6f, 0.01f, 0.25f, 0.5f, 1.0f, 2.0f, 3.0f, 10.0f, 12345.0f, 1e12f, 1e30f};
    for (float s : values) {
        const double root = std::sqrt(static_cast<double>(s));
        EXPECT_NEAR(zov::FastSqrt(s) / root, 1.0, 1e-4) << s;
        // The estimate alone is rougher, and always positive.
        EXPECT_NEAR(zov::FastInvSqrt(s) * root, 1.0, 1e-2) << s;
        EXPECT_GT(zov::FastInvSqrt(s), 0.0f) << s;
    }
}

TEST(Vectors, NormalizeAndLength)
{
    zov::Vec2 v(3.0f, 4.0f);
    EXPECT_NEAR(v.Length(), 5.0f, 1e-3f);
    zov::Vec2 n = v.GetNormalized();
    EXPECT_EQ(v, zov::Vec2(3.0f, 4.0f)); // the copy is normalized, not v
    EXPECT_NEAR(n.x, 0.6f, 5e-3f);
    EXPECT_NEAR(n.y, 0.8f, 5e-3f);
    v.Normalize();
    EXPECT_EQ(v, n);

    // A zero vector stays zero under both Normalize and GetNormalized, instead of being divided by
    // its zero length.
    zov::Vec2 zero;
    zero.Normalize();
    EXPECT_EQ(zero, zov::Vec2(0.0f, 0.0f));
    EXPECT_EQ(zov::Vec3().GetNormalized(), Vec3(0.0f, 0.0f, 0.0f));

    Vec3 d(0.0f, -2.0f, 0.0f);
    d.Normalize();
    ExpectNear(d, Vec3(0.0f, -1.0f, 0.0f), 1e-2f, "Vec3::Normalize");
    EXPECT_NEAR(Vec3(2.0f, 3.0f, 6.0f).Length(), 7.0f, 1e-3f);

    // Left-handed basis: x × y = z.
    EXPECT_EQ(Vec3(1, 0, 0).Cross(Vec3(0, 1, 0)), Vec3(0, 0, 1));
    // A one-argument vector fills every component: 1 + 2 + 3 = 6, and 2 × (1 + 2 + 3 + 4) = 20.
    EXPECT_EQ(Vec3(1.0f).Dot(Vec3(1, 2, 3)), 6.0f);
    EXPECT_EQ(zov::Vec4(1, 2, 3, 4).Dot(zov::Vec4(2.0f)), 20.0f);
}

// Each channel is (a × b) >> 8. Worked: 0x80 × 0x80 = 0x4000, giving 0x40, and 0x12 × 0x9A =
// 0xAD4, giving 0x0A. Every row is run in both operand orders.
TEST(Colours, MultiplyIsChannelWiseAndTruncates)
{
    struct Row {
        uint32_t c1, c2, product;
    } rows[] = {
        {0xFFFFFFFF, 0xFFFFFFFF, 0xFEFEFEFE}, // 255 × 255 >> 8 is 254
        {0xFFFFFFFF, 0x80FFFFFF, 0x7FFEFEFE}, // alpha 0x7F
        {0xFFFFFFFF, 0x00000000, 0x00000000},
        {0x80808080, 0x80808080, 0x40404040},
        {0x01020304, 0xFFFFFFFF, 0x00010203},
        {0xFF102030, 0x00FFFFFF, 0x000F1F2F}, // alpha 0 however bright the rest
        {0x12345678, 0x9ABCDEF0, 0x0A264A70},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(uint32_t(zov::MultiplyARGB(r.c1, r.c2)), r.product) << std::hex << r.c1 << " x " << r.c2;
        EXPECT_EQ(uint32_t(zov::MultiplyARGB(r.c2, r.c1)), r.product) << std::hex << r.c2 << " x " << r.c1;
    }

    // The channel fields and value share the same four bytes, so writing a changes value.
    zov::ARGB c(0x11223344);
    EXPECT_EQ(c.a, 0x11);
    EXPECT_EQ(c.r, 0x22);
    EXPECT_EQ(c.g, 0x33);
    EXPECT_EQ(c.b, 0x44);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&c)[0], 0x44); // b first in memory
    c.a = 0x80;
    EXPECT_EQ(c.value, 0x80223344u);
    EXPECT_EQ(zov::ARGB(0xFF, 1, 2, 3).value, 0xFF010203u);
}

// 16384 is a quarter turn and 32768 a half turn.
TEST(EulerMatrix, QuarterTurnsAndWrapping)
{
    // Rows rounded to whole numbers; yaw turns forward (+z) towards +x,
    // pitch turns it down, roll turns right (+x) towards up.
    struct Row {
        zov::Euler rotation;
        float rows[4][4];
    } rows[] = {
        {zov::Euler(0, 0, 0), {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}},
        {zov::Euler(16384, 0, 0), {{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}}},
        {zov::Euler(0, 16384, 0), {{1, 0, 0, 0}, {0, 0, 1, 0}, {0, -1, 0, 0}, {0, 0, 0, 1}}},
        {zov::Euler(0, 0, 16384), {{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}},
        {zov::Euler(32768, 0, 0), {{-1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -1, 0}, {0, 0, 0, 1}}},
        // Roll first, then pitch, then yaw.
        {zov::Euler(16384, 16384, 0), {{0, 0, -1, 0}, {1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, 0, 1}}},
        {zov::Euler(16384, 0, 16384), {{0, 1, 0, 0}, {0, 0, 1, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}}},
    };
    // Cells that should be zero are compared with a tolerance, because quarter-turn cosines from
    // the table need not be exactly zero.
    for (const Row& r : rows)
        ExpectNear(r.rotation.GetMatrix(), Rows(r.rows), 1e-6f, "quarter turns");

    // These wrapped angles must give exactly the same matrices: 65536 + 16384 as 16384, -32768 as
    // 32768, and five full turns off roll as no change.
    EXPECT_EQ(zov::Euler(65536 + 16384, 3, -7).GetMatrix(), zov::Euler(16384, 3, -7).GetMatrix());
    EXPECT_EQ(zov::Euler(-32768, 32768, 100).GetMatrix(), zov::Euler(32768, -32768, 100).GetMatrix());
    EXPECT_EQ(zov::Euler(1, 2, 3 - 65536 * 5).GetMatrix(), zov::Euler(1, 2, 3).GetMatrix());
}

// Rebuilds each matrix from single-axis rotations using the same table values, and checks
// GetMatrix against rotZ(roll)·rotX(pitch)·rotY(yaw); with row vectors, that product applies roll
// first.
TEST(EulerMatrix, IsRollThenPitchThenYaw)
{
    const zov::Math* math = zov::Math::Instance();
    auto rotZ = [&](int32_t a) {
        const float c = math->Cos(a), s = math->Sin(a);
        const float r[4][4] = {{c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
        return Rows(r);
    };
    auto rotX = [&](int32_t a) {
        const float c = math->Cos(a), s = math->Sin(a);
        const float r[4][4] = {{1, 0, 0, 0}, {0, c, s, 0}, {0, -s, c, 0}, {0, 0, 0, 1}};
        return Rows(r);
    };
    auto rotY = [&](int32_t a) {
        const float c = math->Cos(a), s = math->Sin(a);
        const float r[4][4] = {{c, 0, -s, 0}, {0, 1, 0, 0}, {s, 0, c, 0}, {0, 0, 0, 1}};
        return Rows(r);
    };
    const zov::Euler angles[] = {
        zov::Euler(1000, 2000, 3000),
        zov::Euler(-12345, 23456, -30000),
        zov::Euler(40000, -5000, 65535),
        zov::Euler(7, -16384, 32767),
    };
    for (const zov::Euler& e : angles) {
        const Mat4 m = e.GetMatrix();
        ExpectNear(m, rotZ(e.roll) * rotX(e.pitch) * rotY(e.yaw), 1e-6f, "composition");
        Vec3 forward, up, right;
        e.GetAxes(forward, up, right);
        // GetAxes hands back rows of the same matrix, compared exactly: row 2 is forward, row 1
        // up, row 0 right.
        EXPECT_EQ(forward, Vec3(m.m[2][0], m.m[2][1], m.m[2][2]));
        EXPECT_EQ(up, Vec3(m.m[1][0], m.m[1][1], m.m[1][2]));
        EXPECT_EQ(right, Vec3(m.m[0][0], m.m[0][1], m.m[0][2]));
        EXPECT_NEAR(forward.Dot(up), 0.0f, 1e-6f);
        // For this basis (right × up)·forward is +1; a mirrored set would give -1.
        EXPECT_NEAR(right.Cross(up).Dot(forward), 1.0f, 1e-5f); // a rotation, not a mirror
    }
}

TEST(Matrix4, IdentityScaleAndProduct)
{
    // IsIdentity accepts 1e-7 off the identity in any cell but rejects 2e-6, whether on the
    // diagonal, off it, or in the last row.
    Mat4 nearly;
    nearly.m[0][0] += 1e-7f;
    nearly.m[2][1] = -1e-7f;
    EXPECT_TRUE(nearly.IsIdentity());
    const struct {
        int i, j;
    } cells[] = {{0, 0}, {3, 3}, {1, 2}, {3, 0}};
    for (const auto& c : cells) {
        Mat4 off;
        off.m[c.i][c.j] += 2e-6f;
        EXPECT_FALSE(off.IsIdentity()) << c.i << c.j;
    }

    // The float constructor scales x, y and z and leaves m33 at 1.
    const Mat4 scale(3.0f);
    EXPECT_EQ(scale.m[0][0], 3.0f);
    EXPECT_EQ(scale.m[2][2], 3.0f);
    EXPECT_EQ(scale.m[3][3], 1.0f);
    EXPECT_EQ(scale.m[0][1], 0.0f);

    // v·(A·B) applies A first: translate then scale moves the point by 3 × 1.
    Mat4 move;
    move.m[3][0] = 1.0f;
    // move·scale takes the origin to (1, 0, 0), then the scale makes it (3, 0, 0); scale·move
    // leaves the origin at 0, then moves it to (1, 0, 0).
    ExpectNear((move * scale).TransformPoint(Vec3(0, 0, 0)), Vec3(3, 0, 0), 0.0f, "translate then scale");
    ExpectNear((scale * move).TransformPoint(Vec3(0, 0, 0)), Vec3(1, 0, 0), 0.0f, "scale then translate");

    const float values[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    // a.m[1][0] is values[4] = 5 and Data()[7] is values[7] = 8, so Data exposes the same row
    // order.
    const Mat4 a(values);
    EXPECT_EQ(a.m[1][0], 5.0f);
    EXPECT_EQ(a.Data()[7], 8.0f);
    EXPECT_EQ(a * Mat4(), a);
    // Row 0 times column 0 gives 1 + 10 + 27 + 52 = 90.
    EXPECT_EQ((a * a).m[0][0], 1 * 1 + 2 * 5 + 3 * 9 + 4 * 13);
}

// The diagonal is 2, 3, 4 and the translation row is (1, 2, 3), so (1, 1, 1) maps to (3, 5, 7). It
// is then divided only by an m33 that is neither 0 nor 1: 2 halves it and -1 negates it.
TEST(Matrix4, TransformPointDividesOnlyByAnM33OtherThanZeroOrOne)
{
    const float values[16] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 1, 2, 3, 1};
    struct Row {
        float m33;
        Vec3 expected;
    } rows[] = {
        {1.0f, Vec3(3, 5, 7)},
        {2.0f, Vec3(1.5f, 2.5f, 3.5f)},
        {0.0f, Vec3(3, 5, 7)},
        {-1.0f, Vec3(-3, -5, -7)},
    };
    for (const Row& r : rows) {
        Mat4 m(values);
        m.m[3][3] = r.m33;
        ExpectNear(m.TransformPoint(Vec3(1, 1, 1)), r.expected, 0.0f, "point");
        ExpectNear(m.TransformNormal(Vec3(1, 1, 1)), Vec3(2, 3, 4), 0.0f, "normal: no translation, no division");
    }
}

// Worked with a quarter-turn fov: m00 = 1 / aspect = 0.5, m11 = 1, m22 = 101 / 100 = 1.01 and m32
// = -1 × 101 / 100 = -1.01.
TEST(Matrix4, PerspectiveMapsNearAndFarToDepthZeroAndOne)
{
    Mat4 p;
    const float fov = static_cast<float>(kPi / 2), aspect = 2.0f, zNear = 1.0f, zFar = 101.0f;
    p.SetPerspective(fov, aspect, zNear, zFar);
    EXPECT_NEAR(p.m[0][0], 0.5f, 1e-6f);
    EXPECT_NEAR(p.m[1][1], 1.0f, 1e-6f);
    EXPECT_NEAR(p.m[2][2], 1.01f, 1e-6f);
    EXPECT_EQ(p.m[2][3], 1.0f);
    EXPECT_NEAR(p.m[3][2], -1.01f, 1e-6f);
    EXPECT_EQ(p.m[3][3], 0.0f);
    EXPECT_EQ(p.m[0][1] + p.m[1][0] + p.m[2][0] + p.m[3][0] + p.m[0][3] + p.m[3][1], 0.0f);

    // (x, y, z, 1)·P, then divided by the projected w (= z).
    auto depth = [&](float z) {
        // At z = 1 this is (1.01 - 1.01) / 1 = 0; at z = 101 it is (102.01 - 1.01) / 101 = 1.
        const float w = z * p.m[2][3];
        return (z * p.m[2][2] + p.m[3][2]) / w;
    };
    EXPECT_NEAR(depth(zNear), 0.0f, 1e-6f);
    EXPECT_NEAR(depth(zFar), 1.0f, 1e-6f);
    EXPECT_GT(depth(50.0f), depth(10.0f));
}

TEST(Matrix4, LookAtPutsTheEyeAtTheOriginLookingDownZ)
{
    const Vec3 eye(1, 2, 3);
    Mat4 view;
    // The second argument acts as a direction, not a point: seen from (1, 2, 3) along +z, the view
    // axes stay the world axes, so offsets from the eye come out unchanged.
    view.SetLookAt(eye, Vec3(0, 0, 2), Vec3(0, 3, 0)); // lengths do not matter
    ExpectNear(view.TransformPoint(eye), Vec3(0, 0, 0), 1e-4f, "eye");
    ExpectNear(view.TransformPoint(eye + Vec3(0, 0, 5)), Vec3(0, 0, 5), 1e-2f, "ahead");
    ExpectNear(view.TransformPoint(eye + Vec3(1, 0, 0)), Vec3(1, 0, 0), 1e-2f, "right");

    // Turned a quarter to the right: what lay on +x is now straight ahead.
    view.SetLookAt(eye, Vec3(1, 0, 0), Vec3(0, 1, 0));
    // Looking along +x, a point 4 ahead lands at depth 4, and +z lies to the left.
    ExpectNear(view.TransformPoint(eye + Vec3(4, 0, 0)), Vec3(0, 0, 4), 1e-2f, "turned");
    ExpectNear(view.TransformPoint(eye + Vec3(0, 0, 1)), Vec3(-1, 0, 0), 1e-2f, "turned left side");
}

TEST(Matrix4, ComposeRotatesThenScalesAlongTheWorldAxes)
{
    Mat4 m;
    // A quarter yaw sends x to -z and z to +x; the scale then stretches along world x, so only z's
    // image doubles.
    m.Compose(Vec3(0, 0, 0), zov::Euler(16384, 0, 0), Vec3(2, 1, 1));
    ExpectNear(m.TransformPoint(Vec3(1, 0, 0)), Vec3(0, 0, -1), 1e-4f, "x after a quarter yaw");
    ExpectNear(m.TransformPoint(Vec3(0, 0, 1)), Vec3(2, 0, 0), 1e-3f, "z after a quarter yaw, stretched");

    m.Compose(Vec3(5, 6, 7), zov::Euler(1234, -2345, 3456), Vec3(2, 2, 2));
    Mat4 again = m;
    // SetScale keeps the rotation and the translation, as the exact checks on m[3][0] and m[3][2]
    // show.
    again.SetScale(Vec3(3, 3, 3)); // replaces the scale the columns carry
    Mat4 direct;
    direct.Compose(Vec3(5, 6, 7), zov::Euler(1234, -2345, 3456), Vec3(3, 3, 3));
    ExpectNear(again, direct, 1e-3f, "rescaled");
    EXPECT_EQ(again.m[3][0], 5.0f);
    EXPECT_EQ(again.m[3][2], 7.0f);

    // A column of length 0 cannot carry a new length: it stays 0 rather than
    // filling the matrix with NaN.
    m.Compose(Vec3(), zov::Euler(), Vec3(0, 1, 1));
    m.SetScale(Vec3(4, 5, 6));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(m.m[i][0], 0.0f) << i;
    EXPECT_NEAR(m.m[1][1], 5.0f, 1e-3f);
    EXPECT_NEAR(m.m[2][2], 6.0f, 1e-3f);
}

TEST(Matrix3, RotationScaleAndTheTextureForm)
{
    EXPECT_TRUE(zov::Mat3().IsIdentity());
    zov::Mat3 nearly;
    nearly.m[1][1] += 1e-7f;
    EXPECT_TRUE(nearly.IsIdentity());
    nearly.m[2][0] = 2e-6f;
    EXPECT_FALSE(nearly.IsIdentity());
    const zov::Mat3 s(2.0f);
    EXPECT_EQ(s.m[0][0], 2.0f);
    EXPECT_EQ(s.m[1][1], 2.0f);
    EXPECT_EQ(s.m[2][2], 1.0f);

    zov::Mat3 r;
    // 16384 + 65536 wraps to a quarter turn, so the sine cells are exactly 1 and -1.
    r.SetRotation(16384 + 65536);
    EXPECT_NEAR(r.m[0][0], 0.0f, 1e-6f);
    EXPECT_EQ(r.m[0][1], 1.0f);
    EXPECT_EQ(r.m[1][0], -1.0f);
    EXPECT_EQ(r.m[2][2], 1.0f);

    zov::Mat3 c;
    // Worked: (1, 0) turns to (0, 1), the y stretch of 3 gives (0, 3), then the move gives (0.25,
    // 3.5); the translation sits in row 2.
    c.Compose(zov::Vec2(0.25f, 0.5f), 16384, zov::Vec2(2.0f, 3.0f));
    // (1, 0) turns to (0, 1), the columns stretch by 2 and 3, then it moves.
    const float x = 1.0f * c.m[0][0] + 0.0f * c.m[1][0] + c.m[2][0];
    const float y = 1.0f * c.m[0][1] + 0.0f * c.m[1][1] + c.m[2][1];
    EXPECT_NEAR(x, 0.25f, 1e-6f);
    EXPECT_NEAR(y, 3.5f, 1e-3f);

    // ToMat4 copies the 3×3 into the top-left corner, zeroes the rest of the last row and column,
    // and sets m33 to 1.
    const Mat4 t = c.ToMat4();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(t.m[i][j], c.m[i][j]) << i << j;
    EXPECT_EQ(t.m[0][3] + t.m[1][3] + t.m[2][3] + t.m[3][0] + t.m[3][1] + t.m[3][2], 0.0f);
    EXPECT_EQ(t.m[3][3], 1.0f);
}

// RandomUnit is rand / 32767 (see the next test), so a million draws should reach both ends, 0 and
// 1.
TEST(Random, UnitCoversZeroToOneInclusive)
{
    plat::srand(12345);
    float lowest = 1.0f, highest = 0.0f;
    for (int i = 0; i < 1000000; ++i) {
        const float u = zov::RandomUnit();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
        lowest = std::min(lowest, u);
        highest = std::max(highest, u);
    }
    EXPECT_EQ(lowest, 0.0f);
    EXPECT_EQ(highest, 1.0f);
}

// RandomVec2 and RandomVec3 take one plat::rand per component, in x, y, z order, centred by
// subtracting 16383.5, which is half of 32767.
TEST(Random, VectorsDrawTheirComponentsInOrderFromTheProgramsGenerator)
{
    plat::srand(99);
    const int r1 = plat::rand(), r2 = plat::rand(), r3 = plat::rand(), r4 = plat::rand(), r5 = plat::rand();
    plat::srand(99);
    const zov::Vec2 v = zov::RandomVec2();
    EXPECT_EQ(v.x, r1 - 16383.5f);
    EXPECT_EQ(v.y, r2 - 16383.5f);
    const Vec3 w = zov::RandomVec3();
    EXPECT_EQ(w, Vec3(r3 - 16383.5f, r4 - 16383.5f, r5 - 16383.5f));

    plat::srand(99);
    EXPECT_EQ(zov::RandomUnit(), r1 / 32767.0f);
}

} // namespace
