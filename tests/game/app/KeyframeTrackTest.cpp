/*
 * Checks KeyframeTrack, a table from keys to values: with no keys it returns the default it was
 * built with, before its first key and after its last it holds those keys' values, and between
 * keys it interpolates linearly. A key not greater than the last one added is dropped, and
 * whole-number values are truncated toward zero. The last test reads the logo screen's path, scale
 * and angle tracks at fixed keys, without calling the logo's Init.
 */
#include "game/app/KeyframeTrack.h"
#include "game/app/QMRLogo.h"

#include <gtest/gtest.h>

namespace {

TEST(KeyframeTrackTest, AnEmptyTrackGivesItsDefault)
{
    KeyframeTrack<uint8_t, float> track(7.5f);
    EXPECT_EQ(track.GetValue(0), 7.5f);
    EXPECT_EQ(track.GetValue(200), 7.5f);
}

// The name becomes the test's suffix; the key is looked up and must give the expected value.
struct TrackCase {
    const char* name;
    uint8_t key;
    float expected;
};

class KeyframeTrackLookup : public ::testing::TestWithParam<TrackCase> {};

// Keys 10 -> 1, 20 -> 3, 60 -> -1.
TEST_P(KeyframeTrackLookup, ReadsHeldOrInterpolatedValues)
{
    KeyframeTrack<uint8_t, float> track(99.0f);
    track.AddKey(10, 1.0f);
    track.AddKey(20, 3.0f);
    track.AddKey(60, -1.0f);
    // Key 15 lies halfway from 1 to 3, giving 2; key 30 is a quarter of the span from 20 to 60, so
    // 3 + 0.25 × (−1 − 3) = 2.
    EXPECT_FLOAT_EQ(track.GetValue(GetParam().key), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyframeTrackLookup,
    ::testing::Values(TrackCase{"BeforeTheFirstKey", 0, 1.0f}, TrackCase{"AtTheFirstKey", 10, 1.0f},
                      TrackCase{"BetweenTheFirstTwo", 15, 2.0f}, TrackCase{"AtAMiddleKey", 20, 3.0f},
                      TrackCase{"AQuarterIntoTheLastSpan", 30, 2.0f}, TrackCase{"AtTheLastKey", 60, -1.0f},
                      TrackCase{"PastTheLastKey", 255, -1.0f}),
    [](const ::testing::TestParamInfo<TrackCase>& info) { return info.param.name; });

TEST(KeyframeTrackTest, AKeyNotGreaterThanTheLastIsIgnored)
{
    KeyframeTrack<uint8_t, float> track;
    track.AddKey(10, 1.0f);
    track.AddKey(20, 3.0f);
    track.AddKey(20, 50.0f); // equal
    track.AddKey(5, 50.0f);  // smaller
    EXPECT_EQ(track.GetKeyCount(), 2u);
    // Neither dropped key changed a value: 20 still gives 3 and a key before 10 still gives 1.
    EXPECT_FLOAT_EQ(track.GetValue(20), 3.0f);
    EXPECT_FLOAT_EQ(track.GetValue(0), 1.0f);
}

TEST(KeyframeTrackTest, WholeNumberValuesAreTruncatedTowardZero)
{
    KeyframeTrack<uint8_t, int16_t> track;
    track.AddKey(0, 0);
    track.AddKey(10, -4095);
    EXPECT_EQ(track.GetValue(5), -2047); // -2047.5
}

TEST(KeyframeTrackTest, TheLogoCourseReadsBetweenItsKeys)
{
    QMRLogo logo;
    const zov::Vec2 at = logo.GetPathTrack().GetValue(3840);
    EXPECT_FLOAT_EQ(at.x, 0.8359375f);
    EXPECT_FLOAT_EQ(at.y, 0.55078125f);
    EXPECT_FLOAT_EQ(logo.GetScaleTrack().GetValue(92).x, 0.122f);
    EXPECT_FLOAT_EQ(logo.GetScaleTrack().GetValue(92).y, 0.122f);
    EXPECT_EQ(logo.GetAngleTrack().GetValue(89), 2047); // halfway from 0 up to 4095
    EXPECT_EQ(logo.GetPathTrack().GetValue(65535).x, -0.85546875f);
}

} // namespace
