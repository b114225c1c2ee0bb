/*
 * Runs the loading screen as five timed phases, measured in ticks. A 3000-tick pause comes first,
 * then the logo background grows, holds until a leave is asked for, shrinks, and finally the
 * publisher logo fades in and out. Update adds the frame time, moves to the next phase when the
 * current one runs out, and recomputes the logo square in pixels from the viewport and back
 * buffer. Render passes the current phase's progress, from 0 to 1, to that phase's draw method.
 * The figures, nine keyframed sprites, circle inside the background. CanLeave skips straight to
 * the shrink and holds the screen until every phase has finished.
 */
#include "game/app/QMRLogo.h"

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/ProfileManager.h"
#include "engine/media/DrawTools.h"
#include "engine/media/Render.h"
#include "engine/media/Shader.h"
#include "engine/media/ShaderConsts.h"
#include "engine/media/Viewport.h"
#include "engine/ui/UIObject.h"
#include "engine/ui/UIRepository.h"

#include <algorithm>
#include <cmath>

namespace {

const char* const kPublisherLogo = "textures\\logo\\publisher_logo.shader";
const char* const kPublisherLogo2 = "textures\\logo\\publisher_logo2.shader";
// The shader constant that sets the figures' animation time; DrawFigures writes it before each
// sprite.
const char* const kFigureTime = "zov_DiffuseTex_time";

// Control slide in phase 3, interface units per tick.
const float kSlideSpeed = 0.01f;
// The black bands reach out to this many logo sizes, beyond any figure.
const float kMaskReach = 1.25f;

const zov::ARGB kWhite(0xFFFFFFFFu);

// Sine of a float angle of the engine's tables (65536 to the turn).
float Sin16(float angle)
{
    // The angle is first cut to a whole number, then wrapped modulo 65536 and read as signed. So
    // 65536 acts as 0, and 16384 is a quarter turn.
    return zov::Math::Instance()->Sin(static_cast<int16_t>(static_cast<uint16_t>(static_cast<int64_t>(angle))));
}

float PixelScaleX()
{
    // Back-buffer pixels per viewport unit. A 1600-pixel buffer over an 800-unit viewport gives 2.
    return static_cast<float>(zov::Render::Instance()->GetPresentParams().BackBufferWidth) /
           static_cast<float>(zov::Viewport::Instance()->GetWidth());
}

float PixelScaleY()
{
    return static_cast<float>(zov::Render::Instance()->GetPresentParams().BackBufferHeight) /
           static_cast<float>(zov::Viewport::Instance()->GetHeight());
}

void PushSprite(float x, float y, float width, float height, int32_t angle, zov::ARGB color,
                const boost::shared_ptr<zov::Shader>& shader, const boost::shared_ptr<zov::ShaderConsts>& consts)
{
    // Draws the texture's full 0 to 1 range.
    zov::Render::Instance()->GetDrawTools().PushDraw2DSprite(x, y, width, height, angle, color, shader, consts,
                                                             0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, false);
}

// The optional second logo is looked up only when shipped, so that its
// absence leaves no error in the log.
boost::shared_ptr<zov::Shader> OptionalShader(const std::string& name)
{
    // Checking for the file first keeps the shader cache from being asked for a file that does not
    // exist.
    if (zov::Failed(zov::FileSystem::Instance()->FindFile(name)))
        return boost::shared_ptr<zov::Shader>();
    return zov::g_shaderCache.Get(name);
}

// True when at least one texture entry has a texture loaded; an empty pointer gives false.
bool HasTexture(const boost::shared_ptr<zov::Shader>& shader)
{
    if (!shader)
        return false;
    for (const zov::Shader::TextureEntry& entry : shader->GetEntries())
        if (entry.record.texture)
            return true;
    return false;
}

} // namespace

