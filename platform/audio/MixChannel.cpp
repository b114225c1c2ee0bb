/*
 * Plays one source, either a shared sample's frames or a stream's decoder, into the stereo mix.
 * Mix picks one of two paths: MixDirect adds pulled blocks as they are while the frequency equals
 * the output rate and is not sliding, and MixResampled runs them through the resampler in chunks.
 * Both paths then go through AddFrames, which applies the gains and moves the slides on. Refill
 * and Pull supply source frames a block at a time, looping when the flag says so. mPulled, mEnd
 * and mTime place everything on one endless time line, so the resampled path knows how many output
 * frames are still real once the source has ended. Restart resets all of this and must run before
 * the first Mix, which Play ensures.
 */
#include "platform/audio/MixChannel.h"

#include "platform/audio/FloatVector.h"

#include "platform/host/NumberCast.h"

#include "platform/bass/Bass.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace plat {
namespace audio {

// Ahead works from from and total, so a slide started in the middle of another one starts from the
// value heard now.
void MixChannel::Ramp::Start(float to, uint32_t frames)
{
    // With no frames to slide over, the value jumps at once and any slide under way ends.
    if (frames == 0) {
        Set(to);
        return;
    }
    from = value;
    target = to;
    left = total = frames;
}

namespace {

// What the resampler is fed past the end of a source, so the last frames come out.
const uint32_t kSilenceFrames = 256;
// Read as mWidth floats per frame, two floats per frame covers both mono and stereo channels.
const float kSilence[kSilenceFrames * 2] = {};

// The rates a channel is played at; a file may state any rate at all.
const int kLowestRate = 100;
// CurrentRate and SlideAttributes keep the frequency between these bounds.
const int kHighestRate = 400000;

// The frames of a channel whose gains hold still, two frames at a time.
template <uint32_t Width>
void AddSteady(float* out, const float* frames, uint32_t count, float gainLeft, float gainRight)
{
    // The gains are interleaved to match two stereo output frames per vector.
    const Float4 gains = {gainLeft, gainRight, gainLeft, gainRight};
    uint32_t i = 0;
    for (; i + 2 <= count; i += 2) {
        const float* from = frames + i * Width;
        // A mono frame is sent to both sides: source frames {a, b} become {a, a, b, b}.
        const Float4 pair = Width == 2 ? Load4(from) : Float4{from[0], from[0], from[1], from[1]};
        Store4(out + i * 2, Load4(out + i * 2) + pair * gains);
    }
    // An odd count leaves one frame, added by hand; Width - 1 picks the right side, or the only
    // sample of a mono frame. With count 5 the loop covers frames 0 to 3 and this covers frame 4.
    if (i < count) {
        out[i * 2] += frames[i * Width] * gainLeft;
        out[i * 2 + 1] += frames[i * Width + Width - 1] * gainRight;
    }
}

} // namespace

// mWidth reads mSample, which is declared before it and so is already set. The frequency starts at
// the sample's own rate, with volume at full and pan at the centre.
MixChannel::MixChannel(std::shared_ptr<const SampleData> sample, uint32_t sampleHandle, uint32_t flags)
    : mSample(std::move(sample)), mSampleHandle(sampleHandle), mWidth(mSample->channels >= 2 ? 2 : 1),
      mFlags(flags)
{
    mFreq.Set(static_cast<float>(mSample->rate));
    mVolume.Set(100.0f);
    mPan.Set(0.0f);
}

// mWidth reads mDecoder, which is declared and set before it. mDecoded is room for one block of
// decoded frames; a sample needs no such buffer because Pull reads its frames in place.
MixChannel::MixChannel(std::unique_ptr<Decoder> stream, uint32_t flags)
    : mDecoder(std::move(stream)), mDecoded(new float[kBlockFrames * 2]),
      mWidth(mDecoder->Channels() >= 2 ? 2 : 1), mFlags(flags)
{
    mFreq.Set(static_cast<float>(mDecoder->Rate()));
    mVolume.Set(100.0f);
    mPan.Set(0.0f);
}

void MixChannel::Play(bool restart)
{
    // A paused or stopped channel goes on from where it stood; one that played to its end, or
    // never started, begins again at frame 0.
    if (restart || mFinished || !mStarted)
        Restart(0);
    mState = Playing;
}

void MixChannel::Pause()
{
    // Only a playing channel pauses; a stopped one stays stopped.
    if (mState == Playing)
        mState = Paused;
}

void MixChannel::Stop()
{
    // The place is kept, so a later Play without restart goes on from here, unlike a Play after
    // the end.
    mState = Stopped;
}

void MixChannel::Restart(uint64_t frame)
{
    // Every position counter starts at the new frame; the ramps are left alone, so slides and
    // attributes carry on.
    mStarted = true;
    mFinished = false;
    if (mDecoder)
        mDecoder->Seek(frame);
    else
        mCursor = std::min<uint64_t>(frame, mSample->Length());
    // The block is emptied, so the next mix pulls from the new place.
    mBlockCount = mBlockIndex = 0;
    mSourceEnded = false;
    mPulled = mEnd = static_cast<int64_t>(frame);
    mTime = static_cast<double>(frame);
    mHistoryCount = 0;
    mDiscard = 0;
    // The choice of path is made afresh; a resampler that was used before is cleared so that no
    // tail of the old sound comes out.
    mDirect = WantsDirect();
    if (!mDirect) {
        if (!mResampler)
            mResampler.reset(new Resampler(mWidth, kOutputRate));
        mResampler->SetRate(CurrentRate());
        mResampler->Reset();
    }
}

uint32_t MixChannel::Pull(float* frames, uint32_t count)
{
    const bool loop = (mFlags & BASS_SAMPLE_LOOP) != 0;
    uint32_t done = 0;
    bool wrapped = false;
    while (done < count) {
        uint32_t channels;
        const float* from;
        uint32_t got;
        if (mDecoder) {
            channels = mDecoder->Channels();
            got = static_cast<uint32_t>(mDecoder->Read(mDecoded.get(), count - done));
            from = mDecoded.get();
        } else {
            channels = mSample->channels;
            // A sample gives at most the frames left after the cursor.
            got = static_cast<uint32_t>(std::min<uint64_t>(count - done, mSample->Length() - mCursor));
            from = mSample->frames.data() + mCursor * channels;
            mCursor += got;
        }
        float* to = frames + done * mWidth;
        if (channels == mWidth) {
            std::memcpy(to, from, sizeof(float) * got * mWidth);
        } else {
            // More than two sides: the first and the last are heard.
            for (uint32_t i = 0; i < got; ++i) {
                to[i * mWidth] = from[i * channels];
                to[i * mWidth + mWidth - 1] = from[i * channels + channels - 1];
            }
        }
        done += got;
        // Any frames read re-arm the loop, so each later end of the source may wrap again.
        if (got > 0) {
            wrapped = false;
            continue;
        }
        // At the end: a looping channel starts over, once per empty read.
        if (!loop || wrapped)
            break;
        // A second empty read in a row ends the pull, so a looping source with no frames does not
        // spin: an empty sample reads 0, rewinds, reads 0 again and returns 0.
        wrapped = true;
        if (mDecoder)
            mDecoder->Seek(0);
        else
            mCursor = 0;
    }
    return done;
}

bool MixChannel::Refill()
{
    mBlockIndex = 0;
    // An ended source stays ended; only a source that does not loop, or an empty one, ever pulls
    // 0.
    mBlockCount = mSourceEnded ? 0 : Pull(mBlock, kBlockFrames);
    mPulled += mBlockCount;
    if (mBlockCount == 0 && !mSourceEnded) {
        mSourceEnded = true;
        // mEnd is the frame after the last real one, counted across every loop pulled so far.
        mEnd = mPulled;
    }
    return mBlockCount > 0;
}

void MixChannel::UpdateGains(float globalGain)
{
    // Volume 0..100 and pan -100..100 both become fractions. A pan to one side lowers the other
    // side linearly: with volume 50, pan 40 and a global gain of 1, left is 0.5 × 0.6 = 0.3 and
    // right stays 0.5.
    const float volume = mVolume.value * 0.01f * globalGain;
    const float pan = mPan.value * 0.01f;
    mGainLeft = volume * (pan > 0.0f ? 1.0f - pan : 1.0f);
    mGainRight = volume * (pan < 0.0f ? 1.0f + pan : 1.0f);
}

uint32_t MixChannel::CurrentRate(uint32_t frames) const
{
    // A slide moves linearly: the mean of the first and the last frame's value.
    const double mean = (static_cast<double>(mFreq.value) + mFreq.Ahead(frames - 1)) * 0.5;
    return static_cast<uint32_t>(std::min(std::max(mean, double(kLowestRate)), double(kHighestRate)) + 0.5);
}

bool MixChannel::WantsDirect() const
{
    // Direct play needs the rounded frequency to be exactly the output rate, with no frequency
    // slide under way.
    return CurrentRate() == kOutputRate && mFreq.left == 0;
}

void MixChannel::StartResampling()
{
    if (!mResampler)
        mResampler.reset(new Resampler(mWidth, kOutputRate));
    // The filter's first taps see the frames just heard instead of silence:
    // they go in again, and what comes out for them is dropped. That part
    // runs at the rate heard so far, so the new rate starts exactly at the
    // present frame.
    mResampler->SetRate(kOutputRate);
    mResampler->Reset();
    mDirect = false;
    // primed and made go in as the room given and come back as the frames used and made.
    uint32_t primed = mHistoryCount;
    uint32_t made = kChunkFrames;
    mResampler->Process(mHistory, &primed, mResampled, &made);
    // Output for the history frames that has not come out yet is what Resample drops: if 64 frames
    // go in and 40 come back, 24 remain to be dropped.
    mDiscard = mHistoryCount - made;
}

void MixChannel::Remember(const float* frames, uint32_t count)
{
    // A count of at least kHistoryFrames replaces the history with its own last frames.
    if (count >= kHistoryFrames) {
        std::memcpy(mHistory, frames + (count - kHistoryFrames) * mWidth, sizeof(float) * kHistoryFrames * mWidth);
        mHistoryCount = kHistoryFrames;
        return;
    }
    // Otherwise the newest older frames that still fit are kept and the new ones are appended;
    // with 50 held and 30 new, 34 are kept and 16 are dropped. The memmove is needed because the
    // two ranges overlap.
    const uint32_t kept = std::min(mHistoryCount, kHistoryFrames - count);
    std::memmove(mHistory, mHistory + (mHistoryCount - kept) * mWidth, sizeof(float) * kept * mWidth);
    std::memcpy(mHistory + kept * mWidth, frames, sizeof(float) * count * mWidth);
    mHistoryCount = kept + count;
}

void MixChannel::AddFrames(float* out, const float* frames, uint32_t count, float globalGain)
{
    // The gains hold still unless volume or pan slide; a frequency slide
    // moves on with the block.
    if (!mVolume.left && !mPan.left) {
        if (mWidth == 1)
            AddSteady<1>(out, frames, count, mGainLeft, mGainRight);
        else
            AddSteady<2>(out, frames, count, mGainLeft, mGainRight);
        // The frequency still moves while the gains hold, so CurrentRate and WantsDirect see the
        // frames that were heard.
        mFreq.Advance(count);
        return;
    }
    const uint32_t last = mWidth - 1;
    for (uint32_t i = 0; i < count; ++i) {
        out[i * 2] += frames[i * mWidth] * mGainLeft;
        out[i * 2 + 1] += frames[i * mWidth + last] * mGainRight;
        // Each frame uses the gains left by the frame before it; the new values only apply from
        // the next frame.
        mFreq.Tick();
        mVolume.Tick();
        mPan.Tick();
        UpdateGains(globalGain);
    }
}

uint32_t MixChannel::MixDirect(float* out, uint32_t frames, float globalGain)
{
    uint32_t done = 0;
    while (done < frames) {
        if (mBlockIndex == mBlockCount && !Refill())
            break;
        const uint32_t count = std::min(frames - done, mBlockCount - mBlockIndex);
        const float* from = mBlock + mBlockIndex * mWidth;
        AddFrames(out + done * 2, from, count, globalGain);
        // These frames stay available for StartResampling if the frequency changes later.
        Remember(from, count);
        mBlockIndex += count;
        // At the output rate one source frame is heard per output frame.
        mTime += count;
        done += count;
    }
    return done;
}

void MixChannel::Resample(float* out, uint32_t count, uint32_t rate)
{
    uint32_t produced = 0;
    while (produced < count) {
        // Refill's result is not needed: an empty block afterwards means silence is fed instead.
        if (mBlockIndex == mBlockCount)
            Refill();
        const bool silence = mBlockIndex == mBlockCount;
        const float* in = silence ? kSilence : mBlock + mBlockIndex * mWidth;
        uint32_t used = silence ? kSilenceFrames : mBlockCount - mBlockIndex;
        float* to = out + produced * mWidth;
        if (mDiscard > 0) {
            // Still catching up with the present: made into the free room, then dropped.
            uint32_t made = std::min(mDiscard, count - produced);
            mResampler->Process(in, &used, to, &made);
            mDiscard -= made;
        } else {
            // The new rate is set only after the discard, so the history frames run at the output
            // rate.
            mResampler->SetRate(rate);
            uint32_t made = count - produced;
            mResampler->Process(in, &used, to, &made);
            produced += made;
        }
        if (!silence)
            mBlockIndex += used;
    }
}

uint32_t MixChannel::MixResampled(float* out, uint32_t frames, float globalGain)
{
    uint32_t done = 0;
    while (done < frames) {
        // A slide moves in short steps, the last one ending with it.
        const uint32_t chunk = std::min(frames - done, mFreq.left ? std::min(kSlideFrames, mFreq.left) : kChunkFrames);
        const uint32_t rate = CurrentRate(chunk);
        const double step = Resampler::Step(rate, kOutputRate);
        Resample(mResampled, chunk, rate);
        uint32_t heard = chunk;
        // Once the source has ended, only output frames before mEnd are real. With mEnd 1000,
        // mTime 990.5 and a step of 0.5, ceil(19) gives 19 frames heard; the loop then breaks and
        // Mix sees the end.
        if (mSourceEnded) {
            const double left = std::ceil((static_cast<double>(mEnd) - mTime) / step);
            heard = left <= 0.0 ? 0 : static_cast<uint32_t>(std::min<double>(left, chunk));
        }
        AddFrames(out + done * 2, mResampled, heard, globalGain);
        // step is counted in source frames per output frame, so mTime stays on the source time
        // line.
        mTime += heard * step;
        done += heard;
        if (heard < chunk)
            break;
    }
    return done;
}

bool MixChannel::Mix(float* out, uint32_t frames, float globalGain)
{
    // Paused and stopped channels return true, so the mixer keeps them.
    if (mState != Playing)
        return true;
    // Once resampling starts, the channel goes back to direct play only through a Restart.
    if (mDirect && !WantsDirect())
        StartResampling();
    // Attribute changes made since the last block apply from this block's first frame.
    UpdateGains(globalGain);
    const uint32_t done = mDirect ? MixDirect(out, frames, globalGain) : MixResampled(out, frames, globalGain);
    // Fewer frames than asked for means the end; mFinished makes the next Play start over.
    if (done < frames) {
        mState = Stopped;
        mFinished = true;
        return false;
    }
    return true;
}

namespace {

uint32_t Milliseconds2Frames(uint32_t milliseconds)
{
    // The 64-bit product keeps long times from overflowing: 100 ms gives 4410 frames.
    return static_cast<uint32_t>(static_cast<uint64_t>(milliseconds) * MixChannel::kOutputRate / 1000);
}

} // namespace

void MixChannel::SetAttributes(int freq, int volume, int pan)
{
    SlideAttributes(freq, volume, pan, 0);
}

void MixChannel::SlideAttributes(int freq, int volume, int pan, uint32_t milliseconds)
{
    // Each attribute gets its own ramp over the same frames, and a new slide takes over from one
    // under way. A duration of 0 sets the values at once, and a negative freq leaves the frequency
    // as it is.
    const uint32_t frames = Milliseconds2Frames(milliseconds);
    if (freq == 0)
        mFreq.Start(static_cast<float>(GetRate()), frames);
    else if (freq > 0)
        mFreq.Start(static_cast<float>(std::min(std::max(freq, kLowestRate), kHighestRate)), frames);
    if (volume >= 0)
        mVolume.Start(static_cast<float>(std::min(volume, 100)), frames);
    if (pan != -101)
        mPan.Start(static_cast<float>(std::min(std::max(pan, -100), 100)), frames);
}

void MixChannel::GetAttributes(uint32_t* freq, uint32_t* volume, int* pan) const
{
    // A file's rate may be anything up to 0xFFFFFFFF, which the float holds
    // rounded up past the range.
    if (freq)
        *freq = ClampToInt<uint32_t>(static_cast<double>(mFreq.value) + 0.5);
    if (volume)
        *volume = ClampToInt<uint32_t>(static_cast<double>(mVolume.value) + 0.5);
    if (pan)
        *pan = ClampToInt<int>(static_cast<double>(mPan.value) + (mPan.value < 0 ? -0.5 : 0.5));
}

bool MixChannel::IsSliding() const
{
    // True while any one of the three ramps still has frames left.
    return mFreq.left || mVolume.left || mPan.left;
}

uint64_t MixChannel::GetPosition() const
{
    if (!mStarted || mTime < 0.0)
        return 0;
    // mTime keeps counting across loops, so the remainder gives the place within the source: with
    // a length of 1000, a time of 2350.7 gives 350. A length of 0 skips the division.
    const uint64_t at = static_cast<uint64_t>(mTime);
    const uint64_t length = GetLength();
    return length ? at % length : at;
}

bool MixChannel::SetPosition(uint64_t frame)
{
    // The frame just past the end is allowed; anything beyond it is refused.
    if (frame > GetLength())
        return false;
    Restart(frame);
    return true;
}

uint64_t MixChannel::GetLength() const
{
    return mDecoder ? mDecoder->Length() : mSample->Length();
}

uint32_t MixChannel::GetRate() const
{
    return mDecoder ? mDecoder->Rate() : mSample->rate;
}

uint32_t MixChannel::GetChannels() const
{
    return mDecoder ? mDecoder->Channels() : mSample->channels;
}

uint32_t MixChannel::GetBits() const
{
    return mDecoder ? mDecoder->Bits() : mSample->bits;
}

uint32_t MixChannel::GetType() const
{
    // A sample channel reports BASS_CTYPE_SAMPLE; a stream reports its decoder's type.
    return mDecoder ? mDecoder->Type() : BASS_CTYPE_SAMPLE;
}

} // namespace audio
} // namespace plat
