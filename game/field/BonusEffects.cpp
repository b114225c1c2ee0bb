/*
 * Starts the bonus effects by name through the effects manager, filling their parameter maps with
 * positions, a callback and a delay. Each start goes through StartEffect, which calls Init and
 * then SetParams with the same map before Add.
 */
#include "game/field/BonusEffects.h"

#include "game/effects/EffectsManager.h"

#include "engine/core/FastSqrt.h"
#include "engine/core/Vec2.h"

#include <string>

namespace {

// 12.5 ticks per unit: a distance of 100 gives 1250 ticks, and a distance of 400 gives 5000.
const float kTicksPerUnit = 5000.0f / 400.0f;

// Init, SetParams, Add; nothing when the manager makes no such effect.
void StartEffect(const char* name, const EffectParams& params)
{
    const boost::shared_ptr<Effect> effect = EffectsManager::Instance()->Create(name);
    // When the manager makes no effect, Init and Add are skipped, and this path leaves the
    // callback unrun.
    if (!effect)
        return;
    effect->Init(params);
    effect->SetParams(params);
    EffectsManager::Instance()->Add(effect);
}

} // namespace

unsigned int DelayForDistance(float distance)
{
    // The cast truncates: 10.1 units give 126.25 ticks, stored as 126.
    return static_cast<unsigned int>(distance * kTicksPerUnit);
}

void StartLinkDestroyTrail(const float& x1, const float& y1, const float& x2, const float& y2,
                           const boost::function0<void>& callback)
{
    EffectParams params;
    params["first_pos"] = zov::Vec2(x1, y1);
    params["second_pos"] = zov::Vec2(x2, y2);
    params["callback"] = callback;
    StartEffect("fx_link_destroy_trail", params);
}

void StartDelayedJobByDistance(const float& x1, const float& y1, const float& x2, const float& y2,
                               const boost::function0<void>& callback)
{
    const float dx = x2 - x1;
    const float dy = y2 - y1;
    EffectParams params;
    params["callback"] = callback;
    // The straight-line distance between the points: from (0,0) to (30,40) is 50 units, which
    // gives a delay of 625 ticks.
    params["total_time"] = DelayForDistance(zov::FastSqrt(dx * dx + dy * dy));
    StartEffect("fx_delayed_job", params);
}
