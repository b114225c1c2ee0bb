// The Hermite curve of the helper library: the end points, the pull of the
// tangents, and an output that is also an input.
#include "platform/d3d8/D3DX8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct HermiteCase {
    const char* name;
    D3DXVECTOR2 p1, t1, p2, t2;
    float s;
    D3DXVECTOR2 expected;
};

const HermiteCase kHermiteCases[] = {
    {"StartsAtTheFirstPoint", {3, -4}, {100, 50}, {10, 20}, {-7, 8}, 0.0f, {3, -4}},
    {"EndsAtTheSecondPoint", {3, -4}, {100, 50}, {10, 20}, {-7, 8}, 1.0f, {10, 20}},
    {"IsHalfWayWithoutTangents", {0, 0}, {0, 0}, {100, 0}, {0, 0}, 0.5f, {50, 0}},
    // h2(0.5) = 0.125 and h4(0.5) = -0.125: the tangents pull the middle apart.
    {"IsPulledByBothTangents", {0, 0}, {0, -500}, {0, 0}, {0, 0}, 0.5f, {0, -62.5f}},
    {"IsPulledAgainstTheSecondTangent", {0, 0}, {0, 0}, {0, 0}, {80, 0}, 0.5f, {-10, 0}},
    {"FollowsTheCubicAtAQuarter", {0, 0}, {0, 0}, {64, 0}, {0, 0}, 0.25f, {10, 0}},
};

class D3DXVec2HermiteTest : public ::testing::TestWithParam<HermiteCase> {};

TEST_P(D3DXVec2HermiteTest, GivesThePointOfTheCubicCurve)
{
    const HermiteCase& c = GetParam();
    D3DXVECTOR2 out = {-1, -1};
    EXPECT_EQ(D3DXVec2Hermite(&out, &c.p1, &c.t1, &c.p2, &c.t2, c.s), &out);
    EXPECT_NEAR(out.x, c.expected.x, 1e-4f);
    EXPECT_NEAR(out.y, c.expected.y, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Curve, D3DXVec2HermiteTest, ::testing::ValuesIn(kHermiteCases),
                         [](const ::testing::TestParamInfo<HermiteCase>& info) { return std::string(info.param.name); });

TEST(D3DXVec2HermiteAliasTest, WritesIntoOneOfItsInputsAfterReadingAll)
{
    D3DXVECTOR2 p1 = {0, 0}, t1 = {0, 0}, p2 = {100, 40}, t2 = {0, 0};
    D3DXVec2Hermite(&p1, &p1, &t1, &p2, &t2, 0.5f);
    EXPECT_FLOAT_EQ(p1.x, 50.0f);
    EXPECT_FLOAT_EQ(p1.y, 20.0f);
}

} // namespace
