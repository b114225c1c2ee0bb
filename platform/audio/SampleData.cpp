/*
 * Decodes a whole sound into memory and keeps a process-wide count of the bytes all live samples
 * hold, which AudioSampleBytes reports. Decode adds a sample's bytes only once it succeeds, and
 * the destructor takes back just that amount, so a failed decode leaves mCounted at 0 and changes
 * nothing.
 */
#include "platform/audio/SampleData.h"

#include "platform/bass/Bass.h"

#include <atomic>

namespace plat {
namespace audio {

namespace {

std::atomic<size_t> gSampleBytes{0};

} // namespace

SampleData::~SampleData()
{
    gSampleBytes -= mCounted;
}

std::shared_ptr<SampleData> SampleData::Decode(Decoder& decoder, int* error)
{
    std::shared_ptr<SampleData> data(new SampleData);
    data->rate = decoder.Rate();
    data->channels = decoder.Channels();
    data->bits = decoder.Bits();
    const size_t chunk = 4096;
    size_t frames = 0;
    for (;;) {
        // Grows by 4096 frames a round; a short read ends the loop, and the extra room is cut away
        // after it.
        data->frames.resize((frames + chunk) * data->channels);
        size_t got = decoder.Read(data->frames.data() + frames * data->channels, chunk);
        frames += got;
        if (got < chunk)
            break;
    }
    data->frames.resize(frames * data->channels);
    data->frames.shrink_to_fit();
    if (frames == 0) {
        *error = BASS_ERROR_EMPTY;
        return nullptr;
    }
    data->mCounted = data->frames.size() * sizeof(float);
    gSampleBytes += data->mCounted;
    return data;
}

} // namespace audio

size_t AudioSampleBytes()
{
    return audio::gSampleBytes;
}

} // namespace plat
