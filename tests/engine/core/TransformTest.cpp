/*
 * Checks the engine's geometry primitives and transform holders. Axis-aligned and oriented boxes
 * must agree on growth, projection and transformation. The 3D and 2D transformables must keep
 * their stored position, rotation or angle, and scale in step with the matrix they expose.
 * Matrices are compared exactly where values pass through unchanged, and with a tolerance where
 * trigonometry or rebuilding can round.
 */
#include "engine/core/AABB.h"
#include "engine/core/OBB.h"
#include "engine/core/Transformable2D.h"
#include "engine/core/Transformable3D.h"

#include <gtest/gtest.h>

namespace {

using zov::Mat4;
using zov::Vec3;
using zov::Primitives::AABB;
using zov::Primitives::OBB;

// Compares all sixteen elements one by one, so a failure names the matrix by its label and the
// element by row and column, for example "rescaled m30".
void ExpectNear(const Mat4& actual, const Mat4& expected, float tolerance, const char* what)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(actual.m[i][j], expected.m[i][j], tolerance) << what << " m" << i << j;
}

TEST(BoundingBoxes, SetAndAddPointKeepMinAndMaxPerAxis)
{
    AABB box;
    box.Set(Vec3(1, 5, 3), Vec3(4, 2, 6));
    // Set sorts each axis on its own: the corners (1,5,3) and (4,2,6) give min (1,2,3) and max
    // (4,5,6), though neither argument is the min corner.
    EXPECT_EQ(box.mMin, Vec3(1, 2, 3));
    EXPECT_EQ(box.mMax, Vec3(4, 5, 6));

    struct Row {
        Vec3 point, min, max;
    } rows[] = {
        {Vec3(2, 3, 4), Vec3(1, 2, 3), Vec3(4, 5, 6)}, // inside: nothing changes
        {Vec3(0, 3, 7), Vec3(0, 2, 3), Vec3(4, 5, 7)}, // below on x, above on z
        {Vec3(10, -1, 5), Vec3(0, -1, 3), Vec3(10, 5, 7)},
        {Vec3(1, 2, 3), Vec3(0, -1, 3), Vec3(10, 5, 7)}, // on the boundary
    };
    // All rows share one box, so each expected min and max includes every earlier point. After
    // (10,-1,5) the box runs from (0,-1,3) to (10,5,7), and the boundary point (1,2,3) then
    // changes nothing.
    for (const Row& r : rows) {
        box.AddPoint(r.point);
        EXPECT_EQ(box.mMin, r.min) << r.point.x << " " << r.point.y << " " << r.point.z;
        EXPECT_EQ(box.mMax, r.max) << r.point.x << " " << r.point.y << " " << r.point.z;
    }
}

TEST(BoundingBoxes, ProjectionIntervalsAgreeBetweenTheTwoBoxes)
{
    const AABB box(Vec3(0, 0, 0), Vec3(1, 2, 3));
    // Built from the box, the OBB keeps the min corner as its origin and the box's extents along
    // the world axes as its three edges.
    const OBB oriented(box);
    EXPECT_EQ(oriented.mOrigin, Vec3(0, 0, 0));
    EXPECT_EQ(oriented.mE0, Vec3(1, 0, 0));
    EXPECT_EQ(oriented.mE1, Vec3(0, 2, 0));
    EXPECT_EQ(oriented.mE2, Vec3(0, 0, 3));

    // Expected intervals are the unscaled dot products of the axis with the corners. For (1,-1,0)
    // the value x minus y runs from 0-2=-2 to 1-0=1, and the zero axis collapses every corner to
    // 0.
    struct Row {
        Vec3 axis;
        float min, max;
    } rows[] = {
        {Vec3(1, 1, 1), 0, 6},   {Vec3(-1, 0, 0), -1, 0}, {Vec3(0, 0, 2), 0, 6}, // the axis is not normalized
        {Vec3(1, -1, 0), -2, 1}, {Vec3(0, 0, 0), 0, 0},
    };
    for (const Row& r : rows) {
        const zov::Primitive* boxes[] = {&box, &oriented};
        for (const zov::Primitive* p : boxes) {
            // Sentinels outside every expected range make the check fail if the call never writes
            // an interval.
            float lo = 99, hi = -99;
            p->GetProjectionInterval(lo, hi, r.axis);
            EXPECT_EQ(lo, r.min) << r.axis.x << " " << r.axis.y << " " << r.axis.z;
            EXPECT_EQ(hi, r.max) << r.axis.x << " " << r.axis.y << " " << r.axis.z;
        }
    }
}

TEST(BoundingBoxes, TransformMovesTheOriginAndTurnsTheEdges)
{
    // Min (-1,0,2) and max (1,2,3) give origin (-1,0,2) and edges of length 2, 2 and 1.
    const AABB box(Vec3(-1, 0, 2), Vec3(1, 2, 3));
    OBB moved(box);
    Mat4 translation;
    // The translation sits in row 3, so it moves the origin to (-1+10, 0+20, 2+30) = (9,20,32).
    // The edges are directions, so they stay as they were.
    translation.m[3][0] = 10;
    translation.m[3][1] = 20;
    translation.m[3][2] = 30;
    moved.Transform(translation);
    EXPECT_EQ(moved.mOrigin, Vec3(9, 20, 32));
    EXPECT_EQ(moved.mE0, Vec3(2, 0, 0));
    EXPECT_EQ(moved.mE1, Vec3(0, 2, 0));
    EXPECT_EQ(moved.mE2, Vec3(0, 0, 1));

    // A quarter yaw: x goes to -z, z goes to x. The box now spans x from 2
    // to 3 and z from -1 to 1.
    OBB turned(box);
    turned.Transform(zov::Euler(16384, 0, 0).GetMatrix());
    float lo, hi;
    turned.GetProjectionInterval(lo, hi, Vec3(1, 0, 0));
    // The tolerance is there because the rotation comes from sine and cosine, and its zero entries
    // need not come out exact.
    EXPECT_NEAR(lo, 2.0f, 1e-6f);
    EXPECT_NEAR(hi, 3.0f, 1e-6f);
    turned.GetProjectionInterval(lo, hi, Vec3(0, 0, 1));
    EXPECT_NEAR(lo, -1.0f, 1e-6f);
    EXPECT_NEAR(hi, 1.0f, 1e-6f);
}

