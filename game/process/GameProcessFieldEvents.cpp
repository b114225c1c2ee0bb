// What the play screen answers to the field's signals besides the score
// keeping: eggs and runes flying to their bars, runes turned into game
// bonuses, the good and power glass after cascades, the bad glass and the
// search for a move after turns, the no-moves message and the queue of
// bonus deliveries.
#include "game/process/GameProcess.h"

#include "game/effects/Effect.h"
#include "game/effects/EffectsManager.h"
#include "game/field/GameField.h"
#include "game/field/GameFieldCell.h"
#include "game/field/GameNames.h"
#include "game/process/HudGeometry.h"
#include "game/process/MessageFormat.h"
#include "game/process/PlayerInfo.h"

#include "engine/core/BooksManager.h"
#include "engine/core/FastSqrt.h"
#include "engine/core/LuaCall.h"
#include "engine/core/Random.h"
#include "engine/core/Vec3.h"
#include "engine/media/Audio.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIObject.h"
#include "engine/ui/UIProgress.h"

#include <string>

namespace {

// A cascade multiplier at or above this requests the third trophy help message, EHMT_TROPHY_FIRST
// + 2.
constexpr int kComboTrophyMultiplier = 10;
// The no-moves check and the hint arrow come this long after a turn.
constexpr uint32_t kNoMovesDelay = 50000;
// Egg split trails fly this many units a second.
constexpr float kEggTrailSpeed = 200.0f;
// An egg of a kind without quota rises this far and fades.
constexpr float kEggRise = 50.0f;

// These three tables are indexed by EGameBonusType and hold one entry per kind. Only kinds that
// pass IsGameBonus reach them.
const char* const kRuneTrails[MAX_GAME_BONUSES] = {"resources\\effects\\fx_game_bonus_red_trail.ps",
                                                   "resources\\effects\\fx_game_bonus_green_trail.ps",
                                                   "resources\\effects\\fx_game_bonus_blue_trail.ps"};
const char* const kRuneTrailEnds[MAX_GAME_BONUSES] = {"resources\\effects\\fx_game_bonus_red_trail_end.ps",
                                                      "resources\\effects\\fx_game_bonus_green_trail_end.ps",
                                                      "resources\\effects\\fx_game_bonus_blue_trail_end.ps"};
const char* const kAddBonusBursts[MAX_GAME_BONUSES] = {"resources\\effects\\fx_add_bonus_red.ps",
                                                       "resources\\effects\\fx_add_bonus_green.ps",
                                                       "resources\\effects\\fx_add_bonus_blue.ps"};

void PlaySample(const boost::shared_ptr<const zov::Sample>& sample)
{
    (void)zov::Audio::Instance()->PlaySample(sample, 1);
}

// Create can return null, and then nothing starts. Otherwise the effect gets the same parameters
// through Init and SetParams before the manager takes it over.
void StartEffect(const char* name, const EffectParams& params)
{
    const boost::shared_ptr<Effect> effect = EffectsManager::Instance()->Create(name);
    if (!effect)
        return;
    effect->Init(params);
    effect->SetParams(params);
    EffectsManager::Instance()->Add(effect);
}

// A burst at a control's centre.
void BurstAt(const boost::shared_ptr<zov::UIObject>& control, const char* file)
{
    // A missing control gives no burst.
    if (!control)
        return;
    // The control's centre is in viewport units and is converted to pixels for the particle
    // emitter.
    const zov::Vec2 p = hud::ToPixels(hud::CentreInViewport(*control));
    EffectParams params;
    params["emitter_position"] = zov::Vec3(p.x, p.y, 0.0f);
    params["ps_file"] = std::string(file);
    params["post_interface_render"] = true;
    StartEffect("fx_particle_system", params);
}

// Divides the cell's pixel centre by pixels per unit, giving the same viewport units as
// hud::CentreInViewport. This lets trails run from a cell to a HUD control.
zov::Vec2 CellCentre(const GameFieldCell& cell)
{
    return zov::Vec2(cell.GetScreenCenterX() / hud::PixelsPerUnitX(),
                     cell.GetScreenCenterY() / hud::PixelsPerUnitY());
}

// Distance divided by kEggTrailSpeed, scaled by 10000 into the lifetime's time units. For example,
// 100 units gives 100 * 10000 / 200 = 5000.
uint32_t FlightTime(const zov::Vec2& from, const zov::Vec2& to)
{
    const zov::Vec2 d = to - from;
    return static_cast<uint32_t>(zov::FastSqrt(d.x * d.x + d.y * d.y) * 10000.0f / kEggTrailSpeed);
}

bool IsGameBonus(int kind)
{
    return kind >= 0 && kind < MAX_GAME_BONUSES;
}

} // namespace

