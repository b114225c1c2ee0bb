// A sound decoded whole into memory: what a sample's channels play from.
#pragma once

#include "platform/audio/Decoder.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace plat {
namespace audio {

struct SampleData {
    SampleData() = default;
    SampleData(const SampleData&) = delete;
    SampleData& operator=(const SampleData&) = delete;
    ~SampleData();

    uint32_t rate = 0;
    uint32_t channels = 0;
    uint32_t bits = 0;
    std::vector<float> frames; // interleaved, channels floats a frame

    uint64_t Length() const { return channels ? frames.size() / channels : 0; }

    // Everything the decoder gives; null with *error set when it gives nothing.
    static std::shared_ptr<SampleData> Decode(Decoder& decoder, int* error);

private:
    size_t mCounted = 0; // the bytes of frames the memory report counts
};

} // namespace audio
} // namespace plat
