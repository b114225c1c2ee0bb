// The WAV decoder: any bytes open or are refused with a reason; an opened
// file reads to its end in frames of its own channel count, within its
// stated length, and seeks back to read the same again. The sound layer's
// sample loader takes the same bytes.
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