QMRLogo::QMRLogo()
    : mFigureConsts(new zov::ShaderConsts), mPhaseIndex(0), mPhaseTime(0), mTotalTime(0), mCentreX(0.0f),
      mCentreY(0.0f), mWidth(0.0f), mHeight(0.0f), mAngleTrack(0)
{
    // Each shader is fetched once here; only the publisher logo is fetched again later.
    mBlackMask = zov::g_shaderCache.Get("textures\\system\\black_mask.shader");
    mBackgroundMask = zov::g_shaderCache.Get("textures\\logo\\qmr_background_mask.shader");
    mBackground = zov::g_shaderCache.Get("textures\\logo\\qmr_background.shader");
    mFigure = zov::g_shaderCache.Get("textures\\logo\\qmr_sheep.shader");
    mPublisherLogo = zov::g_shaderCache.Get(kPublisherLogo);
    mPublisherLogo2 = OptionalShader(kPublisherLogo2);
    // The constant is set before any figure is drawn, so the figure shader always has a value.
    mFigureConsts->mFloats[kFigureTime] = 0.0f;

    // Phase 0 has no draw method, so it shows only the interface for 3000 ticks.
    mPhases[0] = {3000, nullptr};
    mPhases[1] = {30000, &QMRLogo::DrawGrowPhase};
    // Until loading is done, in practice.
    mPhases[2] = {30000000, &QMRLogo::DrawFullPhase};
    mPhases[3] = {30000, &QMRLogo::DrawShrinkPhase};
    mPhases[4] = {50000, &QMRLogo::DrawPublisherPhase};
    // The tracks must be built before the first Render, which reads them for every figure.
    BuildTracks();
}

QMRLogo::~QMRLogo()
{
}

void QMRLogo::BuildTracks()
{
    // Positions are in halves of the logo square. DrawFigures multiplies by half the size, so x =
    // 0.953125 lies just inside the right edge. Keys must rise strictly, or AddKey drops them.
    const struct {
        uint16_t key;
        float x, y;
    } path[] = {{0, 0.953125f, 0.7421875f},         {7680, 0.71875f, 0.359375f},
                {15360, 0.4296875f, 0.07421875f},   {22528, 0.1484375f, -0.078125f},
                {24320, -0.140625f, -0.44140625f},  {25600, -0.30859375f, -0.14453125f},
                {38400, -0.5859375f, -0.09765625f}, {51200, -0.7421875f, -0.01171875f},
                {65280, -0.85546875f, 0.0546875f}};
    for (const auto& p : path)
        mPathTrack.AddKey(p.key, zov::Vec2(p.x, p.y));

    // The angle keys rise strictly as well, and the values in between are linearly interpolated
    // and truncated.
    const struct {
        uint8_t key;
        int16_t angle;
    } angles[] = {{0, 8191}, {88, 0}, {90, 4095}, {93, 0}, {98, -4095}, {100, -2730}, {255, -8191}};
    for (const auto& a : angles)
        mAngleTrack.AddKey(a.key, a.angle);

    // The same value is used for both axes. It reaches 0 at key 255, so each figure shrinks away
    // at the end of its course.
    const struct {
        uint8_t key;
        float scale;
    } scales[] = {{0, 0.17f}, {90, 0.13f}, {95, 0.11f}, {100, 0.08f}, {138, 0.06f}, {181, 0.04f}, {255, 0.0f}};
    for (const auto& s : scales)
        mScaleTrack.AddKey(s.key, zov::Vec2(s.scale, s.scale));
}

int QMRLogo::Init()
{
    // The anchors are updated before any control's position is read or moved.
    mInterface.UpdateAnchors();
    // Without a root, no control is found and each of the four logs an error.
    const zov::UIRepository* repository = mInterface.mRoot ? mInterface.mRoot->GetRepository() : nullptr;
    const struct {
        const char* name;
        boost::shared_ptr<zov::UIObject>* control;
    } controls[] = {{"qmr_logo", &mLogoControl},
                    {"loading_progress", &mProgressControl},
                    {"loading_back", &mProgressBackControl},
                    {"publisher_logo", &mPublisherControl}};
    for (const auto& c : controls) {
        if (repository)
            *c.control = repository->GetControl(c.name);
        // The screen goes on without it: a missing control is neither moved nor drawn.
        if (!*c.control)
            zov::LogError("QMRLogo: control \"%s\" not found in the loading interface", c.name);
    }
    return 0;
}

int QMRLogo::Enter(const int&, const int&)
{
    // Each entry restarts from the pause. The logo square keeps its old value until the next
    // Update.
    mPhaseIndex = 0;
    mPhaseTime = 0;
    mTotalTime = 0;
    zov::LogInfo("QMRLogo entered");
    return 0;
}

void QMRLogo::Leave()
{
}

