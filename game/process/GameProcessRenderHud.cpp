// The play screen's gates and its HUD pass: hint, glass, diary, rune
// papers and runes, progress effects, glass glows and the hint arrow.
#include "game/process/GameProcess.h"

#include "game/effects/Effect.h"
#include "game/player/PlayerProfile.h"
#include "game/process/PlayerInfo.h"
#include "game/process/RenderFrame.h"

#include "engine/core/Math.h"
#include "engine/core/Vec2.h"
#include "engine/ui/UIObject.h"
#include "engine/ui/UIRepository.h"

namespace {

const zov::ARGB kWhite(0xFFFFFFFFu);
// A game bonus not owned shows a quarter of its paper.
const zov::ARGB kPaperNotOwned(0x40FFFFFFu);
constexpr float kRunePaperWidth = 35.75f;
constexpr float kRunePaperHeight = 41.6f;
// The gates' picture: a 640 x 480 area centred on the screen.
constexpr float kBigGatesWidth = 640.0f;
constexpr float kBigGatesHeight = 480.0f;
// The hint arrow stands over the glass's good half and bounces up to 20 units.
constexpr float kArrowSize = 40.0f;
constexpr float kGoodHalfAbove = 57.0f;
constexpr float kArrowGap = 20.0f;
constexpr float kArrowBounce = 20.0f;
// Just under half a turn: the arrow points down.
constexpr int32_t kArrowPointsDown = 32767;

void RenderEffect(const boost::shared_ptr<Effect>& effect)
{
    if (effect)
        effect->Render();
}

} // namespace

void GameProcess::DrawFieldGates(float closed)
{
    if (!mFieldDummy)
        return;
    const RenderFrame f = RenderFrame::Current();
    const zov::UIObject& d = *mFieldDummy;
    const float width = closed * d.GetWidth() * f.sx;
    const float height = 2.0f * d.GetHeight() * f.sy;
    const float y = (f.h * 0.5f - d.GetY()) * f.sy;
    // Each gate slides in from its edge showing its inner edge first.
    f.Sprite((d.GetX() - d.GetWidth() + 0.5f * closed * d.GetWidth() + f.w * 0.5f) * f.sx, y, width, height, 0,
             kWhite, mGateLeftShader, 1.0f - closed, 0.0f, 1.0f, 1.0f);
    f.Sprite((d.GetX() + d.GetWidth() - 0.5f * closed * d.GetWidth() + f.w * 0.5f) * f.sx, y, width, height, 0,
             kWhite, mGateRightShader, 0.0f, 0.0f, closed, 1.0f);
}

void GameProcess::DrawBigGates(float closed)
{
    const RenderFrame f = RenderFrame::Current();
    f.Sprite((320.0f * closed - 320.0f + f.w * 0.5f) * f.sx, f.h * 0.5f * f.sy, kBigGatesWidth * closed * f.sx,
             kBigGatesHeight * f.sy, 0, kWhite, mBigGatesShader, 1.0f - closed, 0.0f, 1.0f, 1.0f);
}

void GameProcess::DrawHud()
{
    RenderEffect(mHintEffect);
    RenderEffect(mHintActiveEffect);
    RenderEffect(mBadGoodEffect);
    RenderEffect(mDiaryEffect);
    const RenderFrame f = RenderFrame::Current();
    for (int k = 0; k < MAX_GAME_BONUSES; ++k) {
        const Control& b = mGameBonusButtons[k].mButton;
        if (!b)
            continue;
        f.Sprite((b->GetX() + f.w * 0.5f) * f.sx, (f.h * 0.5f - b->GetY()) * f.sy, kRunePaperWidth * f.sx,
                 kRunePaperHeight * f.sy, 0, mPlayerInfo->mGameBonuses[k] > 0 ? kWhite : kPaperNotOwned,
                 mRunePaperShader);
    }
    for (const GameBonusButton& button : mGameBonusButtons)
        RenderEffect(button.mRuneEffect);
    if (IsClassicMode()) {
        for (const ClassicBar& bar : mClassicBars)
            RenderEffect(bar.mEffect);
    } else {
        RenderEffect(mArcadeProgressEffect);
    }
    if (mGlassComposite)
        mGlassComposite->Render(kWhite, zov::Vec2(0.0f, 0.0f), zov::Vec2(1.0f, 1.0f));
    for (const boost::shared_ptr<Effect>& glow : mGlowEffects)
        RenderEffect(glow);
    if (mState == EGPS_PLAY || mState == EGPS_GAME_BONUS_TARGET)
        DrawHintArrow();
}

void GameProcess::DrawHintArrow()
{
    if (!mHintArrowOn || !(mGlassGlows[1].mTo > 0.0f))
        return;
    const Control glass = GetRepository().GetControl("gp_interface_bad_good_glass");
    if (!glass)
        return;
    const RenderFrame f = RenderFrame::Current();
    const int32_t s = static_cast<int16_t>(
        static_cast<uint16_t>(static_cast<int64_t>(static_cast<float>(mStateTime) * 0.0001f * 32767.0f)));
    const float sine = zov::Math::Instance()->Sin(s);
    const float bounce = kArrowBounce * sine * sine;
    f.Sprite((glass->GetX() + f.w * 0.5f) * f.sx,
             (f.h * 0.5f - glass->GetY() - kGoodHalfAbove - kArrowGap - bounce) * f.sy, kArrowSize * f.sx,
             kArrowSize * f.sy, kArrowPointsDown, kWhite, mHintArrowShader);
}
