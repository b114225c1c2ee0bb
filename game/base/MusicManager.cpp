#include "game/base/MusicManager.h"

#include "engine/media/Audio.h"
#include "engine/media/Stream.h"

namespace {

const char* const kStreamFiles[EMT_MAX_TRACKS] = {"music\\menu.stream", "music\\game.stream",
                                                  "music\\bonus.stream"};

// The menu music starts this far into the piece the first time it plays.
const float kMenuFirstStart = 8.0f;

// Frequency and pan as they are.
const int kSameFrequency = -1;
const int kSamePan = -101;

} // namespace

MusicManager::MusicManager()
    : mChannels{0, 0, 0}, mCurrentTrack(EMT_MAX_TRACKS), mRequestedTrack(EMT_MAX_TRACKS), mCountdown(-1),
      mFadeTime(0)
{
    // Built first, the audio manager is destroyed after this one: the
    // channels are stopped before the device closes.
    (void)zov::Audio::Instance();
}

MusicManager::~MusicManager()
{
    for (DWORD channel : mChannels)
        if (channel)
            (void)zov::Audio::Instance()->StopChannel(channel);
    for (boost::shared_ptr<zov::Stream>& stream : mStreams)
        stream.reset();
}

void MusicManager::LoadStreams()
{
    for (int track = 0; track < EMT_MAX_TRACKS; ++track)
        mStreams[track] = zov::g_streamCache.Get(kStreamFiles[track]);
}

void MusicManager::PlayTrack(int track, uint32_t fade)
{
    if (track == mCurrentTrack)
        return;
    mFadeTime = static_cast<int>(fade);
    if (mCurrentTrack == EMT_MAX_TRACKS) {
        mCountdown = 0;
        mRequestedTrack = track;
        return;
    }
    mCountdown = mFadeTime;
    (void)zov::Audio::Instance()->SlideChannelAttributes(mChannels[mCurrentTrack], kSameFrequency, 0.0f, kSamePan,
                                                         fade);
    mRequestedTrack = track;
}

void MusicManager::Update(uint32_t dt)
{
    if (mCountdown < 0)
        return;
    mCountdown -= static_cast<int>(dt);
    if (mCountdown >= 0)
        return;
    if (mCurrentTrack != EMT_MAX_TRACKS)
        (void)BASS_ChannelPause(mChannels[mCurrentTrack]);
    mCurrentTrack = mRequestedTrack;
    if (mCurrentTrack < 0 || mCurrentTrack >= EMT_MAX_TRACKS) {
        // Only the three tracks play; anything else is silence.
        mCurrentTrack = EMT_MAX_TRACKS;
        return;
    }
    StartRequestedTrack();
}

void MusicManager::StartRequestedTrack()
{
    const int track = mCurrentTrack;
    const boost::shared_ptr<zov::Stream>& stream = mStreams[track];
    bool firstPlay = false;
    if (!mChannels[track]) {
        // A stream that failed to load has no channel: what follows goes to
        // handle 0, which the sound layer refuses.
        mChannels[track] = stream ? stream->GetChannel() : 0;
        firstPlay = true;
    }
    const DWORD channel = mChannels[track];
    zov::Audio* audio = zov::Audio::Instance();
    (void)audio->SetChannelAttributes(channel, kSameFrequency, 0.0f, kSamePan);
    (void)BASS_ChannelPlay(channel, FALSE);
    (void)audio->SlideChannelAttributes(channel, kSameFrequency, stream ? stream->mVolume : 0.0f, kSamePan,
                                        static_cast<uint32_t>(mFadeTime));
    if (firstPlay && track == EMT_MENU)
        (void)BASS_ChannelSetPosition(channel, BASS_ChannelSeconds2Bytes(channel, kMenuFirstStart));
}
