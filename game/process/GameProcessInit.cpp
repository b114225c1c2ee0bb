// The play screen's Init: its controls from the play interface, the focus,
// and the effects that sit on the glass, the hint glass and the runes.
#include "game/process/GameProcess.h"

#include "game/effects/Effect.h"
#include "game/effects/EffectsManager.h"
#include "game/field/HelpImageRender.h"
#include "game/process/HudGeometry.h"

#include "engine/core/ARGB.h"
#include "engine/core/Result.h"
#include "engine/core/Vec3.h"
#include "engine/media/Render.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIProgress.h"
#include "engine/ui/UIRepository.h"

#include <boost/pointer_cast.hpp>

#include <string>

namespace {

// Indexed by game-bonus kind, 0 to MAX_GAME_BONUSES - 1. LookUpControls also builds each count
// label's name by appending "_count", so "gp_bonus_shuffle" gives "gp_bonus_shuffle_count".
const char* const kButtonNames[MAX_GAME_BONUSES] = {"gp_bonus_erase_color", "gp_bonus_shuffle",
                                                    "gp_bonus_magic_dust"};
// Uses the same index as kButtonNames: entry k fills mRuneBars[k].
const char* const kRuneBarNames[MAX_GAME_BONUSES] = {"gp_interface_red_progress", "gp_interface_green_progress",
                                                     "gp_interface_blue_progress"};
// Entry k is the particle file of the rune effect over game-bonus button k.
const char* const kRuneFiles[MAX_GAME_BONUSES] = {"resources\\effects\\fx_rune_erase_color.ps",
                                                  "resources\\effects\\fx_rune_shuffle.ps",
                                                  "resources\\effects\\fx_rune_magic_dust.ps"};
// Entry i goes to mGlowEffects[i] and is faded through mGlassGlows[i]; all three are placed on the
// same glass control.
const char* const kGlowFiles[3] = {"resources\\effects\\fx_bad_bonus_glow.ps",
                                   "resources\\effects\\fx_good_bonus_glow.ps",
                                   "resources\\effects\\fx_power_bonus_glow.ps"};

template <class T>
boost::shared_ptr<T> Typed(const char* name)
{
    // Empty when the control is missing or is not a T, so one null check by the caller covers both
    // cases.
    return boost::dynamic_pointer_cast<T>(GameProcess::GetRepository().GetControl(name));
}

GameProcess::Control Find(const std::string& name)
{
    return GameProcess::GetRepository().GetControl(name);
}

// Back-buffer pixels per unit of the play interface: Init runs before the
// play screen's size is the viewport's.
zov::Vec2 DesignScale()
{
    const zov::UIRepository& repository = GameProcess::GetRepository();
    // A zero design size leaves nothing to divide by, so the hud helpers' scale is used instead.
    if (repository.GetDesignWidth() == 0 || repository.GetDesignHeight() == 0)
        return zov::Vec2(hud::PixelsPerUnitX(), hud::PixelsPerUnitY());
    const D3DPRESENT_PARAMETERS& pp = zov::Render::Instance()->GetPresentParams();
    const float w = static_cast<float>(repository.GetDesignWidth());
    const float h = static_cast<float>(repository.GetDesignHeight());
    // Each axis is the back-buffer size over the design size. For example, a 640×480 design on a
    // 1280×960 back buffer gives (2, 2). An axis whose back-buffer size is 0 keeps 1.
    return zov::Vec2(pp.BackBufferWidth > 0 ? static_cast<float>(pp.BackBufferWidth) / w : 1.0f,
                     pp.BackBufferHeight > 0 ? static_cast<float>(pp.BackBufferHeight) / h : 1.0f);
}

// A glass effect at a control's centre, initialised. The glass and the hint
// glass sit at fixed places of the play interface, whose centre lies at
// (320, 240). Without a colour the effect keeps its own.
void InitGlassEffect(const boost::shared_ptr<Effect>& effect, const GameProcess::Control& at, const char* file,
                     const zov::ARGB* color)
{
    // If Create failed, there is nothing to place.
    if (!effect)
        return;
    EffectParams params;
    const zov::Vec2 scale = DesignScale();
    // Interface y grows upward and pixel y downward, hence 240 − y. For example, a control at
    // (100, 50) with scale (1.25, 1.25) gives ((100 + 320) × 1.25, (240 − 50) × 1.25) = (525,
    // 237.5).
    params["emitter_position"] = zov::Vec3((at->GetX() + 320.0f) * scale.x, (240.0f - at->GetY()) * scale.y, 0.0f);
    params["ps_file"] = std::string(file);
    params["post_interface_render"] = true;
    if (color)
        params["color"] = *color;
    effect->Init(params);
    effect->SetParams(params);
}

boost::shared_ptr<Effect> MakeParticles()
{
    return EffectsManager::Instance()->Create("fx_particle_system");
}

} // namespace

