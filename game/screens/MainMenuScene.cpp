// The painted scene under the menu: the land, ten drifting clouds, the
// battle picture and its four particle effects, zoomed out of black by the
// intro.
#include "game/screens/MainMenu.h"

#include "game/effects/Effect.h"
#include "game/effects/EffectsManager.h"
#include "game/screens/MenuDrawing.h"

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Vec3.h"

#include <cmath>
#include <string>

namespace {

using namespace menu_draw;

const zov::ARGB kWhite(0xFFFFFFFFu);

// The clouds wrap inside a field this size around the interface centre.
constexpr float kCloudFieldHalfWidth = 470.0f;
constexpr float kCloudFieldHalfHeight = 390.0f;

constexpr uint32_t kZoomStart = 20000;
constexpr uint32_t kLogoIn = 10000;
constexpr uint32_t kLogoFull = 20000;
constexpr uint32_t kLogoHold = 60000;
constexpr uint32_t kLogoOut = 80000;

// Where each effect sits on the battle picture, from the interface centre
// with y down.
struct SceneEffectPlace {
    const char* file;
    float dx, dy;
};

const SceneEffectPlace kScenePlaces[MainMenu::kSceneEffects] = {
    {"resources\\effects\\fx_mm_boil_cloud.ps", 174.0f, 124.6875f},
    {"resources\\effects\\fx_mm_dragon_fire.ps", -32.5f, 147.0f},
    {"resources\\effects\\fx_mm_wizard_cold.ps", 128.5f, -125.0f},
    {"resources\\effects\\fx_mm_wizard_cold_back.ps", 128.5f, -125.0f},
};

// Drawn behind the battle picture, then the rest in front of it.
const int kEffectsBehind[] = {MainMenu::kWizardColdBack};
const int kEffectsInFront[] = {MainMenu::kDragonFire, MainMenu::kWizardCold, MainMenu::kBoilCloud};

// The effect's place in back-buffer pixels with the battle picture zoomed.
zov::Vec3 EffectPosition(const SceneEffectPlace& place, float zoom)
{
    return zov::Vec3((CentreX() + zoom * place.dx) * PixelsX(), (CentreY() + zoom * place.dy) * PixelsY(), 0.0f);
}

// The 640 x 480 picture over the interface centre, its middle 1 / zoom shown.
void DrawZoomed(const boost::shared_ptr<zov::Shader>& picture, float zoom, zov::ARGB color)
{
    const float sx = PixelsX(), sy = PixelsY();
    const float half = 0.5f / zoom;
    Sprite(CentreX() * sx, CentreY() * sy, 640.0f * sx, 480.0f * sy, 0, color, picture, 0.5f - half, 0.5f - half,
           0.5f + half, 0.5f + half);
}

float LogoAlpha(uint32_t t)
{
    if (t < kLogoFull)
        return static_cast<float>(t - kLogoIn) * 0.0001f;
    if (t <= kLogoHold)
        return 1.0f;
    return static_cast<float>(kLogoOut - t) * 0.00005f;
}

} // namespace

// Each value draws afresh, in this order, cloud by cloud.
void MainMenu::MakeClouds()
{
    for (Cloud& cloud : mClouds) {
        cloud.y = zov::RandomUnit() * 780.0f - 390.0f;
        cloud.x = zov::RandomUnit() * 940.0f - 470.0f;
        cloud.width = zov::RandomUnit() * 200.0f + 100.0f;
        cloud.height = (zov::RandomUnit() * 0.2f + 0.9f) * cloud.width;
        cloud.rotation = static_cast<int16_t>(zov::RandomUnit() * 32767.0f);
        cloud.vy = -10.0f - 15.0f * zov::RandomUnit();
        cloud.vx = zov::RandomUnit() * 30.0f + 10.0f;
    }
}

// Kept by the menu for its whole life and drawn inside the scene, never by
// the effects manager.
void MainMenu::CreateSceneEffects()
{
    for (int slot = 0; slot < kSceneEffects; ++slot) {
        if (mSceneEffects[slot])
            continue;
        mSceneEffects[slot] = EffectsManager::Instance()->Create("fx_particle_system");
        if (!mSceneEffects[slot])
            continue;
        const SceneEffectPlace& place = kScenePlaces[slot];
        EffectParams params;
        params["model_position"] = EffectPosition(place, 1.0f);
        params["ps_file"] = std::string(place.file);
        params["post_interface_render"] = false;
        mSceneEffects[slot]->Init(params);
        mSceneEffects[slot]->SetParams(params);
    }
    mScenePixels = zov::Vec2(PixelsX(), PixelsY());
}

