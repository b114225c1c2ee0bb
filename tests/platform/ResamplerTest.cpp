// The resampler on its own, at the edges of the rates it is given.
#include "platform/audio/Resampler.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using plat::audio::Resampler;

struct RateCase {
    const char* name;
    uint32_t rate;
    double step; // input frames per output frame
};

class ResamplerRate : public ::testing::TestWithParam<RateCase> {};

// Fed in blocks until a second of output is made: every call must take
// input or make output, and the input used follows the step.
TEST_P(ResamplerRate, KeepsMakingFramesFromItsInput)
{
    const RateCase& c = GetParam();
    Resampler resampler(2, 44100);
    resampler.SetRate(c.rate);
    resampler.Reset();
    EXPECT_DOUBLE_EQ(Resampler::Step(c.rate, 44100), c.step);
    const std::vector<float> block(256 * 2, 0.25f);
    std::vector<float> out(44100 * 2);
    uint32_t made = 0, calls = 0;
    double used = 0;
    while (made < 44100 && calls < 1000000) {
        uint32_t in = 256, wanted = 44100 - made;
        resampler.Process(block.data(), &in, out.data() + made * 2, &wanted);
        ASSERT_TRUE(in > 0 || wanted > 0) << "no progress after " << made << " frames";
        made += wanted;
        used += in;
        ++calls;
    }
    EXPECT_NEAR(used, 44100 * c.step, 200.0);
    // A steady level passes at every phase, once past the silence before the start.
    EXPECT_NEAR(out[44000 * 2], 0.25f, 1e-6f);
    EXPECT_NEAR(out[44000 * 2 + 1], 0.25f, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Rates, ResamplerRate,
                         ::testing::Values(RateCase{"TheOutputsOwn", 44100, 1.0}, RateCase{"Halved", 22050, 0.5},
                                           RateCase{"Doubled", 88200, 2.0},
                                           RateCase{"FarPastTheLongestFilter", 4000000000u, 10.0}),
                         [](const ::testing::TestParamInfo<RateCase>& info) { return std::string(info.param.name); });

} // namespace
