// Moving the current stage along the map, the effect that marks it, and the
// script's mode and reset.
#include "game/screens/GameMap.h"

#include "game/app/PlayerProfile.h"
#include "game/effects/Effect.h"
#include "game/effects/EffectsManager.h"
#include "game/process/CurrentProfile.h"

#include "engine/core/Log.h"
#include "engine/core/Vec3.h"
#include "engine/ui/UIObject.h"

#include <string>

namespace {

// Each method below reads the current profile's record for its current mode afresh, so a switch
// made by ChangeGameMode redirects all of them at once.
PlayerProfile::GameModeData& ModeData()
{
    return CurrentPlayerProfile()->GetCurrentModeData();
}

} // namespace

// Shows or hides the label and makes it active or inactive with it; a map without the label
// control skips this.
void GameMap::SetLabelShown(bool shown)
{
    if (!mNewGameLabel)
        return;
    mNewGameLabel->SetRender(shown);
    mNewGameLabel->SetActive(shown);
}

void GameMap::NextStage()
{
    // The label comes up even when AdvanceStage reports no move and so no effect is shown.
    SetLabelShown(true);
    // The last city: nowhere further to go.
    if (ModeData().AdvanceStage())
        ShowStageEffect();
}

void GameMap::MarkStageFromPlay()
{
    SetLabelShown(true);
    ShowStageEffect();
}

void GameMap::PrevStage()
{
    PlayerProfile::GameModeData& data = ModeData();
    // A stage above 0 steps back by one; stage 0 of a later location goes to the previous
    // location's kCityStage; at location 0, stage 0 nothing moves, yet the effect below is still
    // shown.
    if (data.stage > 0) {
        --data.stage;
    } else if (data.location > 0) {
        --data.location;
        data.stage = kCityStage;
    }
    ShowStageEffect();
}

void GameMap::ShowStageEffect()
{
    const boost::shared_ptr<Effect> effect = EffectsManager::Instance()->Create("fx_particle_system");
    const PlayerProfile::GameModeData& data = ModeData();
    // Points run location by location: if kStagesPerLocation were 5, location 2, stage 3 would
    // read point 2 * 5 + 3 = 13.
    const int index = data.location * kStagesPerLocation + data.stage;
    // A short point file leaves later stages without a place to mark.
    if (index < 0 || index >= static_cast<int>(mPoints.size())) {
        zov::LogWarning("The map has no point %d for location %d, stage %d", index, data.location, data.stage);
        return;
    }
    if (!effect)
        return;
    // Points are in map units; PixelsPerUnit turns them into the emitter's pixel position.
    const zov::Vec2 scale = PixelsPerUnit();
    const zov::Vec2& point = mPoints[index];
    EffectParams params;
    params["emitter_position"] = zov::Vec3(point.x * scale.x, point.y * scale.y, 0.0f);
    // A city stage gets the new-location effect; every other stage gets the new-stage one.
    params["ps_file"] = std::string(data.stage == kCityStage ? "resources\\effects\\fx_new_location_on_map.ps"
                                                             : "resources\\effects\\fx_new_stage_on_map.ps");
    params["post_interface_render"] = true;
    effect->Init(params);
    effect->SetParams(params);
    EffectsManager::Instance()->Add(effect);
}

void GameMap::ChangeGameMode(int mode)
{
    // Scripts index the profile's mode records with this.
    if (mode < 0 || mode >= EGMT_MAX_MODES) {
        zov::LogWarning("change_game_mode: no game mode %d, ignored", mode);
        return;
    }
    PlayerProfile* profile = CurrentPlayerProfile();
    profile->game_mode = static_cast<EGameModeType>(mode);
    const PlayerProfile::GameModeData& data = profile->GetCurrentModeData();
    // The label shows only when the chosen mode already has progress, a reached stage or location
    // above 0.
    SetLabelShown(data.reached_stage > 0 || data.reached_location > 0);
}

void GameMap::ResetGame()
{
    // Clears the current mode's record only; the other modes keep their progress.
    ModeData().Clear();
    SetLabelShown(false);
}