void QMRLogo::Render()
{
    ZOV_PROFILE("QMRLogo::Render", "Render");
    // Once the index reaches kPhaseCount, nothing is drawn again until the next Enter.
    if (mPhaseIndex >= kPhaseCount)
        return;
    const Phase& phase = mPhases[mPhaseIndex];
    // A frame longer than a whole phase leaves the next one overdue by more
    // than its length: it is drawn as finished, not beyond.
    if (phase.draw)
        (this->*phase.draw)(std::min(static_cast<float>(mPhaseTime) / static_cast<float>(phase.length), 1.0f));
}

void QMRLogo::RenderInterface()
{
    mInterface.Render(zov::Vec2(0.0f, 0.0f), zov::Vec2(1.0f, 1.0f));
}

void QMRLogo::Update(uint32_t dt)
{
    if (mPhaseIndex >= kPhaseCount)
        return;
    // The square is recomputed every frame, so it follows changes to the viewport or back buffer.
    const float sx = PixelScaleX(), sy = PixelScaleY();
    const float hw = static_cast<float>(zov::Viewport::Instance()->GetWidth()) * 0.5f;
    const float hh = static_cast<float>(zov::Viewport::Instance()->GetHeight()) * 0.5f;

    mPhaseTime += dt;
    mTotalTime += dt;

    mCentreX = hw * sx;
    mCentreY = hh * sy;
    // The side is measured in viewport units and truncated before scaling. An 800-unit viewport
    // gives a side of 360, which becomes 720 pixels on a 1600-pixel buffer.
    const float side = std::trunc(hw * 0.9f);
    mWidth = side * sx;
    mHeight = side * sy;

    // One phase a frame at most, however long the frame.
    if (mPhaseTime > mPhases[mPhaseIndex].length) {
        mPhaseTime -= mPhases[mPhaseIndex].length;
        ++mPhaseIndex;
        LogPhase();
        // Asked again: the first ask may have come before the resources pack was open.
        if (mPhaseIndex == 4)
            mPublisherLogo = zov::g_shaderCache.Get(kPublisherLogo);
    }

    // While shrinking, the logo moves by +step and both progress controls by -step. At a frame
    // time of 16 ticks that is 0.16 units per frame, and 300 units over the whole 30000-tick
    // phase.
    if (mPhaseIndex == 3) {
        const float step = static_cast<float>(dt) * kSlideSpeed;
        MoveControl(mLogoControl, step);
        MoveControl(mProgressControl, -step);
        MoveControl(mProgressBackControl, -step);
    }
}

void QMRLogo::MoveControl(const boost::shared_ptr<zov::UIObject>& control, float dy)
{
    // A control that was never found is skipped.
    if (control)
        control->SetY(control->GetY() + dy);
}

bool QMRLogo::CanLeave(const int&)
{
    // Once the publisher phase has ended, the state manager may switch screens.
    if (mPhaseIndex >= kPhaseCount)
        return true;
    // A request made during the pause, grow or full phase jumps straight into the shrink from time
    // 0. During the shrink and publisher phases the request just waits.
    if (mPhaseIndex < 3) {
        mPhaseIndex = 3;
        mPhaseTime = 0;
        LogPhase();
    }
    return false;
}

// With the time since Enter, so that a run's log tells how long each part of
// the logo lasted, and a captured frame can be matched to its phase.
void QMRLogo::LogPhase() const
{
    zov::LogInfo("QMRLogo: phase %u after %u ticks", mPhaseIndex, mTotalTime);
}

void QMRLogo::DrawGrowPhase(float progress)
{
    // Progress 0 to 1 maps to a quarter turn, so the scale follows a sine from 0 to 1; halfway it
    // is about 0.707.
    DrawBackgroundPhase(Sin16(16384.0f * progress));
}

void QMRLogo::DrawFullPhase(float)
{
    DrawBackgroundPhase(1.0f);
}

void QMRLogo::DrawShrinkPhase(float progress)
{
    // The grow curve is mirrored, so the scale falls from 1 to 0 as the phase ends.
    DrawBackgroundPhase(Sin16(16384.0f * (1.0f - progress)));
}

void QMRLogo::DrawBackgroundPhase(float f)
{
    // The background is pushed first. The figures and the mask follow, so the mask lies over both.
    PushSprite(mCentreX, mCentreY, mWidth * f, mHeight * f, 0, kWhite, mBackground,
               boost::shared_ptr<zov::ShaderConsts>());
    DrawFigures();
    DrawMask(f);
}

