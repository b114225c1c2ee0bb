// Drawing of the map: the play screen under the slides, the map layer with
// its points, the overlay and the cursor, and the black fade.
#include "game/screens/GameMap.h"

#include "game/app/PlayerProfile.h"
#include "game/process/CurrentProfile.h"

#include "engine/core/ARGB.h"
#include "engine/core/Math.h"
#include "engine/media/DrawTools.h"
#include "engine/media/Render.h"
#include "engine/media/ShaderConsts.h"
#include "engine/media/Viewport.h"
#include "engine/ui/UIObject.h"

#include <algorithm>

namespace {

const zov::ARGB kWhite(0xFFFFFFFFu);
// The current point marks where the player stands: drawn larger than the
// others so that it reads at a glance. Its hit area keeps the point's size.
constexpr float kCurrentTownScale = 2.4f;
constexpr float kCurrentCityScale = 1.5f;

} // namespace

// Linear over kTransitionTime ticks: 10000 ticks give 0.5, and 20000 or more give 1.
float GameMap::Progress(uint32_t time)
{
    return std::min(static_cast<float>(time) * 0.00005f, 1.0f);
}

float GameMap::SlideOffset(int subState, float progress)
{
    float a;
    // Sliding out runs the curve forward, sliding back runs it in reverse, and every other
    // sub-state leaves the layer unshifted.
    if (subState == EGMS_TO_PLAY)
        a = progress;
    else if (subState == EGMS_FROM_PLAY)
        a = 1.0f - progress;
    else
        return 0.0f;
    // 32768 is half a turn.
    const int32_t angle = static_cast<int32_t>(32767.0f * a);
    // With a = 0 the offset is 0. With a = 0.5 the angle is 16383, about a quarter turn, so cos is
    // near 0 and the offset about -320. With a = 1 the offset is nearly -640. The slide eases in
    // and out.
    return -320.0f * (1.0f - zov::Math::Instance()->Cos(angle));
}

GameMap::EPointShader GameMap::PointShader(int location, int stage, int currentLocation, int currentStage,
                                           int reachedLocation, int reachedStage)
{
    enum { kVisited = 0, kNotVisited = 1, kCurrent = 2 };
    int look;
    // The checks run in order: past the reached location means not visited, the current pair is
    // next, and whole earlier locations are visited. On the reached location, stages up to the
    // reached one are visited, and so are towns before the current stage at the current location:
    // with reached (2, 1) and current (2, 3), town stage 2 shows as visited.
    if (location > reachedLocation)
        look = kNotVisited;
    else if (location == currentLocation && stage == currentStage)
        look = kCurrent;
    else if (location < reachedLocation)
        look = kVisited;
    else if (stage <= reachedStage || (stage != kCityStage && location == currentLocation && stage < currentStage))
        look = kVisited;
    else
        look = kNotVisited;
    // Adds 0, 1 or 2 to the kind's first icon, which depends on the enum listing visited, not
    // visited and current for cities and again for towns: a current town gives EPS_TOWN_VISITED +
    // 2, which is EPS_TOWN_CURRENT.
    const int first = stage == kCityStage ? EPS_CITY_VISITED : EPS_TOWN_VISITED;
    return static_cast<EPointShader>(first + look);
}

zov::Vec2 GameMap::PixelsPerUnit() const
{
    const zov::Viewport* viewport = zov::Viewport::Instance();
    const D3DPRESENT_PARAMETERS& pp = zov::Render::Instance()->GetPresentParams();
    const float w = static_cast<float>(viewport->GetWidth());
    const float h = static_cast<float>(viewport->GetHeight());
    // A 1280-pixel buffer on a 640-unit viewport gives 2. A zero viewport side gives 1 and avoids
    // a division by zero.
    return zov::Vec2(w > 0.0f ? static_cast<float>(pp.BackBufferWidth) / w : 1.0f,
                     h > 0.0f ? static_cast<float>(pp.BackBufferHeight) / h : 1.0f);
}

void GameMap::Render()
{
    // The play screen is drawn under the map only during the two slides.
    if (mSubState != EGMS_TO_PLAY && mSubState != EGMS_FROM_PLAY)
        return;
    if (const boost::shared_ptr<GameState> play = PlayScreen()) {
        play->Render();
        play->RenderInterface();
    }
}

void GameMap::RenderInterface()
{
    const float offset = SlideOffset(mSubState, Progress(mTime));
    zov::Vec2 cursor;
    // While sliding, the cursor's x is set back by the layer offset so that, drawn with the layer,
    // it stays under the pointer.
    if ((mSubState == EGMS_TO_PLAY || mSubState == EGMS_FROM_PLAY) && mInterface.mCursor && GetCursorUnits(cursor))
        mInterface.mCursor->SetX(cursor.x - offset);
    const zov::Vec2 layer(offset, 0.0f), unit(1.0f, 1.0f);
    mInterface.Render(layer, unit);
    DrawPoints(offset);
    // Both lie above the points.
    if (mPostRender)
        mPostRender->Render(kWhite, layer, unit);
    if (mInterface.mCursor)
        mInterface.mCursor->Render(kWhite, layer, unit);
}

void GameMap::DrawPoints(float offset)
{
    const PlayerProfile::GameModeData& data = CurrentPlayerProfile()->GetCurrentModeData();
    const zov::Vec2 scale = PixelsPerUnit();
    zov::DrawTools& draw = zov::Render::Instance()->GetDrawTools();
    const boost::shared_ptr<zov::ShaderConsts> none;
    for (size_t i = 0; i < mPoints.size(); ++i) {
        const int location = static_cast<int>(i) / kStagesPerLocation;
        const int stage = static_cast<int>(i) % kStagesPerLocation;
        const EPointShader shader =
            PointShader(location, stage, data.location, data.stage, data.reached_location, data.reached_stage);
        zov::Vec2 size = stage == kCityStage ? mCitySize : mTownSize;
        if (shader == EPS_TOWN_CURRENT)
            size = size * kCurrentTownScale;
        else if (shader == EPS_CITY_CURRENT)
            size = size * kCurrentCityScale;
        // The offset is added in units before scaling, so the points move with the layer;
        // positions and sizes then become back-buffer pixels.
        draw.PushDraw2DSprite((mPoints[i].x + offset) * scale.x, mPoints[i].y * scale.y, size.x * scale.x,
                              size.y * scale.y, 0, kWhite, mShaders[shader], none, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f,
                              1.0f, false);
    }
}

void GameMap::RenderPost()
{
    float a;
    // Fading to the menu goes from clear to black, and arriving from another screen runs the same
    // fade backwards.
    if (mSubState == EGMS_TO_MENU)
        a = Progress(mTime);
    else if (mSubState == EGMS_FROM_OTHER)
        a = 1.0f - Progress(mTime);
    else
        return;
    const D3DPRESENT_PARAMETERS& pp = zov::Render::Instance()->GetPresentParams();
    const float w = static_cast<float>(pp.BackBufferWidth);
    const float h = static_cast<float>(pp.BackBufferHeight);
    // Alpha sits in the top byte: at mTime 10000, a = 0.5 gives 127, which is 0x7F000000, black at
    // half cover.
    const zov::ARGB black(static_cast<uint32_t>(a * 255.0f) << 24);
    zov::Render::Instance()->GetDrawTools().PushDraw2DSprite(w * 0.5f, h * 0.5f, w, h, 0, black,
                                                             mShaders[EPS_WHITE_ALPHA],
                                                             boost::shared_ptr<zov::ShaderConsts>(), 0.0f, 0.0f,
                                                             1.0f, 1.0f, 0.0f, 1.0f, false);
}
