// One running effect of each of the game's effect classes, for the seeds of
// the saved-forms target.
#pragma once

#include "game/effects/FX_ArcadeProgressRed.h"
#include "game/effects/FX_BonusLabel.h"
#include "game/effects/FX_ColDestroy.h"
#include "game/effects/FX_ColdStream.h"
#include "game/effects/FX_DelayedJob.h"
#include "game/effects/FX_DustEmitter.h"
#include "game/effects/FX_EggSplit.h"
#include "game/effects/FX_Electro.h"
#include "game/effects/FX_EraseColorTrail.h"
#include "game/effects/FX_GotionPower.h"
#include "game/effects/FX_Link.h"
#include "game/effects/FX_LinkDestroyTrail.h"
#include "game/effects/FX_ParticleSystem.h"
#include "game/effects/FX_ParticleTrail.h"
#include "game/effects/FX_RowDestroy.h"
#include "game/effects/FX_ScoreLabel.h"

#include "engine/core/Vec2.h"

#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

namespace fuzz {

// The particle files the effects load (resources\effects\<name>.ps).
const char* const kSeedParticleFiles[] = {
    "fx_egg_split_trail",
    "fx_link_first",
    "fx_link_second",
    "fx_col_destroy_expl",
    "fx_col_destroy_trail",
    "fx_row_destroy_expl",
    "fx_row_destroy_trail",
    "fx_link_destroy_hit",
    "fx_dust_emitter",
    "fx_bonus_text_trail",
    "fx_rune_erase_color",
    "seed",
};

// Pairs an effect that has already run for a while with the stem of its seed file; the seed writer
// saves each one as "<name>.dat" in the saved_forms folder.
struct SeedEffect {
    const char* name;
    boost::shared_ptr<Effect> effect;
};

// Every class gets the same parameter list, so keys a class does not read are carried along
// unused. "ps_file" names seed.ps, which is one of kSeedParticleFiles, so the particle file the
// seed writer writes under that name is the one each effect loads.
template <class T>
SeedEffect MakeSeedEffect(const char* name)
{
    // Each class reads the names it knows; the text has a character beyond
    // the first plane, saved as a surrogate pair.
    const EffectParams params = {{"ps_file", std::string("resources\\effects\\seed.ps")},
                                 {"start_point", zov::Vec2(100, 120)},
                                 {"end_point", zov::Vec2(300, 220)},
                                 {"split_position", zov::Vec2(200, 200)},
                                 {"start_position", zov::Vec2(50, 60)},
                                 {"finish_position", zov::Vec2(400, 300)},
                                 {"first_pos", zov::Vec2(120, 140)},
                                 {"second_pos", zov::Vec2(260, 140)},
                                 {"position", zov::Vec2(320, 240)},
                                 {"velocity", zov::Vec2(40, -80)},
                                 {"gravity", 90.0f},
                                 {"top_point", zov::Vec2(200, 20)},
                                 {"middle_point", zov::Vec2(200, 200)},
                                 {"bottom_point", zov::Vec2(200, 420)},
                                 {"left_point", zov::Vec2(20, 200)},
                                 {"right_point", zov::Vec2(420, 200)},
                                 {"speed", 400.0f},
                                 {"text", std::wstring(L"60 ") + static_cast<wchar_t>(0x1F95A)},
                                 {"size", 1.5f},
                                 {"total_time", 40000u},
                                 {"visible", true}};
    // T must derive from Effect and be default-constructible. The shared pointer owns it from here
    // on, and the returned copy keeps it alive.
    boost::shared_ptr<Effect> effect(new T);
    // Init and then SetParams receive the same list, so a class sees the same numbers whichever of
    // the two it reads them in.
    effect->Init(params);
    effect->SetParams(params);
    // Three updates of 100 give 300 elapsed before the effect is saved, so the archive holds a
    // running state rather than a fresh one. Against the "total_time" of 40000 given above, any
    // class that reads that key is still far from its end. The return values are not needed.
    for (int i = 0; i < 3; ++i)
        (void)effect->Update(100);
    return {name, effect};
}

// Every effect is built anew on each call and loads its particle file then, so those files must
// already be in the scratch folder when this runs.
inline std::vector<SeedEffect> SeedEffects()
{
    // Each name becomes a file name, so two equal names would make the later seed overwrite the
    // earlier one.
    return {MakeSeedEffect<FX_ParticleSystem>("particle_system"),
            MakeSeedEffect<FX_EggSplit>("egg_split"),
            MakeSeedEffect<FX_Electro>("electro"),
            MakeSeedEffect<FX_ParticleTrail>("particle_trail"),
            MakeSeedEffect<FX_Link>("link"),
            MakeSeedEffect<FX_ColDestroy>("col_destroy"),
            MakeSeedEffect<FX_GotionPower>("gotion_power"),
            MakeSeedEffect<FX_RowDestroy>("row_destroy"),
            MakeSeedEffect<FX_LinkDestroyTrail>("link_destroy_trail"),
            MakeSeedEffect<FX_DelayedJob>("delayed_job"),
            MakeSeedEffect<FX_ScoreLabel>("score_label"),
            MakeSeedEffect<FX_EraseColorTrail>("erase_color_trail"),
            MakeSeedEffect<FX_DustEmitter>("dust_emitter"),
            MakeSeedEffect<FX_ArcadeProgressRed>("arcade_progress_red"),
            MakeSeedEffect<FX_ColdStream>("cold_stream"),
            MakeSeedEffect<FX_BonusLabel>("bonus_label")};
}

} // namespace fuzz
