// The finale's burning ring: twelve points drift outwards from the centre,
// a closed smooth curve runs through them, and five layers of particle
// emitters burn along it until the whole curve has left the screen.
#include "game/process/GameProcess.h"

#include "game/effects/Effect.h"
#include "game/effects/EffectsManager.h"
#include "game/player/CurrentProfile.h"
#include "game/process/HudGeometry.h"

#include "engine/core/LuaCall.h"
#include "engine/core/Math.h"
#include "engine/core/Vec3.h"
#include "engine/media/Audio.h"
#include "engine/media/Viewport.h"
#include "platform/d3d8/D3DX8.h"
#include "platform/host/Platform.h"

#include <cmath>
#include <string>

namespace {

// UpdateFinale plays the gate sample in the one frame whose interval from the previous time to the
// current one crosses this time, so the sample sounds once however long the frames are.
constexpr uint32_t kGateSampleTime = 5000;
// Until the state time passes this, the burn points stay at the centre and nothing burns;
// RenderFinale waits for the same time before drawing the ring.
constexpr uint32_t kRingStartTime = 20000;
// OnGameComplete is called once, in the frame that crosses this long after mBurnDoneTime.
constexpr uint32_t kGameCompleteDelay = 75000;
constexpr int32_t kBurnDirectionStep = 5461;
// mBurnEmitters holds kBurnLayers lists per curve step, at index kBurnLayers * step + layer, so
// the lists of one step sit next to each other.
constexpr int kBurnLayers = 5;
// Each segment between neighbouring points is sampled at k / 4 for k = 0 to 4, five samples; the
// fifth equals the next segment's first.
constexpr int kQuarters = 4;
// BurnAlongCurve counts the steps whose starting sample is off screen, so reaching this count
// means every step start has left the screen.
constexpr int kBurnSamples = GameProcess::kBurnPoints * kQuarters;
// Emitters stand at most this far apart along a step.
constexpr float kEmitterSpacing = 8.0f;
// Neighbours closer than this share their emitters' places: none burn.
constexpr float kLongSegment = 2.0f;
// Tangent scales this length down by the point's distance from the viewport's middle lines.
constexpr float kTangentLength = 300.0f;

// Only read when an emitter is created, as its ps_file; the entry at kBurnLayers - 1 is the layer
// BurnParams moves as a whole system.
const char* const kBurnFiles[kBurnLayers] = {
    "resources\\effects\\fx_final_burn0.ps", "resources\\effects\\fx_final_burn1.ps",
    "resources\\effects\\fx_final_burn2.ps", "resources\\effects\\fx_final_burn3.ps",
    "resources\\effects\\fx_final_burn4.ps",
};

struct ViewportSize {
    float w, h;
};

ViewportSize CurrentViewport()
{
    const zov::Viewport* viewport = zov::Viewport::Instance();
    return ViewportSize{static_cast<float>(viewport->GetWidth()), static_cast<float>(viewport->GetHeight())};
}

// Edges count as inside, since every comparison is strict.
bool IsOutside(const zov::Vec2& p, const ViewportSize& size)
{
    return p.x < 0.0f || p.x > size.w || p.y < 0.0f || p.y > size.h;
}

float RandomUnit()
{
    return static_cast<float>(plat::rand()) / 32767.0f;
}

// The velocity turned a quarter turn; each part shrinks near the middle line across it.
D3DXVECTOR2 Tangent(const GameProcess::BurnPoint& point, const ViewportSize& size)
{
    const zov::Vec2 u = point.mVelocity.GetNormalized();
    // The x part shrinks with the y position and the y part with the x position: a point at y = h
    // / 2 gets no x part at all, while at y = 0 or y = h the x part has the full length of 300.
    const D3DXVECTOR2 t = {-u.y * kTangentLength * std::fabs(1.0f - point.mPosition.y / (size.h / 2.0f)),
                           u.x * kTangentLength * std::fabs(1.0f - point.mPosition.x / (size.w / 2.0f))};
    return t;
}

// The burn layers' parameters at a point in viewport units: the glow layer
// moves its whole system, the others only their emitter.
EffectParams BurnParams(int layer, const zov::Vec2& point)
{
    // The particle systems take pixel positions, and the curve is kept in viewport units.
    const zov::Vec2 pixels = hud::ToPixels(point);
    const zov::Vec3 at(pixels.x, pixels.y, 0.0f);
    const zov::Vec3 origin(0.0f, 0.0f, 0.0f);
    EffectParams params;
    params["post_interface_render"] = true;
    params["emitter_position"] = layer == kBurnLayers - 1 ? origin : at;
    params["model_position"] = layer == kBurnLayers - 1 ? at : origin;
    return params;
}

} // namespace

