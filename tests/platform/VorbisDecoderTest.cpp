// Chained Ogg Vorbis streams whose links differ in channel count decode in
// the channel count of the first link, without reading past a link's data.
#include "support/OggEncoder.h"

#include "platform/audio/Decoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

const int kRate = 22050;
const size_t kFrames = 4410;

// A tone on every channel of a link; the right channel of a stereo link at
// half the level, so a mix of the two is told from either alone.
std::vector<float> Tone(int channels)
{
    std::vector<float> frames(kFrames * static_cast<size_t>(channels));
    for (size_t i = 0; i < kFrames; ++i) {
        const float v = 0.5f * std::sin(2.0f * 3.14159265f * 440.0f * static_cast<float>(i) / kRate);
        for (int c = 0; c < channels; ++c)
            frames[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] = c == 0 ? v : v * 0.5f;
    }
    return frames;
}

float Rms(const std::vector<float>& v, size_t from, size_t to, size_t step, size_t offset)
{
    double sum = 0;
    size_t n = 0;
    for (size_t i = from; i < to; ++i, ++n) {
        const float s = v[i * step + offset];
        sum += static_cast<double>(s) * s;
    }
    return n ? static_cast<float>(std::sqrt(sum / static_cast<double>(n))) : 0.0f;
}

struct ChainCase {
    const char* name;
    int first, second; // channel counts of the two links
    float secondLeft;  // expected level of the second link's first channel
};

class ChainedVorbis : public ::testing::TestWithParam<ChainCase> {};

TEST_P(ChainedVorbis, DecodesEveryLinkInTheFirstLinksChannelCount)
{
    const ChainCase& c = GetParam();
    const std::string bytes = test::EncodeVorbis(Tone(c.first), c.first, kRate, 1) +
                              test::EncodeVorbis(Tone(c.second), c.second, kRate, 2);
    int error = 0;
    std::unique_ptr<plat::audio::Decoder> decoder =
        plat::audio::Decoder::Open(plat::audio::ByteSource::FromMemory(bytes.data(), bytes.size()), &error);
    ASSERT_TRUE(decoder) << error;
    ASSERT_EQ(decoder->Channels(), static_cast<uint32_t>(c.first));
    const size_t channels = decoder->Channels();

    std::vector<float> out((2 * kFrames + 1000) * channels);
    size_t frames = 0;
    while (size_t got = decoder->Read(out.data() + frames * channels, 256))
        frames += got;
    EXPECT_EQ(frames, 2 * kFrames);

    // Away from the links' edges, where the coder fades in and out.
    const size_t from = kFrames + 1000, to = 2 * kFrames - 1000;
    EXPECT_NEAR(Rms(out, from, to, channels, 0), c.secondLeft, 0.03f);
    if (channels == 2) {
        for (size_t i = from; i < to; ++i)
            ASSERT_FLOAT_EQ(out[i * 2], out[i * 2 + 1]) << "frame " << i;
    }
}

// A sine of amplitude 0.5 has an RMS of 0.354: the mono link fills both
// channels; a stereo link in a mono stream gives the mean of its channels.
INSTANTIATE_TEST_SUITE_P(Links, ChainedVorbis,
                         ::testing::Values(ChainCase{"StereoThenMono", 2, 1, 0.354f},
                                           ChainCase{"MonoThenStereo", 1, 2, 0.265f}),
                         [](const ::testing::TestParamInfo<ChainCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