// Every destroyed cell sends an egg trail. A cell that also carries a valid rune first plays the
// paper sample and sends a rune trail to its bar.
void GameProcess::OnCellDestroyed(const GameFieldCell* cell)
{
    if (!cell)
        return;
    if (IsGameBonus(cell->mGameBonus)) {
        PlaySample(mEggPaperSample);
        StartRuneTrail(*cell, cell->mGameBonus);
    }
    StartEggSplitTrails(cell);
}

// On arrival, the trail's callback calls OnGameBonusTrailEnd with the kind. If the rune bar is
// missing, the trail finishes where it started. The callback captures this, so the trail must not
// outlive the play screen.
void GameProcess::StartRuneTrail(const GameFieldCell& cell, EGameBonusType kind)
{
    const boost::shared_ptr<Effect> trail = EffectsManager::Instance()->Create("fx_particle_trail");
    if (!trail)
        return;
    EffectParams params;
    params["start_position"] = CellCentre(cell);
    params["finish_position"] = mRuneBars[kind] ? hud::CentreInViewport(*mRuneBars[kind]) : CellCentre(cell);
    params["start_direction"] = zov::Vec2(0.0f, -400.0f);
    params["finish_direction"] = zov::Vec2(0.0f, 800.0f);
    params["lifetime"] = static_cast<uint32_t>(10000);
    params["ps_file"] = std::string(kRuneTrails[kind]);
    params["callback"] = boost::function0<void>([this, kind]() { OnGameBonusTrailEnd(kind); });
    params["post_interface_render"] = true;
    params["max_update_delta"] = static_cast<uint32_t>(50);
    trail->Init(params);
    trail->SetParams(params);
    EffectsManager::Instance()->Add(trail);
}

// In classic mode a trail is kept only when four conditions hold: the kind is known, the stage
// gives it a positive quota, a stage config exists, and its bar exists. A kept trail flies to the
// bar's fill end. Any other trail rises kEggRise and ends uncounted. An unknown kind also keeps
// the generic particle file. In arcade mode every egg heads for the arcade bar when there is one.
void GameProcess::StartEggSplitTrails(const GameFieldCell* cell)
{
    if (!cell)
        return;
    const boost::shared_ptr<Effect> trail = EffectsManager::Instance()->Create("fx_particle_trail");
    if (!trail)
        return;
    const EEggType kind = cell->mKind;
    const bool knownKind = kind >= 0 && kind < MAX_EGGS;
    const zov::Vec2 start = CellCentre(*cell);
    zov::Vec2 finish = start;
    zov::Vec2 finishDirection(0.0f, 0.0f);
    bool kept = false;
    std::string file = "resources\\effects\\fx_egg_split_trail.ps";
    if (IsClassicMode()) {
        const LocationConfig::StageConfig* stage = GetStageConfig();
        if (knownKind)
            file = std::string("resources\\effects\\fx_egg_split_trail_") + CellKindNames[kind] + ".ps";
        const boost::shared_ptr<zov::UIProgress>& bar = knownKind ? mClassicBars[kind].mBar : mArcadeBar;
        kept = knownKind && stage && stage->classic_eggs_count[kind] > 0 && bar;
        if (kept) {
            // Ends at the bar's current fill end, with a random unit direction scaled to 200 so
            // that successive eggs arrive along different curves.
            finish = hud::FillEnd(*bar);
            finishDirection = zov::RandomVec2().GetNormalized() * 200.0f;
        } else {
            finish = start + zov::Vec2(0.0f, -kEggRise);
        }
    } else {
        kept = mArcadeBar != nullptr;
        if (kept)
            finish = hud::FillEnd(*mArcadeBar);
        // The random arrival direction is set in arcade mode even when no bar exists and the trail
        // is not kept.
        finishDirection = zov::RandomVec2().GetNormalized() * 200.0f;
    }
    EffectParams params;
    params["start_position"] = start;
    params["finish_position"] = finish;
    params["start_direction"] = zov::Vec2(0.0f, -200.0f);
    params["finish_direction"] = finishDirection;
    // The lifetime follows the distance, so eggs from far cells take longer. A rising egg always
    // takes the time for kEggRise units.
    params["lifetime"] = FlightTime(start, finish);
    params["ps_file"] = file;
    // Only kept trails count an egg. The callback captures the PlayerInfo pointer rather than the
    // play screen.
    if (kept) {
        PlayerInfo* info = mPlayerInfo;
        params["callback"] = boost::function0<void>([info, kind]() { info->OnEggCollected(kind); });
    }
    params["post_interface_render"] = true;
    params["max_update_delta"] = static_cast<uint32_t>(100);
    trail->Init(params);
    trail->SetParams(params);
    // Kept trails are stored with their kind in mEggTrails instead of going to the effects
    // manager. The rest go straight to the manager.
    if (kept)
        mEggTrails.push_back(EggTrail{trail, kind});
    else
        EffectsManager::Instance()->Add(trail);
}