int GameProcess::Init()
{
    // The cursor and the arcade composite are stored even when empty. The four controls below are
    // required: a missing one, or one of another type, ends Init with ZOV_E_NOTFOUND before the
    // state is set or any effect is made.
    mPostInterface.mCursor = Find("mouse_cursor");
    mArcadeComposite = Find("game_process_arcade_progress_composite");
    mArcadeBar = Typed<zov::UIProgress>("gp_arcade_progress");
    if (!mArcadeBar)
        return zov::ZOV_E_NOTFOUND;
    mScoreLabel = Typed<zov::UILabel>("gp_score_label");
    if (!mScoreLabel)
        return zov::ZOV_E_NOTFOUND;
    mLevelLabel = Typed<zov::UILabel>("gp_level_label");
    if (!mLevelLabel)
        return zov::ZOV_E_NOTFOUND;
    mLocationLabel = Typed<zov::UILabel>("gp_location_label");
    if (!mLocationLabel)
        return zov::ZOV_E_NOTFOUND;
    // Must run before the steps below, because it fills mInterface.mRoot, mBonusComposite and
    // mAssembleComposite, which the focus call and the hiding loop read.
    LookUpControls();

    if (mInterface.mRoot)
        mInterface.SetFocus(mInterface.mRoot);
    // The screen opens on the level intro with its state timer at zero.
    mState = EGPS_LEVEL_INTRO;
    mStateTime = 0;
    // Each of the two composites that was found is both hidden and made inactive; an empty one is
    // skipped.
    for (const Control& hidden : {mBonusComposite, mAssembleComposite})
        if (hidden) {
            hidden->SetRender(false);
            hidden->SetActive(false);
        }
    // Names are 1-based, so slot 0 holds "game_process_classic_progress_1_composite".
    // SetUpClassicBars later shows the one whose number equals the stage's count of egg quotas.
    for (int n = 1; n <= MAX_EGGS; ++n)
        mClassicComposites[n - 1] = Find("game_process_classic_progress_" + std::to_string(n) + "_composite");
    SetUpAssembleImage();

    // Effects come last, after every control they are placed on has been looked up. Reaching this
    // point returns 0.
    CreateGlassEffects();
    CreateRuneEffects();
    return 0;
}

