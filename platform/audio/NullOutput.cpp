/*
 * A background thread runs the mixer at the pace of a steady clock and drops what it makes, so
 * channels advance as if heard. SetRunning and the destructor change the flags under mMutex and
 * wake the thread. mThread is declared last, so the lock and flags exist before Run starts.
 */
#include "platform/audio/NullOutput.h"

#include <chrono>
#include <vector>

namespace plat {
namespace audio {

NullOutput::NullOutput(Mixer& mixer) : mMixer(mixer), mThread(&NullOutput::Run, this)
{
}

NullOutput::~NullOutput()
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mQuit = true;
    }
    mWake.notify_all();
    mThread.join();
}

void NullOutput::SetRunning(bool running)
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mRunning = running;
    }
    mWake.notify_all();
}

void NullOutput::Run()
{
    typedef std::chrono::steady_clock Clock;
    const uint32_t kMaxBlock = 4096;
    std::vector<float> scratch(kMaxBlock * 2);
    std::unique_lock<std::mutex> lock(mMutex);
    Clock::time_point start = Clock::now();
    uint64_t mixed = 0; // frames since start
    while (!mQuit) {
        if (!mRunning) {
            mWake.wait(lock, [this] { return mQuit || mRunning; });
            // The clock restarts after a pause, so the paused time is not mixed in one burst on
            // resume.
            start = Clock::now();
            mixed = 0;
            continue;
        }
        mWake.wait_for(lock, std::chrono::milliseconds(10));
        if (mQuit || !mRunning)
            continue;
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        // Frames owed since start: 0.5 s at 44100 gives 22050, rendered as five blocks of 4096 and
        // one of 1570, with the lock released.
        uint64_t due = static_cast<uint64_t>(elapsed * Mixer::kRate);
        lock.unlock();
        while (mixed < due) {
            uint32_t block = static_cast<uint32_t>(std::min<uint64_t>(due - mixed, kMaxBlock));
            mMixer.Render(scratch.data(), block);
            mixed += block;
        }
        lock.lock();
    }
}

} // namespace audio
} // namespace plat
