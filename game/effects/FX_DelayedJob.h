#pragma once

#include "game/effects/Effect.h"

#include <boost/function.hpp>

// Draws nothing: runs its callback once after a delay, through the manager.
class FX_DelayedJob : public Effect {
public:
    FX_DelayedJob();

    // "callback" (boost::function0<void>), "total_time" (unsigned int ticks).
    void SetParams(const EffectParams& params) override;
    // Fires, and finishes, in the first update that takes the time past the delay.
    bool Update(uint32_t dt) override;

private:
    uint32_t mLocalTime;
    uint32_t mTotalTime;
    boost::function0<void> mCallback;
};
