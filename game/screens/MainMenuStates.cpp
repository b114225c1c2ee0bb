// The menu's sub-state machine: the intro, the fade-in, the return from
// another screen, the legs into and out of a room, and the background view.
#include "game/screens/MainMenu.h"

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/ui/UIComposite.h"
#include "engine/ui/UIObject.h"

#include <algorithm>

namespace {

const zov::ARGB kWhite(0xFFFFFFFFu);

constexpr uint32_t kIntroEnd = 120000;
constexpr uint32_t kFadeLeg = 20000; // a fade to or from black
constexpr uint32_t kRoomLeg = 40000; // to black and back

// White with the alpha of a fraction of 255.
zov::ARGB WhiteAlpha(float fraction)
{
    // Not clamped: the low 8 bits of fraction * 255 are kept, so callers pass 0..1; 0.5 gives
    // alpha 127.
    const uint32_t alpha = static_cast<uint32_t>(fraction * 255.0f) & 0xFFu;
    return zov::ARGB((alpha << 24) | 0x00FFFFFFu);
}

// The frame on which the time passed the mark.
bool Passed(uint32_t time, uint32_t dt, uint32_t mark)
{
    // Needs time already advanced by dt, as Update does: time 20010 with dt 16 started at 19994,
    // so mark 20000 is passed on this frame only.
    return time > mark && time - dt <= mark;
}

float ViewOpening(uint32_t time)
{
    return static_cast<float>(time) * 0.00003f;
}

} // namespace

void MainMenu::Update(uint32_t dt)
{
    mTime += dt;
    const int before = mSubState;
    switch (mSubState) {
    case kIntro:
        StepIntro();
        SceneStep(dt);
        // The intro zooms every frame, so the effects are moved every frame, not only on a resize.
        UpdateSceneEffects();
        break;
    case kFadeIn:
        StepFadeIn();
        SceneStep(dt);
        break;
    case kIdle:
    case kLeavingForMap: SceneStep(dt); break;
    case kReturning:
        StepReturning();
        SceneStep(dt);
        break;
    case kCreditsRoom: StepCredits(dt); break;
    case kEnteringRoom: StepEnteringRoom(dt); break;
    case kLeavingRoom: StepLeavingRoom(dt); break;
    case kViewOpen: StepViewOpen(dt); break;
    case kViewClosing: StepViewClosing(dt); break;
    default: // the rooms wait for the script
        break;
    }
    // A change made by a step restarts the clock, so each step counts from 0; script calls that
    // change the sub-state reset mTime themselves.
    if (mSubState != before) {
        mTime = 0;
        zov::LogInfo("Main menu: sub-state %d", mSubState);
    }
}

void MainMenu::StepIntro()
{
    const float c = 1.0f / 120000.0f;
    const float d = std::min(static_cast<float>(mTime) * c, 1.0f);
    // A quarter sine as in GetSceneZoom: d = 0.5 gives e ≈ 0.707 and a children scale of about
    // 13.9, falling to 1 at the end.
    const float e = zov::Math::Instance()->Sin(static_cast<int32_t>(16383.5f * d));
    if (mMenu)
        mMenu->SetRender(false);
    if (mPlayComposite)
        mPlayComposite->SetRender(false);
    if (mFrame)
        mFrame->SetChildrenScale(zov::Vec2(45.0f - 44.0f * e, 45.0f - 44.0f * e));
    if (mTime > kIntroEnd) {
        mSubState = kFadeIn;
        // Set to exactly 1 so the controls end at their own size whatever the last sine gave.
        if (mFrame)
            mFrame->SetChildrenScale(zov::Vec2(1.0f, 1.0f));
        if (mAll)
            mAll->SetActive(true);
    }
}

void MainMenu::StepFadeIn()
{
    // 5000 ticks of nothing, then the play composite fades in over 5000 (7500 gives alpha 127) and
    // the menu over the next 5000.
    if (mTime < 5000)
        return;
    if (mTime < 10000) {
        if (mPlayComposite) {
            mPlayComposite->SetRender(true);
            mPlayComposite->SetColor(WhiteAlpha(static_cast<float>(mTime - 5000) * 0.0002f));
        }
        return;
    }
    if (mTime < 15000) {
        if (mPlayComposite) {
            mPlayComposite->SetRender(true);
            mPlayComposite->SetColor(kWhite);
        }
        if (mMenu) {
            mMenu->SetRender(true);
            mMenu->SetColor(WhiteAlpha(static_cast<float>(mTime - 10000) * 0.0002f));
        }
        return;
    }
    // A frame long enough to skip the earlier marks still shows both.
    for (const Control& shown : {mPlayComposite, mMenu})
        if (shown) {
            shown->SetRender(true);
            shown->SetColor(kWhite);
        }
    mSubState = kIdle;
}

void MainMenu::StepReturning()
{
    // Matches DrawFade's 20000-tick fade out of black; the controls take input again after it.
    if (mTime > kFadeLeg) {
        mSubState = kIdle;
        if (mAll)
            mAll->SetActive(true);
    }
}

void MainMenu::StepEnteringRoom(uint32_t dt)
{
    // A frame that passes both marks still shows the room's panel.
    if (Passed(mTime, dt, kFadeLeg)) {
        // At 20000 the screen is fully black, so the interface swaps to the results window unseen.
        SetInterfaceRoot(mResultsWindow);
        ShowPanels(mTargetRoom);
        if (mTargetRoom == kCreditsRoom) {
            mCreditsIndex = -1;
            mCreditsTime = 0;
        }
    }
    if (mTime > kRoomLeg) {
        mSubState = mTargetRoom;
        return;
    }
    // The scene only moves while DrawsScene still draws it, before the black.
    if (mTime < kFadeLeg)
        SceneStep(dt);
}

void MainMenu::StepLeavingRoom(uint32_t dt)
{
    if (Passed(mTime, dt, kFadeLeg)) {
        // The same unseen swap back to the main controls.
        SetInterfaceRoot(mAll);
        HidePanels();
    }
    if (mTime > kRoomLeg) {
        mSubState = kIdle;
        return;
    }
    // Drawn again after 20000, so it moves again.
    if (mTime > kFadeLeg)
        SceneStep(dt);
}

void MainMenu::StepViewOpen(uint32_t dt)
{
    // From about 33334 ticks, when RenderBackgroundView starts drawing the frame.
    if (ViewOpening(mTime) > 1.0f && mBackgroundsFrame)
        mBackgroundsFrame->Update(dt);
}

void MainMenu::StepViewClosing(uint32_t dt)
{
    // x falls from 1.3 to below 0 after about 43334 ticks; the frame keeps updating while x is
    // above 1, its first 10000 ticks.
    const float x = 1.3f - ViewOpening(mTime);
    if (x < 0.0f)
        mSubState = kBackgroundsRoom;
    else if (x > 1.0f && mBackgroundsFrame)
        mBackgroundsFrame->Update(dt);
}

void MainMenu::ShowPanels(int room)
{
    const int index = room - kHighscoresRoom;
    // Four panels indexed from kHighscoresRoom; any other room, or a missing panel, shows nothing.
    if (index < 0 || index >= 4 || !mPanels[index])
        return;
    mPanels[index]->SetRender(true);
    mPanels[index]->SetActive(true);
}

void MainMenu::HidePanels()
{
    for (const Control& panel : mPanels)
        if (panel) {
            panel->SetRender(false);
            panel->SetActive(false);
        }
}