void MainMenu::SceneStep(uint32_t dt)
{
    const float c = static_cast<float>(dt) * 0.0001f;
    for (Cloud& cloud : mClouds) {
        cloud.x = std::fmod(cloud.x + cloud.vx * c + kCloudFieldHalfWidth, 2.0f * kCloudFieldHalfWidth) -
                  kCloudFieldHalfWidth;
        cloud.y = kCloudFieldHalfHeight -
                  std::fmod(kCloudFieldHalfHeight - (cloud.y + cloud.vy * c), 2.0f * kCloudFieldHalfHeight);
    }
    if (PixelsX() != mScenePixels.x || PixelsY() != mScenePixels.y)
        UpdateSceneEffects();
    for (const boost::shared_ptr<Effect>& effect : mSceneEffects)
        if (effect)
            (void)effect->Update(dt);
}

void MainMenu::UpdateSceneEffects()
{
    const float zoom = GetSceneZoom().fight;
    for (int slot = 0; slot < kSceneEffects; ++slot) {
        if (!mSceneEffects[slot])
            continue;
        EffectParams params;
        params["model_position"] = EffectPosition(kScenePlaces[slot], zoom);
        params["scaler"] = zoom;
        mSceneEffects[slot]->SetParams(params);
    }
    mScenePixels = zov::Vec2(PixelsX(), PixelsY());
}

// The intro rises along a quarter sine from 20000 to 120000; every other
// sub-state shows the scene as it is.
MainMenu::SceneZoom MainMenu::GetSceneZoom() const
{
    float s = 1.0f;
    if (mSubState == kIntro) {
        s = 0.0f;
        if (mTime > kZoomStart) {
            const float angle = static_cast<float>(mTime - kZoomStart) * 16383.5f / 100000.0f;
            s = zov::Math::Instance()->Sin(static_cast<int32_t>(angle));
        }
    }
    SceneZoom zoom;
    zoom.land = 15.0f - 14.0f * s;
    zoom.clouds = 25.0f - 24.0f * s;
    zoom.fight = 35.0f - 34.0f * s;
    zoom.tint = kWhite;
    if (s < 1.0f) {
        const uint32_t grey = static_cast<uint32_t>(std::fmax(s, 0.0f) * 255.0f) & 0xFFu;
        zoom.tint = zov::ARGB(0xFF000000u | grey << 16 | grey << 8 | grey);
    }
    return zoom;
}

bool MainMenu::DrawsScene() const
{
    switch (mSubState) {
    case kHighscoresRoom:
    case kBackgroundsRoom:
    case kTrophiesRoom:
    case kCreditsRoom: return false;
    case kEnteringRoom: return mTime < 20000;
    case kLeavingRoom: return mTime > 20000;
    default: return true;
    }
}

void MainMenu::Render()
{
    if (!DrawsScene())
        return;
    DrawScene();
    if (mSubState == kIntro && mTime > kLogoIn && mTime < kLogoOut)
        DrawLogo(LogoAlpha(mTime));
}

void MainMenu::DrawScene()
{
    const SceneZoom zoom = GetSceneZoom();
    DrawZoomed(mLandPicture, zoom.land, zoom.tint);

    const float sx = PixelsX(), sy = PixelsY(), cx = CentreX(), cy = CentreY();
    for (const Cloud& cloud : mClouds)
        Sprite((cx + zoom.clouds * cloud.x) * sx, (cy - zoom.clouds * cloud.y) * sy,
               cloud.width * zoom.clouds * sx, cloud.height * zoom.clouds * sy, cloud.rotation, kWhite,
               mCloudPicture);

    for (int slot : kEffectsBehind)
        if (mSceneEffects[slot])
            mSceneEffects[slot]->Render();
    DrawZoomed(mFightPicture, zoom.fight, kWhite);
    for (int slot : kEffectsInFront)
        if (mSceneEffects[slot])
            mSceneEffects[slot]->Render();
}
