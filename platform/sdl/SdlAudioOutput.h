// The window system's audio output. The device's own audio thread asks for
// each block when it needs it and the mixer renders it there and then: no
// second thread has to be scheduled in time, so a busy machine does not
// leave the device without frames. The mixer's lock is only ever held for
// short calls and one block's mix.
#pragma once

#include "platform/audio/AudioOutput.h"
#include "platform/audio/Mixer.h"

#include <cstdint>
#include <memory>
#include <string>

namespace plat {
namespace audio {

class SdlAudioOutput : public AudioOutput {
public:
    // device 1 is the default output, 2 and up the further ones. Null with
    // the reason in *error when the audio system or the device won't open.
    static std::unique_ptr<SdlAudioOutput> Open(Mixer& mixer, int device, std::string* error);
    // The name of an output device (1 the default), empty past the last.
    static std::string DeviceName(int device);
    ~SdlAudioOutput() override;

    void SetRunning(bool running) override;
    std::string GetName() const override { return mName; }

private:
    explicit SdlAudioOutput(Mixer& mixer);
    // The device's callback: fills bytes of stream with the next frames.
    static void Fill(void* output, uint8_t* stream, int bytes);

    Mixer& mMixer;
    uint32_t mDevice = 0;
    std::string mName;
};

} // namespace audio
} // namespace plat
