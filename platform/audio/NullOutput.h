// The silent output: mixes in real time and drops the frames, so channels
// play, finish and report their places as they would be heard.
#pragma once

#include "platform/audio/AudioOutput.h"
#include "platform/audio/Mixer.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace plat {
namespace audio {

class NullOutput : public AudioOutput {
public:
    explicit NullOutput(Mixer& mixer);
    ~NullOutput() override;

    void SetRunning(bool running) override;
    std::string GetName() const override { return "silent"; }

private:
    void Run();

    Mixer& mMixer;
    std::mutex mMutex;
    std::condition_variable mWake;
    bool mRunning = true;
    bool mQuit = false;
    std::thread mThread;
};

} // namespace audio
} // namespace plat
