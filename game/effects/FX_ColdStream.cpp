/*
 * Cold-styled FX_Stream whose ends arrive in screen pixels and pass through FromScreen; Render
 * draws the bands widened by mScaler, and Update only counts ticks against mStopTime.
 */
#include "game/effects/FX_ColdStream.h"

#include "engine/core/SaveIArchive.h"
#include "engine/core/SaveOArchive.h"

BOOST_CLASS_EXPORT_IMPLEMENT(FX_ColdStream)

namespace {

const FX_Stream::Style kCold = {{30.0f, 20.0f, 10.0f},
                                {0x2026C4FA, 0x2526C4FA, 0x3026C4FA},
                                {0.00003f, 0.00006f, 0.00009f},
                                2.5f};

} // namespace

FX_ColdStream::FX_ColdStream() : FX_Stream(kCold), mScaler(1.0f)
{
}

void FX_ColdStream::SetParams(const EffectParams& params)
{
    zov::Vec2 pixels;
    if (ReadEffectParam(params, "first_pos", pixels))
        mFirstPos = FromScreen(pixels);
    if (ReadEffectParam(params, "second_pos", pixels))
        mSecondPos = FromScreen(pixels);
    (void)ReadEffectParam(params, "scaler", mScaler);
}

void FX_ColdStream::Stop()
{
    // Each call sets the end to 10000 ticks from now, so a second Stop postpones it.
    mStopTime = mLocalTime + 10000;
}

void FX_ColdStream::Render()
{
    (void)DrawBands(mScaler);
}

bool FX_ColdStream::Update(uint32_t dt)
{
    mLocalTime += dt;
    return mLocalTime > mStopTime;
}
