/*
 * Wraps one particle system, loaded from a file named at Init, then placed, scaled and tinted by
 * SetParams, with positions converted from screen pixels to interface units. Stop ends emission,
 * Render draws with the tint, and Update reports the end once no particle is alive.
 */
#include "game/effects/FX_ParticleSystem.h"

#include "game/effects/EffectMath.h"
#include "game/effects/EffectParticles.h"

#include "engine/core/Log.h"
#include "engine/core/SaveIArchive.h"
#include "engine/core/SaveOArchive.h"
#include "engine/core/Vec3.h"

#include <string>

BOOST_CLASS_EXPORT_IMPLEMENT(FX_ParticleSystem)

namespace {

// Screen pixels to interface units, depth kept.
zov::Vec3 FromPixels(const zov::Vec3& p)
{
    return zov::Vec3(p.x / effect_math::ScaleX(), p.y / effect_math::ScaleY(), p.z);
}

} // namespace

FX_ParticleSystem::FX_ParticleSystem() : mPostInterface(false), mColor(0xFFFFFFFFu)
{
}

void FX_ParticleSystem::Init(const EffectParams& params)
{
    // Keys made once and the file name read in place: bursts come by the
    // hundred in a frame.
    static const std::string kFile("ps_file");
    const std::string* file = FindEffectParam<std::string>(params, kFile);
    // Without a file nothing is loaded, and the system stays as it was constructed.
    if (!file) {
        zov::LogError("FX_ParticleSystem: no \"ps_file\" given");
        return;
    }
    (void)effect_particles::Load(mPS, *file);
}

void FX_ParticleSystem::SetParams(const EffectParams& params)
{
    static const std::string kEmitterPosition("emitter_position");
    static const std::string kModelPosition("model_position");
    static const std::string kPostInterface("post_interface_render");
    static const std::string kScaler("scaler");
    static const std::string kColor("color");
    zov::Vec3 position;
    // The emitter position and the model position are set separately: either, both or neither may
    // be given.
    if (ReadEffectParam(params, kEmitterPosition, position))
        effect_particles::SetEmitter(mPS, FromPixels(position));
    if (ReadEffectParam(params, kModelPosition, position))
        mPS.SetPosition(FromPixels(position));
    // An absent key leaves the pass unchanged, and the same holds for the tint below.
    ReadEffectParam(params, kPostInterface, mPostInterface);
    float scaler = 0.0f;
    if (ReadEffectParam(params, kScaler, scaler)) {
        // The scaler is both stored and applied as a uniform scale on all three axes.
        mPS.mScaler = scaler;
        mPS.SetScale(zov::Vec3(scaler, scaler, scaler));
    }
    ReadEffectParam(params, kColor, mColor);
}

void FX_ParticleSystem::Stop()
{
    mPS.mStopEmission = true;
}

void FX_ParticleSystem::Render()
{
    mPS.Render(mColor);
}

bool FX_ParticleSystem::Update(uint32_t dt)
{
    mPS.Update(static_cast<int32_t>(dt));
    return mPS.mAliveCount == 0;
}
