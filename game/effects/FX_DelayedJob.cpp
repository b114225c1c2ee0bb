/*
 * Runs a stored callback once, in the first update after its delay.
 */
#include "game/effects/FX_DelayedJob.h"

#include "engine/core/SaveIArchive.h"
#include "engine/core/SaveOArchive.h"

#include <string>

BOOST_CLASS_EXPORT_IMPLEMENT(FX_DelayedJob)

FX_DelayedJob::FX_DelayedJob() : mLocalTime(0), mTotalTime(10000)
{
}

void FX_DelayedJob::SetParams(const EffectParams& params)
{
    // Keys made once: a bomb board starts hundreds of jobs in one frame.
    static const std::string kCallback("callback");
    static const std::string kTotalTime("total_time");
    ReadEffectParam(params, kCallback, mCallback);
    ReadEffectParam(params, kTotalTime, mTotalTime);
}

bool FX_DelayedJob::Update(uint32_t dt)
{
    mLocalTime += dt;
    // With a total time of 0, any update with a nonzero dt fires.
    if (mLocalTime <= mTotalTime)
        return false;
    if (mCallback) {
        boost::function0<void> callback;
        // The callback is moved out before the call, so mCallback is already empty and a
        // re-entrant Update cannot run it twice.
        callback.swap(mCallback);
        callback();
    }
    return true;
}