// The burst always plays for a valid kind. Without a stage config the rune is not counted. When
// CollectRune reports that the stage's threshold is reached, a game bonus is added.
void GameProcess::OnGameBonusTrailEnd(EGameBonusType kind)
{
    if (!IsGameBonus(kind))
        return;
    BurstAt(mRuneBars[kind], kRuneTrailEnds[kind]);
    const LocationConfig::StageConfig* stage = GetStageConfig();
    if (!stage)
        return;
    if (mPlayerInfo->CollectRune(kind, PlayerInfo::RuneThreshold(*stage, kind)))
        AddGameBonus(kind);
}

// The label is updated only when one or more bonuses are already owned. For example, owning 1
// makes the label show 2 and sets the count to 2. Owning 0 leaves the label as it is and sets the
// count to 1.
void GameProcess::AddGameBonus(EGameBonusType kind)
{
    if (!IsGameBonus(kind))
        return;
    const int owned = mPlayerInfo->mGameBonuses[kind];
    const GameBonusButton& button = mGameBonusButtons[kind];
    BurstAt(button.mButton, kAddBonusBursts[kind]);
    if (owned > 0 && button.mCountLabel) {
        button.mCountLabel->SetRender(true);
        button.mCountLabel->SetText(std::to_wstring(owned + 1));
    }
    mPlayerInfo->SetGameBonuses(kind, owned + 1);
    PlaySample(mAddGameBonusSample);
}

// The trophy check runs on every cascade. Stages with bad_bonus_turn of zero or less earn no
// glass. The second part of the bad/good help is requested only once the first has been shown and
// the second has not.
void GameProcess::OnCascade()
{
    if (mPlayerInfo->mMultiplier >= kComboTrophyMultiplier)
        RequestHelpMessage(static_cast<EHelpMessageType>(EHMT_TROPHY_FIRST + 2));
    const LocationConfig::StageConfig* stage = GetStageConfig();
    if (!stage || stage->bad_bonus_turn <= 0)
        return;
    if (mPlayerInfo->mShownHelpMessages.test(EHMT_BAD_GOOD_PART1) &&
        !mPlayerInfo->mShownHelpMessages.test(EHMT_BAD_GOOD_PART2))
        RequestHelpMessage(EHMT_BAD_GOOD_PART2);
    const PlayerInfo::GlassFill fill = mPlayerInfo->EarnCascadeBonus(*stage);
    // Both glows restart from time 0, fading from the earned fill's old level to its new one.
    mGlassGlows[EEBC_GOOD] = GlowFade{fill.goodFrom, fill.goodTo, 0};
    mGlassGlows[EEBC_POWER] = GlowFade{fill.powerFrom, fill.powerTo, 0};
    mHintArrowOn = false;
}

