// The play screen's three drawing passes: the scene under the effects, the
// interface with its gates and caption, and what lies over the cursor.
#include "game/process/GameProcess.h"

#include "game/effects/Effect.h"
#include "game/field/GameField.h"
#include "game/process/GateFractions.h"
#include "game/process/RenderFrame.h"

#include "engine/core/Mat4.h"
#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"
#include "engine/media/DrawTools.h"
#include "engine/media/Font.h"
#include "engine/media/Render.h"
#include "engine/media/Viewport.h"
#include "engine/ui/UIObject.h"
#include "engine/ui/UIRepository.h"

#include <cstdint>

namespace {

// The bonus board and the finale board open after the big gates closed.
constexpr uint32_t kGatesClosedTime = 20000;
// The level caption shows for three seconds.
constexpr uint32_t kCaptionTime = 30000;
// The bonus board is laid out on a grid of 12 x 7 screen cells.
constexpr unsigned kBonusGridColumns = 12;
constexpr unsigned kBonusGridRows = 7;
// A stage of this many rows fills the field; fewer show the block.
constexpr int kFullRows = 7;
// The picked rune's paper, in interface units.
constexpr float kRunePaperWidth = 35.75f;
// This is the same paper size DrawHud uses, so the paper under the cursor matches the one on its
// button.
constexpr float kRunePaperHeight = 41.6f;

// Viewport units to clip space for a viewport of w x h.
void SetViewTransform(unsigned w, unsigned h)
{
    zov::Mat4 view(1.0f);
    // Maps viewport units to clip space: x runs from 0..w to -1..1, and y from 0..h to 1..-1, so y
    // grows downward. With w = 800, x = 400 gives 2 * 400 / 800 - 1 = 0, the centre.
    view.m[0][0] = 2.0f / static_cast<float>(w);
    view.m[1][1] = -2.0f / static_cast<float>(h);
    view.m[3][0] = -1.0f;
    view.m[3][1] = 1.0f;
    zov::Render::Instance()->SetTransform(D3DTS_VIEW, view);
}

void RenderEffect(const boost::shared_ptr<Effect>& effect)
{
    // A null effect is skipped, so callers can pass members that have not been created yet.
    if (effect)
        effect->Render();
}

} // namespace


// Chooses the scene under the interface by state. Stage states draw the field. Bonus states draw
// the board inside its own viewport. The picture game draws nothing here, because RenderInterface
// draws it.
void GameProcess::Render()
{
    switch (mState) {
    case EGPS_PLAY:
    case EGPS_GAME_BONUS_TARGET:
    case EGPS_STAGE_COMPLETE:
    case EGPS_BONUS_DELIVERY:
    case EGPS_ASSEMBLE_IMAGE_INTRO: RenderField(); break;
    case EGPS_LEVEL_INTRO:
        // The first frame of an intro shows nothing behind the closed gates.
        if (mStateTime > 0)
            RenderField();
        break;
    case EGPS_BONUS_LEVEL_INTRO:
        // Before 2.0 s the picture game is still behind the closing gates, and RenderInterface
        // draws it, so no board is drawn yet. The viewport entered here stays until
        // RenderInterface calls LeaveBonusViewport.
        if (mStateTime < kGatesClosedTime)
            break;
        EnterBonusViewport();
        RenderBonusBoard();
        break;
    case EGPS_BONUS_LEVEL:
        EnterBonusViewport();
        RenderBonusBoard();
        break;
    case EGPS_FINALE: RenderFinaleBoard(); break;
    case EGPS_ASSEMBLE_IMAGE: break;
    }
}

void GameProcess::RenderFinaleBoard()
{
    // Unlike the bonus intro, the finale shows the board only before 2.0 s. It restores the design
    // viewport itself, because RenderInterface hands the finale to RenderFinale and never calls
    // LeaveBonusViewport.
    if (mStateTime >= kGatesClosedTime)
        return;
    EnterBonusViewport();
    RenderBonusBoard();
    LeaveBonusViewport();
}

void GameProcess::RenderField()
{
    mField->RenderBackground();
    mField->RenderCells();
    mField->RenderHint();
    // The shuffle is drawn over the cells only while the field is in its shuffle state.
    if (mField->GetState() == EFS_SHUFFLE)
        mField->RenderShuffle();
}