TEST(Transformable3D, SettersChangeOnlyTheirPartOfTheMatrix)
{
    zov::Transformable3D t;
    EXPECT_EQ(t.GetPosition(), Vec3(0, 0, 0));
    EXPECT_EQ(t.GetRotation(), zov::Euler(0));
    EXPECT_EQ(t.GetScale(), Vec3(1, 1, 1));
    EXPECT_EQ(t.GetTransformation(), Mat4());

    const zov::Euler rotation(3000, -4000, 5000);
    t.SetTransform(Vec3(1, 2, 3), rotation, Vec3(2, 2, 2));
    Mat4 expected;
    expected.Compose(Vec3(1, 2, 3), rotation, Vec3(2, 2, 2));
    EXPECT_EQ(t.GetTransformation(), expected);

    // The snapshot is taken before moving: SetPosition must leave the thirteen non-translation
    // elements exactly as they were, m[3][3] included, and change only m[3][0..2].
    const Mat4 before = t.GetTransformation();
    t.SetPosition(Vec3(-7, 8, -9));
    EXPECT_EQ(t.GetPosition(), Vec3(-7, 8, -9));
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            const bool translation = i == 3 && j < 3;
            if (!translation) {
                EXPECT_EQ(t.GetTransformation().m[i][j], before.m[i][j]) << i << j;
            }
        }
    EXPECT_EQ(t.GetTransformation().m[3][0], -7.0f);
    EXPECT_EQ(t.GetTransformation().m[3][1], 8.0f);
    EXPECT_EQ(t.GetTransformation().m[3][2], -9.0f);

    // A new scale keeps the rotation and the translation.
    t.SetScale(Vec3(1, 3, 0.5f));
    // SetScale's matrix is compared with a tolerance, so it need not match one built fresh by
    // Compose bit for bit.
    expected.Compose(Vec3(-7, 8, -9), rotation, Vec3(1, 3, 0.5f));
    ExpectNear(t.GetTransformation(), expected, 1e-3f, "rescaled");
    EXPECT_EQ(t.GetScale(), Vec3(1, 3, 0.5f));
}

TEST(Transformable3D, ScaleZeroCanGrowBack)
{
    // Shrinking an object away and back must not leave it flat (or NaN).
    zov::Transformable3D t;
    const zov::Euler rotation(1000, 2000, 3000);
    t.SetTransform(Vec3(4, 5, 6), rotation, Vec3(1, 1, 1));
    // With scale 0 every point lands on the translation, so (1,1,1) maps to (4,5,6).
    t.SetScale(Vec3(0, 0, 0));
    EXPECT_EQ(t.GetTransformation().TransformPoint(Vec3(1, 1, 1)), Vec3(4, 5, 6));
    // Growing back must restore the full rotation, yet the zero-scaled matrix maps everything onto
    // one point and holds none of it. The rotation therefore has to come from what the object
    // stores.
    t.SetScale(Vec3(2, 1, 1));
    Mat4 expected;
    expected.Compose(Vec3(4, 5, 6), rotation, Vec3(2, 1, 1));
    ExpectNear(t.GetTransformation(), expected, 1e-5f, "grown back");
}

TEST(Transformable2D, AngleWrapsAndTheMatrixFollowsTheFields)
{
    zov::Transformable2D t;
    EXPECT_EQ(t.GetPosition(), zov::Vec2(0, 0));
    EXPECT_EQ(t.GetAngle(), 0);
    EXPECT_EQ(t.GetScale(), zov::Vec2(1, 1));
    EXPECT_TRUE(t.GetTransformation().IsIdentity());

    zov::Transformable2D u;
    // 65536 units make a full turn here: 65536+100 builds exactly the matrix of 100.
    t.SetTransform(zov::Vec2(0.5f, 0.25f), 65536 + 100, zov::Vec2(2, 3));
    u.SetTransform(zov::Vec2(0.5f, 0.25f), 100, zov::Vec2(2, 3));
    EXPECT_EQ(t.GetTransformation(), u.GetTransformation());
    EXPECT_EQ(t.GetAngle(), 65536 + 100); // the field keeps what was given

    // -32768-65536 wraps to -32768, a half turn, so with unit scale m[0][0] is -1. The position
    // lands in row 2, the translation row of this matrix.
    t.SetTransform(zov::Vec2(0.5f, 0.25f), -32768 - 65536, zov::Vec2(1, 1));
    EXPECT_EQ(t.GetTransformation().m[0][0], -1.0f);
    EXPECT_EQ(t.GetTransformation().m[2][0], 0.5f);
    EXPECT_EQ(t.GetTransformation().m[2][1], 0.25f);
}

} // namespace