void GameProcess::OnTurnEnded()
{
    mHintArrowOn = false;
    const LocationConfig::StageConfig* stage = GetStageConfig();
    const int n = stage ? stage->bad_bonus_turn : 0;
    const int t = mField->GetTurnCount();
    // Requiring n > 1 keeps the n - 1 divisor above zero. For example, with n = 4, turn 3 goes
    // from 2/3 to 1, turn 4 goes from 1 to 0, and turn 5 goes from 0 to 1/3.
    if (n > 1) {
        // One step per turn: full on the turn before the bad bonuses, empty on theirs.
        const float from = static_cast<float>((t + n - 1) % n) / static_cast<float>(n - 1);
        const float to = static_cast<float>(t % n) / static_cast<float>(n - 1);
        mGlassGlows[EEBC_BAD] = GlowFade{from, to, 0};
    }
    (void)mField->FindMove();
    EffectParams params;
    // Captures the turn count, so a turn made during the delay makes the check stale.
    params["callback"] = boost::function0<void>([this, t]() { CheckNoMoves(t); });
    params["total_time"] = kNoMovesDelay;
    StartEffect("fx_delayed_job", params);
}

// Returns without acting when the turn is stale, when the stage is complete with an idle field, or
// when a hint position exists. Otherwise it shows the no-moves message. If the good glass is
// filling, it also schedules the hint-arrow check after another delay.
void GameProcess::CheckNoMoves(int turn)
{
    if (turn != mField->GetTurnCount())
        return;
    if (mPlayerInfo->mStageComplete && mField->GetState() == EFS_IDLE)
        return;
    float x = 0.0f;
    float y = 0.0f;
    if (mField->GetHintPosition(x, y))
        return;
    OnNoMoves();
    if (mGlassGlows[EEBC_GOOD].mTo > 0.0f) {
        EffectParams params;
        params["callback"] = boost::function0<void>([this, turn]() { CheckHintArrow(turn); });
        params["total_time"] = kNoMovesDelay;
        StartEffect("fx_delayed_job", params);
    }
}

// Repeats CheckNoMoves' staleness checks. The arrow turns on only while the good glass target is
// above zero and the screen is in play or choosing a game bonus target.
void GameProcess::CheckHintArrow(int turn)
{
    if (turn != mField->GetTurnCount())
        return;
    if (mPlayerInfo->mStageComplete && mField->GetState() == EFS_IDLE)
        return;
    if (mGlassGlows[EEBC_GOOD].mTo > 0.0f && (mState == EGPS_PLAY || mState == EGPS_GAME_BONUS_TARGET))
        mHintArrowOn = true;
}

// Shows a floating label at the field's label centre, scaled 1.2, for 30000 time units.
void GameProcess::OnNoMoves()
{
    EffectParams params;
    params["text"] = zov::BooksManager::Instance()->GetEntry("GP_no_moves").mText;
    params["position"] = FieldLabelCentre();
    params["size"] = 1.2f;
    params["total_time"] = static_cast<uint32_t>(30000);
    StartEffect("fx_bonus_label", params);
    // Called without a test first, so a script without it is told in the log.
    (void)zov::CallLuaUnchecked("OnNoMoves");
}

// Deliveries are queued in arrival order. The first bad bonus requests the first bad/good help
// part, which OnCascade later needs before it requests the second part.
void GameProcess::OnBonusEvent(int row, int column, const EEggBonusType& bonus, const EEggBonusClass& bonusClass)
{
    mDeliveries.push_back(BonusDelivery{row, column, bonus, bonusClass});
    if (bonusClass == EEBC_BAD && !mPlayerInfo->mShownHelpMessages.test(EHMT_BAD_GOOD_PART1))
        RequestHelpMessage(EHMT_BAD_GOOD_PART1);
}