void GameProcess::EnterBonusViewport()
{
    const RenderFrame f = RenderFrame::Current();
    // The board size is a share of the 12 x 7 grid. With 6 columns and a 1024-wide viewport, w = 6
    // * 1024 / 12 = 512. Multiplying before the integer division keeps the precision, and h
    // follows the same rule with rows and 7.
    const unsigned w = static_cast<unsigned>(mLocationConfig.bonus_level.columns) * f.viewportWidth / kBonusGridColumns;
    const unsigned h = static_cast<unsigned>(mLocationConfig.bonus_level.rows) * f.viewportHeight / kBonusGridRows;
    zov::Viewport::Instance()->SetSize(w, h);
    // The view transform is rebuilt so that board coordinates map to the smaller viewport's clip
    // space.
    SetViewTransform(w, h);
}

void GameProcess::LeaveBonusViewport()
{
    // What the board queued is drawn at the board's size before it changes.
    zov::DrawTools& tools = zov::Render::Instance()->GetDrawTools();
    tools.FlushLines();
    tools.FlushTrisAndSprites();
    // Returns to the interface file's design size, not to whatever size RenderFrame reported
    // before EnterBonusViewport.
    const zov::UIRepository& repository = GetRepository();
    const unsigned w = repository.GetDesignWidth();
    const unsigned h = repository.GetDesignHeight();
    zov::Viewport::Instance()->SetSize(w, h);
    SetViewTransform(w, h);
}

void GameProcess::RenderInterface()
{
    if (mState == EGPS_FINALE) {
        RenderFinale();
        return;
    }
    const uint32_t t = mStateTime;
    // The picture scene covers three cases: the picture game itself, the assemble intro after its
    // gates closed at 2.0 s, and the bonus intro before its gates closed. Over the picture, the
    // assemble intro's gates open and the bonus intro's gates close.
    const bool pictureScene = mState == EGPS_ASSEMBLE_IMAGE ||
                              (mState == EGPS_ASSEMBLE_IMAGE_INTRO && t > kGatesClosedTime) ||
                              (mState == EGPS_BONUS_LEVEL_INTRO && t < kGatesClosedTime);
    const zov::Vec2 noOffset(0.0f, 0.0f), unit(1.0f, 1.0f);
    if (pictureScene) {
        mInterface.Render(noOffset, unit);
        RenderPictureGame();
        if (mState == EGPS_ASSEMBLE_IMAGE_INTRO)
            DrawBigGates(gates::BigGatesOpening(t));
        else if (mState == EGPS_BONUS_LEVEL_INTRO)
            DrawBigGates(gates::BigGatesClosing(t));
        return;
    }

    const bool bonusBoard = mState == EGPS_BONUS_LEVEL || mState == EGPS_BONUS_LEVEL_INTRO;
    if (bonusBoard) {
        // The board's viewport, set by Render, is undone first so that the interface draws at
        // design size.
        LeaveBonusViewport();
    } else if (!(mState == EGPS_LEVEL_INTRO && t == 0)) {
        const LocationConfig::StageConfig* stage = GetStageConfig();
        if (mFieldBlock && stage && stage->rows < kFullRows)
            mFieldBlock->Render(zov::ARGB(0xFFFFFFFFu), noOffset, unit);
    }
    bool fieldGates = false;
    // FieldGates reports through fieldGates whether this state shows the field gates, and returns
    // how far closed they are for DrawFieldGates.
    const float closed = gates::FieldGates(mState, t, fieldGates);
    if (fieldGates)
        DrawFieldGates(closed);
    mInterface.Render(noOffset, unit);
    if (mState == EGPS_LEVEL_INTRO) {
        RenderEffect(mLevelTextEffect);
        if (t < kCaptionTime)
            RenderLevelCaption();
    }
    // The HUD stays off while the bonus board is shown.
    if (!bonusBoard)
        DrawHud();
    // These are the other halves of the big-gate intros: the assemble intro closes its gates over
    // the field before 2.0 s, and the bonus intro opens them over the board after it.
    if (mState == EGPS_ASSEMBLE_IMAGE_INTRO && t < kGatesClosedTime)
        DrawBigGates(gates::BigGatesClosing(t));
    else if (mState == EGPS_BONUS_LEVEL_INTRO && t > kGatesClosedTime)
        DrawBigGates(gates::BigGatesOpening(t));
    // The picked rune is drawn last in this pass; RenderPost still draws on top of it.
    RenderTargetCursor();
}