void QMRLogo::DrawFigures()
{
    for (uint32_t k = 0; k < kFigureCount; ++k) {
        // Figures are 16666 ticks apart, and nine of them span 149994 of the 150000-tick course,
        // so they are spread almost evenly.
        const uint32_t time = mTotalTime % kFigureCourse + k * kFigureSpacing;
        // Past 1 near the end of the course: the keys wrap round.
        const float t = static_cast<float>(time) / static_cast<float>(kFigureCourse);
        // The modulo wraps a time past the course end back to the start. At t = 0.5, key16 is
        // 32767 and key8 is 127.
        const uint16_t key16 = static_cast<uint16_t>(static_cast<uint32_t>(t * 65535.0f) % 65536u);
        const uint8_t key8 = static_cast<uint8_t>(static_cast<uint32_t>(t * 255.0f) % 256u);

        // Path keys stop at 65280, so any higher key holds the last position.
        const zov::Vec2 at = mPathTrack.GetValue(key16);
        const zov::Vec2 scale = mScaleTrack.GetValue(key8);
        // Pushed sprites take their animation frame at the push.
        mFigureConsts->mFloats[kFigureTime] = static_cast<float>(time) * 0.0001f;
        // The path value is scaled by half the square, so 1 would be the square's edge.
        PushSprite(mCentreX + at.x * mWidth * 0.5f, mCentreY + at.y * mHeight * 0.5f, mWidth * scale.x,
                   mHeight * scale.y, mAngleTrack.GetValue(key8), kWhite, mFigure, mFigureConsts);
    }
}

void QMRLogo::DrawMask(float f)
{
    const boost::shared_ptr<zov::ShaderConsts> none;
    // The inner mask follows the background's size. Four black bands fill from its edges out to
    // kMaskReach times the full square.
    const float innerW = mWidth * f, innerH = mHeight * f;
    PushSprite(mCentreX, mCentreY, innerW, innerH, 0, kWhite, mBackgroundMask, none);

    const float outerW = mWidth * kMaskReach, outerH = mHeight * kMaskReach;
    const float bandH = (outerH - innerH) * 0.5f; // above and below, the full outer width
    const float bandW = (outerW - innerW) * 0.5f; // left and right, between those
    // Each band is centred halfway through its thickness. With 720-pixel sides and f = 0.5, the
    // inner square is 360 and the outer 900; the bands are 270 thick and centred 315 from the
    // middle, so they span 180 to 450 with no gap.
    const float dy = (innerH + bandH) * 0.5f;
    const float dx = (innerW + bandW) * 0.5f;
    PushSprite(mCentreX, mCentreY - dy, outerW, bandH, 0, kWhite, mBlackMask, none);
    PushSprite(mCentreX, mCentreY + dy, outerW, bandH, 0, kWhite, mBlackMask, none);
    PushSprite(mCentreX - dx, mCentreY, bandW, innerH, 0, kWhite, mBlackMask, none);
    PushSprite(mCentreX + dx, mCentreY, bandW, innerH, 0, kWhite, mBlackMask, none);
}

void QMRLogo::DrawPublisherPhase(float progress)
{
    // Without the control, nothing is drawn, but the phase still runs its full 50000 ticks.
    if (!mPublisherControl)
        return;
    // The control's interface size is doubled, then converted to pixels.
    const float width = 2.0f * mPublisherControl->GetWidth() * PixelScaleX();
    const float height = 2.0f * mPublisherControl->GetHeight() * PixelScaleY();

    boost::shared_ptr<zov::Shader> shader = mPublisherLogo;
    float level;
    if (HasTexture(mPublisherLogo2)) {
        // Two logos of 2.5 s each; both are black at the change.
        level = std::fabs(Sin16(65536.0f * progress));
        if (progress >= 0.5f)
            shader = mPublisherLogo2;
    } else {
        // Half a turn: the level rises from black to full at the midpoint, then fades back.
        level = Sin16(32768.0f * progress);
    }
    // The level is clamped to a grey from 0 to 255 with full alpha. A level of 0.5 gives 127,
    // which is 0xFF7F7F7F.
    const uint32_t g = static_cast<uint32_t>(std::min(std::max(static_cast<int32_t>(level * 255.0f), 0), 255));
    PushSprite(mCentreX, mCentreY, width, height, 0, zov::ARGB(0xFF000000u | g << 16 | g << 8 | g), shader,
               boost::shared_ptr<zov::ShaderConsts>());
}
