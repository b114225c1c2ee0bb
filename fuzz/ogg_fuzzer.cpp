// The Ogg Vorbis path: any bytes open or are refused with a reason; an
// opened stream (chained links of other channel counts too) reads to its end
// in frames of its first link's channel count and seeks back to read the
// same again. The sound layer's sample loader takes the same bytes.
#include "FuzzSupport.h"
#include "SoundDecoding.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::StartSound();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::DecodeSound(data, size);
    return 0;
}
