#include "SoundDecoding.h"
#include "FuzzSupport.h"

#include "platform/audio/Decoder.h"
#include "platform/bass/AudioBackend.h"
#include "platform/bass/Bass.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace fuzz {

namespace {

// Enough for every decoding path (a tiny file may claim hours); more only
// slows each input.
const size_t kMaxFrames = 1 << 15;

size_t ReadAll(plat::audio::Decoder& decoder, std::vector<float>& out)
{
    const size_t channels = decoder.Channels();
    std::vector<float> block(512 * channels);
    out.clear();
    size_t frames = 0;
    while (frames < kMaxFrames) {
        const size_t got = decoder.Read(block.data(), 512);
        FUZZ_CHECK(got <= 512);
        if (got == 0)
            break;
        out.insert(out.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(got * channels));
        frames += got;
    }
    return frames;
}

} // namespace

void StartSound()
{
    StartEngine();
    plat::audio::SetOutputBackend(plat::audio::OutputBackend::Manual);
    if (!BASS_Init(1, 44100, 0, nullptr, nullptr))
        Fail(__FILE__, __LINE__, "the manual sound output did not start");
}

void DecodeSound(const uint8_t* data, size_t size)
{
    int error = 0;
    std::unique_ptr<plat::audio::Decoder> decoder =
        plat::audio::Decoder::Open(plat::audio::ByteSource::FromMemory(data, size), &error);
    if (!decoder) {
        FUZZ_CHECK(error != 0);
    } else {
        FUZZ_CHECK(decoder->Channels() == 1 || decoder->Channels() == 2);
        FUZZ_CHECK(decoder->Rate() > 0);
        std::vector<float> first, second;
        const size_t frames = ReadAll(*decoder, first);
        // A WAV file's frames are where its header says: read again they
        // are the same. (A damaged Ogg stream may resynchronise elsewhere.)
        if (decoder->Seek(0) && decoder->Type() == BASS_CTYPE_STREAM_WAV) {
            const size_t again = ReadAll(*decoder, second);
            FUZZ_CHECK(again == frames);
            FUZZ_CHECK(std::equal(first.begin(), first.end(), second.begin(), second.end(),
                                  [](float a, float b) { return a == b || (a != a && b != b); }));
        }
    }
    // The same bytes as a sample of the sound layer, played a little.
    const HSAMPLE sample = BASS_SampleLoad(TRUE, data, 0, static_cast<DWORD>(size), 2, 0);
    if (sample) {
        const HCHANNEL channel = BASS_SampleGetChannel(sample, FALSE);
        BASS_ChannelPlay(channel, TRUE);
        std::vector<float> mix(2 * 256);
        plat::audio::RenderManual(mix.data(), 256);
        BASS_SampleFree(sample);
    }
}

} // namespace fuzz