void GameProcess::RenderLevelCaption()
{
    // Without the font there is no size, and without the field dummy there is no position, so
    // nothing is drawn.
    if (!mTitleFont || !mFieldDummy)
        return;
    const RenderFrame f = RenderFrame::Current();
    float w = 0.0f, h = 0.0f;
    (void)mTitleFont->FormatString(mCaption, mCaption.size(), zov::Font::ExtentSink(w, h), -1.0f);
    const float alpha = gates::CaptionAlpha(mStateTime);
    // Alpha in 0..1 becomes a byte by truncation, so an alpha of 0.5 gives 127.
    const zov::ARGB color(static_cast<uint8_t>(static_cast<int>(255.0f * alpha)), 255, 255, 255);
    // The text is drawn at 0.7 scale, so subtracting 0.35 * w and 0.35 * h (half the scaled size)
    // centres it on the field, whose centre is the dummy's X plus half the screen width. A caption
    // 300 wide starts 105 units left of that centre.
    zov::Render::Instance()->GetDrawTools().PushDraw2DText(
        *mTitleFont, (mFieldDummy->GetX() + f.w * 0.5f - 0.35f * w) * f.sx, (f.h * 0.5f - 0.35f * h) * f.sy,
        0.7f * f.sx, 0.7f * f.sy, mCaption, color, boost::shared_ptr<zov::ShaderConsts>(), 0.0f, 1.0f);
}

void GameProcess::RenderTargetCursor()
{
    // MAX_GAME_BONUSES means nothing is picked, which is the value UpdateGameBonusTarget sets when
    // it drops the pick.
    if (mSelectedGameBonus >= MAX_GAME_BONUSES)
        return;
    const GameBonusButton& bonus = mGameBonusButtons[mSelectedGameBonus];
    const Control& cursor = mPostInterface.mCursor;
    if (!bonus.mRuneEffect || !cursor)
        return;
    const RenderFrame f = RenderFrame::Current();
    // The cursor's top-left corner is the pointer.
    const zov::Vec2 p((cursor->GetX() - cursor->GetWidth() + f.w * 0.5f) * f.sx,
                      (f.h * 0.5f - cursor->GetY() - cursor->GetHeight()) * f.sy);
    // The rune effect is shared with the HUD. It is moved to the pointer for this draw and then
    // back to its button, so DrawHud's draw on the next frame stays on the button.
    EffectParams params;
    params["model_position"] = zov::Vec3(p.x, p.y, 0.0f);
    bonus.mRuneEffect->SetParams(params);
    // The paper goes down first and the rune is drawn over it.
    f.Sprite(p.x, p.y, kRunePaperWidth * f.sx, kRunePaperHeight * f.sy, 0, zov::ARGB(0xFFFFFFFFu), mRunePaperShader);
    bonus.mRuneEffect->Render();
    if (bonus.mButton) {
        const Control& b = bonus.mButton;
        params["model_position"] = zov::Vec3((b->GetX() + f.w * 0.5f) * f.sx, (f.h * 0.5f - b->GetY()) * f.sy, 0.0f);
        bonus.mRuneEffect->SetParams(params);
    }
}

void GameProcess::RenderPost()
{
    // Egg trails are drawn after the interface, so they lie over it.
    for (const EggTrail& trail : mEggTrails)
        RenderEffect(trail.mEffect);
    if (mHelpWindow && mHelpWindow->GetRender()) {
        // Over the field while a stage runs; over the screen elsewhere.
        const bool screenWide = mState == EGPS_BONUS_LEVEL || mState == EGPS_ASSEMBLE_IMAGE;
        // Over the field, the help window is shifted by the field dummy's X. With no dummy the
        // shift falls back to 0.
        const float ox = screenWide || !mFieldDummy ? 0.0f : mFieldDummy->GetX();
        mHelpWindow->Render(zov::ARGB(0xFFFFFFFFu), zov::Vec2(ox, 0.0f), zov::Vec2(1.0f, 1.0f));
    }
    // The post interface, which holds the cursor, is drawn over everything else.
    mPostInterface.Render(zov::Vec2(0.0f, 0.0f), zov::Vec2(1.0f, 1.0f));
}