void GameProcess::UpdateFinale(uint32_t dt)
{
    const uint32_t t = mStateTime;
    // Clamped so that a first frame with dt larger than the state time gives 0, not a wrapped
    // value.
    const uint32_t before = t >= dt ? t - dt : 0;
    if (before <= kGateSampleTime && kGateSampleTime < t)
        (void)zov::Audio::Instance()->PlaySample(mGateOpenSample, 1);

    // Once mBurnDone is set, the points freeze and no emitter is touched again here.
    if (t > kRingStartTime && !mBurnDone) {
        // True when a multiple of 10000 is crossed: before 19990 and t 20010 give 1 and 2, so
        // every point draws a new speed.
        MoveBurnPoints(dt, t / 10000 != before / 10000);
        zov::Vec2 curve[kBurnPoints][5];
        // The curve is rebuilt each frame from the points, and RenderFinale builds it again the
        // same way for drawing.
        BuildBurnCurve(curve);
        if (BurnAlongCurve(curve, dt) >= kBurnSamples) {
            mBurnDone = true;
            mBurnDoneTime = t;
            // The emitters are handed over in the same frame the flag is set, so this runs once.
            HandOverBurnEmitters();
        }
    }

    // mBurnDoneTime is 0 until the ring is done, and the mBurnDone test keeps that value from
    // firing the call early.
    const uint32_t completeAt = mBurnDoneTime + kGameCompleteDelay;
    if (mBurnDone && before <= completeAt && completeAt < t)
        (void)zov::CallLua("OnGameComplete", static_cast<int>(CurrentGameMode()));
}

void GameProcess::MoveBurnPoints(uint32_t dt, bool newSecond)
{
    // A frame of 100 gives a step of 0.0075, so a velocity of 10 plus a jitter of 20 moves a point
    // 0.225 units.
    const float step = static_cast<float>(dt) * 0.000075f;
    const zov::Math* math = zov::Math::Instance();
    for (int i = 0; i < kBurnPoints; ++i) {
        BurnPoint& point = mBurnPoints[i];
        const int32_t angle = i * kBurnDirectionStep;
        const zov::Vec2 direction(math->Cos(angle), math->Sin(angle));
        // The jitter pushes along the point's fixed start direction, not its current velocity.
        const float jitter = RandomUnit() * 25.0f;
        point.mPosition += (point.mVelocity + direction * jitter) * step;
        // Only the speed is redrawn, with the same formula StartFinale uses; the direction stays.
        if (newSecond)
            point.mVelocity = point.mVelocity.GetNormalized() * (RandomUnit() * 25.5f + 0.6f);
    }
}

