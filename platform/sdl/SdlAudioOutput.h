// The window system's audio output. A feeder thread mixes blocks and queues
// them with the device; the system's own audio thread only copies from that
// queue, so it never waits on the mixer's lock.
#pragma once

#include "platform/audio/AudioOutput.h"
#include "platform/audio/Mixer.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>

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
    SdlAudioOutput(Mixer& mixer, uint32_t device, const std::string& name);
    void Feed();

    Mixer& mMixer;
    uint32_t mDevice;
    std::string mName;
    std::atomic<bool> mRunning;
    std::atomic<bool> mQuit;
    std::thread mThread;
};

} // namespace audio
} // namespace plat
