/*
 * Starts one sparkle: a particle-system effect from the given file at a back-buffer point, drawn
 * after the interface and handed to the effects manager, which keeps it while the menu holds no
 * handle.
 */
#include "game/screens/MenuSparkles.h"

#include "game/effects/Effect.h"
#include "game/effects/EffectsManager.h"

#include "engine/core/Vec3.h"

#include <string>

namespace menu_sparkles {

const char* const kPasses[2] = {"resources\\effects\\fx_credits_in.ps",
                                "resources\\effects\\fx_credits_stars_in.ps"};

void Start(const char* file, float x, float y)
{
    const boost::shared_ptr<Effect> effect = EffectsManager::Instance()->Create("fx_particle_system");
    if (!effect)
        return;
    EffectParams params;
    params["model_position"] = zov::Vec3(x, y, 0.0f);
    params["ps_file"] = std::string(file);
    params["post_interface_render"] = true;
    effect->Init(params);
    effect->SetParams(params);
    EffectsManager::Instance()->Add(effect);
}

} // namespace menu_sparkles
