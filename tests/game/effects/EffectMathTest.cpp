// Float angles as the engine's tables take them: truncated toward zero
// through a wide integer, then wrapped to 16 bits.
#include "game/effects/EffectMath.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct AngleCase {
    const char* name;
    float angle;
    int32_t wrapped;
};

// The wrapped angle is the truncated value taken modulo 65536 into the signed 16-bit range. For
// example, 131068 = 2 × 65536 − 4 gives −4, and 98301 = 65536 + 32765 gives 32765.
const AngleCase kAngleCases[] = {
    {"ZeroIsZero", 0.0f, 0},
    {"AFractionIsTruncatedTowardZero", 1.7f, 1},
    {"ANegativeFractionIsTruncatedTowardZero", -1.7f, -1},
    {"HalfATurnIsTheSameEitherWay", 32768.0f, -32768},
    {"JustUnderATurnIsJustUnderZero", 65534.0f, -2},
    {"TwoTurnsLessFourWrapsTwice", 131068.0f, -4},
    {"AlmostHalfATurnPastATurn", 98301.0f, 32765},
};

class EffectAngleTest : public ::testing::TestWithParam<AngleCase> {};

TEST_P(EffectAngleTest, WrapsToSixteenBits)
{
    EXPECT_EQ(effect_math::Angle16(GetParam().angle), GetParam().wrapped);
}

INSTANTIATE_TEST_SUITE_P(Angles, EffectAngleTest, ::testing::ValuesIn(kAngleCases),
                         [](const ::testing::TestParamInfo<AngleCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(EffectSineTableTest, IsReadAtTheWrappedAngle)
{
    // A quarter turn is 16384, so its sine is the table's 1.
    EXPECT_FLOAT_EQ(effect_math::Sin16(16384.0f), 1.0f);
    // 131068 wraps to −4 before the table lookup, so both calls read the same entry.
    EXPECT_FLOAT_EQ(effect_math::Cos16(131068.0f), effect_math::Cos16(-4.0f));
    // 3276.7 truncates to 3276, one short of a twentieth of the 65536 turn, hence only near
    // sin(π/10).
    EXPECT_NEAR(effect_math::Sin16(0.05f * 65534.0f), 0.309f, 1e-3f); // sin(π / 10)
}

} // namespace
