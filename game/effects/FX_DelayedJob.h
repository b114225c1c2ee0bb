#pragma once

#include "game/effects/Effect.h"
#include "game/effects/EffectSaveForm.h"

#include <boost/function.hpp>
#include <boost/serialization/access.hpp>
#include <boost/serialization/export.hpp>

// Draws nothing: runs its callback once after a delay, through the manager.
class FX_DelayedJob : public Effect {
public:
    FX_DelayedJob();

    // "callback" (boost::function0<void>), "total_time" (unsigned int ticks).
    void SetParams(const EffectParams& params) override;
    // Fires, and finishes, in the first update that takes the time past the delay.
    bool Update(uint32_t dt) override;

private:
    friend class boost::serialization::access;

    // The times only: a loaded job runs out silently.
    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        using boost::serialization::make_nvp;
        effect_save::Base(ar, *this);
        ar& make_nvp("mLocalTime", mLocalTime) & make_nvp("mTotalTime", mTotalTime);
        if constexpr (Archive::is_loading::value)
            mCallback.clear();
    }

    uint32_t mLocalTime;
    uint32_t mTotalTime;
    boost::function0<void> mCallback;
};

BOOST_CLASS_EXPORT_KEY2(FX_DelayedJob, "FX_DelayedJob")