void GameProcess::BuildBurnCurve(zov::Vec2 curve[kBurnPoints][5]) const
{
    const ViewportSize size = CurrentViewport();
    for (int i = 0; i < kBurnPoints; ++i) {
        const BurnPoint& from = mBurnPoints[i];
        // The last point joins the first, which closes the curve.
        const BurnPoint& to = mBurnPoints[(i + 1) % kBurnPoints];
        const D3DXVECTOR2 p0 = {from.mPosition.x, from.mPosition.y};
        const D3DXVECTOR2 p1 = {to.mPosition.x, to.mPosition.y};
        const D3DXVECTOR2 t0 = Tangent(from, size);
        const D3DXVECTOR2 t1 = Tangent(to, size);
        for (int k = 0; k <= kQuarters; ++k) {
            D3DXVECTOR2 c;
            // k = 0 gives p0 and k = 4 gives p1, so neighbouring segments meet exactly.
            D3DXVec2Hermite(&c, &p0, &t0, &p1, &t1, static_cast<float>(k) / 4.0f);
            curve[i][k] = zov::Vec2(c.x, c.y);
        }
    }
}

int GameProcess::BurnAlongCurve(const zov::Vec2 curve[kBurnPoints][5], uint32_t dt)
{
    const ViewportSize size = CurrentViewport();
    int outside = 0;
    for (int i = 0; i < kBurnPoints; ++i) {
        // Segments whose ends lie within kLongSegment of each other burn nothing, but their
        // samples are still counted below.
        const bool isLong = (curve[i][0] - curve[i][kQuarters]).Length() > kLongSegment;
        for (int k = 0; k < kQuarters; ++k) {
            const zov::Vec2 q = curve[i][k];
            const int s = kQuarters * i + k;
            // Counted before the length test, so short segments still count towards the end of the
            // ring.
            if (IsOutside(q, size))
                ++outside;
            if (!isLong)
                continue;
            const zov::Vec2 piece = curve[i][k + 1] - q;
            // A piece of length 20 gives 1 + 2 = 3 emitters, at 0, 1/3 and 2/3 of it; its far end
            // belongs to the next step.
            const int n = 1 + static_cast<int>(piece.Length() / kEmitterSpacing);
            // The lists of one step grow together, so the first layer's length stands for all of
            // them.
            const int m = static_cast<int>(mBurnEmitters[kBurnLayers * s].size());
            for (int e = 0; e < n; ++e) {
                const zov::Vec2 p = q + piece * static_cast<float>(e) / static_cast<float>(n);
                const bool out = IsOutside(p, size);
                if (e < m) {
                    for (int layer = 0; layer < kBurnLayers; ++layer) {
                        // An entry left empty (effects off) keeps the layers in step.
                        const boost::shared_ptr<Effect>& emitter = mBurnEmitters[kBurnLayers * s + layer][e];
                        if (!emitter)
                            continue;
                        // An emitter that has left the screen is stopped but still moved and
                        // updated, so its particles keep living.
                        if (out)
                            emitter->Stop();
                        emitter->SetParams(BurnParams(layer, p));
                        (void)emitter->Update(dt);
                    }
                } else if (!out) {
                    for (int layer = 0; layer < kBurnLayers; ++layer) {
                        const boost::shared_ptr<Effect> emitter =
                            EffectsManager::Instance()->Create("fx_particle_system");
                        // Pushed even when Create gave nothing, so that every layer of a step
                        // keeps the same length.
                        mBurnEmitters[kBurnLayers * s + layer].push_back(emitter);
                        if (!emitter)
                            continue;
                        EffectParams params = BurnParams(layer, p);
                        params["ps_file"] = std::string(kBurnFiles[layer]);
                        emitter->Init(params);
                        emitter->SetParams(params);
                    }
                }
            }
        }
    }
    return outside;
}

// Each emitter goes to EffectsManager stopped, and the local pointers are reset; the lists keep
// their empty entries until StartFinale clears them.
void GameProcess::HandOverBurnEmitters()
{
    for (std::vector<boost::shared_ptr<Effect>>& list : mBurnEmitters)
        for (boost::shared_ptr<Effect>& emitter : list) {
            if (!emitter)
                continue;
            EffectsManager::Instance()->Add(emitter);
            emitter->Stop();
            emitter.reset();
        }
}
