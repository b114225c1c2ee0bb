// Input on the map: picking a reached point as the next stage, the overlay's
// share of the mouse, and the developer events.
#include "game/screens/GameMap.h"

#include "game/player/CurrentProfile.h"
#include "game/player/PlayerProfile.h"

#include "engine/media/Render.h"
#include "engine/media/Viewport.h"
#include "engine/ui/UIObject.h"

#include <cmath>

namespace {

// The value of the Windows message WM_LBUTTONDOWN.
constexpr unsigned kLeftButtonDown = 0x201;

// The device viewport in pixels; the back buffer while there is none.
void DeviceViewport(float& width, float& height)
{
    unsigned w = 0, h = 0;
    zov::Render* render = zov::Render::Instance();
    render->GetViewportSize(w, h);
    // A viewport reported as zero-sized falls back to the back buffer's size.
    if (w == 0 || h == 0) {
        w = render->GetPresentParams().BackBufferWidth;
        h = render->GetPresentParams().BackBufferHeight;
    }
    // Never 0, so callers can divide by these sizes.
    width = w > 0 ? static_cast<float>(w) : 1.0f;
    height = h > 0 ? static_cast<float>(h) : 1.0f;
}

// A window pixel in viewport units.
zov::Vec2 PixelToUnits(float x, float y)
{
    float vw, vh;
    DeviceViewport(vw, vh);
    const zov::Viewport* viewport = zov::Viewport::Instance();
    // Scales by the share of the window: pixel x 400 on an 800-pixel viewport with a 640-unit
    // viewport gives 320 units.
    return zov::Vec2(x / vw * static_cast<float>(viewport->GetWidth()),
                     y / vh * static_cast<float>(viewport->GetHeight()));
}

} // namespace

bool GameMap::GetCursorUnits(zov::Vec2& units) const
{
    if (!mHasMouse)
        return false;
    float vw, vh;
    DeviceViewport(vw, vh);
    const zov::Viewport* viewport = zov::Viewport::Instance();
    // Centred, with y up: the window's centre gives (0, 0), and its top edge gives y = +height /
    // 2.
    units.x = (mMouseX / vw - 0.5f) * static_cast<float>(viewport->GetWidth());
    units.y = (0.5f - mMouseY / vh) * static_cast<float>(viewport->GetHeight());
    return true;
}

int GameMap::PickPoint(float xi, float yi) const
{
    const PlayerProfile::GameModeData& data = CurrentPlayerProfile()->GetCurrentModeData();
    // Points past the list's end simply aren't there to hit.
    for (size_t i = 0; i < mPoints.size(); ++i) {
        // Points are stored location by location, five stages each: index 12 is location 2, stage
        // 2.
        const int location = static_cast<int>(i) / kStagesPerLocation;
        const int stage = static_cast<int>(i) % kStagesPerLocation;
        // The list runs in stage order, so the first point past the reached pair ends the search
        // and unreached points can never be picked.
        if (location > data.reached_location || (location == data.reached_location && stage > data.reached_stage))
            break;
        const zov::Vec2& size = stage == kCityStage ? mCitySize : mTownSize;
        // A point is hit when the press lies strictly inside the box of its unscaled size, centred
        // on the point.
        if (std::fabs(xi - mPoints[i].x) < size.x * 0.5f && std::fabs(yi - mPoints[i].y) < size.y * 0.5f)
            return static_cast<int>(i);
    }
    return -1;
}

bool GameMap::OnMouse(float x, float y, unsigned message, WPARAM wParam)
{
    mHasMouse = true;
    mMouseX = x;
    mMouseY = y;
    const zov::Vec2 at = PixelToUnits(x, y);
    // Picking happens only while idle and only on a left press; everything else goes on to the
    // overlay.
    if (mSubState == EGMS_IDLE && message == kLeftButtonDown) {
        const int picked = PickPoint(at.x, at.y);
        if (picked >= 0) {
            // Saved with the next save: the stage's end or leaving the game.
            PlayerProfile::GameModeData& data = CurrentPlayerProfile()->GetCurrentModeData();
            data.location = picked / kStagesPerLocation;
            data.stage = picked % kStagesPerLocation;
            ShowStageEffect();
            return true;
        }
    }
    // The overlay gets the message in centred units with y up, converted from the top-left units
    // of the pick.
    if (mPostRender) {
        const zov::Viewport* viewport = zov::Viewport::Instance();
        const float w = static_cast<float>(viewport->GetWidth());
        const float h = static_cast<float>(viewport->GetHeight());
        (void)mPostRender->OnMouse(at.x - w * 0.5f, h * 0.5f - at.y, message, static_cast<unsigned>(wParam));
    }
    return false;
}

void GameMap::ProcessEvent(const std::string& event)
{
    const char* const delimiters = " \t\r\n";
    const size_t begin = event.find_first_not_of(delimiters);
    if (begin == std::string::npos)
        return;
    // Takes the first word: "  next_stage 3" gives "next_stage". With no delimiter after it,
    // substr runs to the end. Unknown words are ignored.
    const std::string word = event.substr(begin, event.find_first_of(delimiters, begin) - begin);
    if (word == "next_stage")
        NextStage();
    else if (word == "prev_stage")
        PrevStage();
}
