// The play screen's mouse: the cursor control follows the pointer in every
// state, a shown help window takes everything, a picked game bonus waits for
// its cell, and the rest goes to the game part the state shows.
#include "game/process/GameProcess.h"

#include "game/app/Application.h"
#include "game/field/GameField.h"
#include "game/process/BonusViewport.h"
#include "game/process/PlayerInfo.h"

#include "engine/media/Audio.h"
#include "engine/media/Render.h"
#include "engine/media/Viewport.h"
#include "engine/ui/UIObject.h"

namespace {

// The pointer in window pixels to centred interface units, by the device's
// viewport (the back buffer's size while there is none).
zov::Vec2 PointerToInterface(float x, float y)
{
    zov::Render* render = zov::Render::Instance();
    unsigned wp = 0;
    unsigned hp = 0;
    render->GetViewportSize(wp, hp);
    if (wp == 0 || hp == 0) {
        wp = render->GetPresentParams().BackBufferWidth;
        hp = render->GetPresentParams().BackBufferHeight;
    }
    const zov::Viewport* viewport = zov::Viewport::Instance();
    const float w = static_cast<float>(viewport->GetWidth());
    const float h = static_cast<float>(viewport->GetHeight());
    if (wp == 0 || hp == 0)
        return zov::Vec2(x - 0.5f * w, 0.5f * h - y);
    return zov::Vec2((x / static_cast<float>(wp) - 0.5f) * w, (0.5f - y / static_cast<float>(hp)) * h);
}

} // namespace

bool GameProcess::OnMouse(float x, float y, unsigned message, WPARAM wParam)
{
    const unsigned wparam = static_cast<unsigned>(wParam);
    const zov::Vec2 p = PointerToInterface(x, y);
    if (const boost::shared_ptr<zov::UIObject>& cursor = mPostInterface.mCursor) {
        // Its top-left corner on the pointer.
        cursor->SetX(p.x + cursor->GetWidth());
        cursor->SetY(p.y - cursor->GetHeight());
    }
    if (mGlassComposite)
        (void)mGlassComposite->OnMouse(p.x, p.y, message, wparam);
    if (mHelpWindow && mHelpWindow->GetRender()) {
        // Shifted as the window is drawn: over the field, or centred on the
        // picture game and the bonus board.
        const bool centred = mState == EGPS_BONUS_LEVEL || mState == EGPS_ASSEMBLE_IMAGE;
        const float ox = centred || !mFieldDummy ? 0.0f : mFieldDummy->GetX();
        (void)mHelpWindow->OnMouse(p.x - ox, p.y, message, wparam);
        return false;
    }
    // The open diary pauses the game and lies over the field: its buttons'
    // clicks reach neither the field nor a picked game bonus.
    if (Application::Instance()->IsPaused())
        return false;
    if (mState == EGPS_GAME_BONUS_TARGET) {
        if (message == WM_LBUTTONDOWN) {
            const EGameBonusType kind = mSelectedGameBonus;
            if (!mField || kind < 0 || kind >= MAX_GAME_BONUSES || !mField->ApplyGameBonus(x, y, kind))
                return false;
            mPlayerInfo->SetGameBonuses(kind, mPlayerInfo->mGameBonuses[kind] - 1);
            UpdateGameBonusLabels();
            mState = EGPS_PLAY;
            (void)zov::Audio::Instance()->PlaySample(mGameBonusButtons[kind].mSample, 1);
            mSelectedGameBonus = MAX_GAME_BONUSES;
            return true;
        }
        if (message == WM_RBUTTONDOWN) {
            mState = EGPS_PLAY;
            mSelectedGameBonus = MAX_GAME_BONUSES;
            return true;
        }
        return false;
    }
    switch (mState) {
    case EGPS_PLAY: return mField->OnMouse(x, y, message, wparam);
    case EGPS_BONUS_LEVEL: {
        const BonusViewport bonusViewport(mLocationConfig);
        return OnBonusBoardMouse(x, y, message);
    }
    case EGPS_ASSEMBLE_IMAGE: return OnAssembleImageMouse(x, y, message, wparam);
    default: return false;
    }
}
