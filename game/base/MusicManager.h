#pragma once

#include "engine/core/Singleton.h"

#include "platform/bass/Bass.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>

namespace zov {
class Stream;
}

enum EMusicTrack { EMT_MENU = 0, EMT_GAME = 1, EMT_BONUS = 2, EMT_MAX_TRACKS = 3 };

// The music of menus, play and the bonus level, one track at a time. A
// request fades the playing track out and pauses it, so that it resumes
// where it stopped when chosen again, then starts the requested one and
// fades it in.
class MusicManager : public zov::Singleton<MusicManager> {
public:
    MusicManager();
    // Stops every channel it made; harmless once sound has shut down.
    ~MusicManager() override;

    // Loading task: the three streams through the stream cache.
    void LoadStreams();
    // The track already current (even while fading out) is left alone. A
    // request during a fade restarts the fade-out, and only the last
    // requested track starts.
    void PlayTrack(int track, uint32_t fade);
    // Once a frame: ends the fade-out and starts the requested track.
    void Update(uint32_t dt);

    int GetCurrentTrack() const { return mCurrentTrack; }
    int GetRequestedTrack() const { return mRequestedTrack; }
    // Ticks left of the fade-out; negative when idle.
    int GetCountdown() const { return mCountdown; }
    DWORD GetChannel(int track) const { return mChannels[track]; }

private:
    void StartRequestedTrack();

    boost::shared_ptr<zov::Stream> mStreams[EMT_MAX_TRACKS];
    DWORD mChannels[EMT_MAX_TRACKS];
    int mCurrentTrack;
    int mRequestedTrack;
    int mCountdown;
    int mFadeTime;
};
