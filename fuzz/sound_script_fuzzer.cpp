// Sample and stream scripts: any text loads or fails, and a loaded sample
// plays (its volume and distances reach the sound layer) and is mixed on the
// manual output; a loaded stream's wave plays too. The waves the scripts may
// name ("a.wav", "b.wav") are in the scratch folder.
#include "FuzzSupport.h"

#include "support/AudioTestUtil.h"

#include "engine/core/Caches.h"
#include "engine/media/Audio.h"
#include "engine/media/Sample.h"
#include "engine/media/Stream.h"
#include "engine/media/StreamWaveFile.h"

#include "platform/bass/AudioBackend.h"

#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::StartEngine();
    plat::audio::SetOutputBackend(plat::audio::OutputBackend::Manual);
    if (zov::Audio::Instance()->Init() < 0)
        fuzz::Fail(__FILE__, __LINE__, "the manual sound output did not start");
    fuzz::WriteScratchFile("a.wav", test::MakeWav(test::Sine(440, 0.05, 0.5), 1));
    fuzz::WriteScratchFile("b.wav", test::MakeWav(test::Sine(660, 0.05, 0.5, 22050), 2, 22050));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::WriteScratchFile("fuzz.sample", data, size);
    fuzz::WriteScratchFile("fuzz.stream", data, size);
    zov::Audio* audio = zov::Audio::Instance();
    std::vector<float> mix(2 * 256);
    if (boost::shared_ptr<zov::Sample> sample = zov::g_sampleCache.Get("fuzz.sample")) {
        FUZZ_CHECK(sample->GetWaveCount() >= 0 && sample->GetWaveCount() <= zov::Sample::kMaxWaves);
        const DWORD channel = audio->PlaySample(sample, zov::Sample::kRandomWave | zov::Sample::k3D);
        plat::audio::RenderManual(mix.data(), 256);
        if (channel)
            (void)audio->StopChannel(channel);
    }
    if (boost::shared_ptr<zov::Stream> stream = zov::g_streamCache.Get("fuzz.stream")) {
        if (const boost::shared_ptr<zov::StreamWaveFile>& wave = stream->GetWave()) {
            const DWORD channel = wave->GetHandle();
            if (channel) {
                (void)audio->SetChannelAttributes(channel, -1, stream->mVolume, -101);
                BASS_ChannelPlay(channel, TRUE);
                plat::audio::RenderManual(mix.data(), 256);
                (void)audio->StopChannel(channel);
            }
        }
    }
    for (float v : mix)
        FUZZ_CHECK(v == v); // no NaN reaches the output
    fuzz::EndInput();
    return 0;
}