void GameProcess::LookUpControls()
{
    // Buttons and count labels are optional here and may stay empty. The label goes through Typed,
    // so a control that is not a UILabel also leaves it empty.
    for (int k = 0; k < MAX_GAME_BONUSES; ++k) {
        mGameBonusButtons[k].mButton = Find(kButtonNames[k]);
        mGameBonusButtons[k].mCountLabel = Typed<zov::UILabel>((std::string(kButtonNames[k]) + "_count").c_str());
    }
    mFieldDummy = Find("gp_field_dummy");
    mBonusDummy = Find("gp_bonus_dummy");
    mFieldBlock = Find("gp_field_block");
    mStageComposite = Find("game_process_stage_composite");
    mBonusComposite = Find("game_process_bonus_composite");
    mAssembleComposite = Find("game_process_assemble_image_composite");
    mGlassComposite = Find("game_process_glass_composite");
    mHelpWindow = Find("game_process_help_window_composite");
    mHelpLabel = Typed<zov::UILabel>("gp_help_window_label");
    mHelpImage = Typed<HelpImageRender>("gp_help_window_image_dummy");
    mDiaryTextLeft = Typed<zov::UILabel>("gp_diary_text_left");
    mDiaryTextRight = Typed<zov::UILabel>("gp_diary_text_right");
    mDiaryPrevButton = Find("gp_diary_prev_but");
    mDiaryNextButton = Find("gp_diary_next_but");
    for (int k = 0; k < MAX_GAME_BONUSES; ++k)
        mRuneBars[k] = Typed<zov::UIProgress>(kRuneBarNames[k]);
    // The roots are looked up last; Init then gives the focus to mInterface.mRoot when it exists.
    mInterface.mRoot = Find("game_process_composite");
    mPostInterface.mRoot = Find("game_process_post_composite");
}

void GameProcess::CreateGlassEffects()
{
    // clear is white with zero alpha and white is opaque. Passing nullptr instead leaves an effect
    // its own colour.
    const zov::ARGB clear(0x00FFFFFFu), white(0xFFFFFFFFu);
    mHintEffect = MakeParticles();
    // Both hint effects are placed only when the hint dummy exists, but mHintEffect is created
    // either way.
    if (const Control hint = Find("gp_interface_hint_dummy")) {
        InitGlassEffect(mHintEffect, hint, "resources\\effects\\fx_hint.ps", nullptr);
        mHintActiveEffect = MakeParticles();
        InitGlassEffect(mHintActiveEffect, hint, "resources\\effects\\fx_hint_active.ps", &clear);
    }
    // Without the glass, the bad-good effect, the glow effects and their fades are not touched.
    const Control glass = Find("gp_interface_bad_good_glass");
    if (!glass)
        return;
    mBadGoodEffect = MakeParticles();
    InitGlassEffect(mBadGoodEffect, glass, "resources\\effects\\fx_bad_good.ps", &white);
    for (int i = 0; i < 3; ++i) {
        mGlowEffects[i] = MakeParticles();
        InitGlassEffect(mGlowEffects[i], glass, kGlowFiles[i], &clear);
        // Each fade starts with both values at 0 and kGlowUnstarted. StartLevel later rewrites
        // every fade with 0 in that last member.
        mGlassGlows[i] = GlowFade{0.0f, 0.0f, kGlowUnstarted};
    }
}

void GameProcess::CreateRuneEffects()
{
    for (int k = 0; k < MAX_GAME_BONUSES; ++k) {
        GameBonusButton& button = mGameBonusButtons[k];
        button.mRuneEffect = MakeParticles();
        // A play interface without the button keeps the rune unplaced.
        if (!button.mRuneEffect || !button.mButton)
            continue;
        EffectParams params;
        const zov::UIRepository& repository = GetRepository();
        const zov::Vec2 scale = DesignScale();
        const float w = static_cast<float>(repository.GetDesignWidth());
        const float h = static_cast<float>(repository.GetDesignHeight());
        // Centred like the glass effects, but on half the design size rather than a fixed (320,
        // 240), then scaled. For example, an 800×600 design, scale (1, 1) and a button at (−100,
        // 200) give (300, 100). This uses the "model_position" key and sets no colour or
        // post-interface flag.
        params["model_position"] = zov::Vec3((button.mButton->GetX() + w * 0.5f) * scale.x,
                                             (h * 0.5f - button.mButton->GetY()) * scale.y, 0.0f);
        params["ps_file"] = std::string(kRuneFiles[k]);
        button.mRuneEffect->Init(params);
        button.mRuneEffect->SetParams(params);
    }
}
