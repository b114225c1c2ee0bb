#pragma once

#include "game/effects/FX_Stream.h"

#include "engine/media/ParticleSystem.h"

// The link between two linked eggs: a green stream with a particle system
// and a glow at each end, kept and moved by the field. "rotation_glow"
// makes it swell for a second. Stopped, it fades out and finishes once the
// particles of both ends have died.
class FX_Link : public FX_Stream {
public:
    FX_Link();

    void SetParams(const EffectParams& params) override;
    void Stop() override;
    void Render() override;
    bool Update(uint32_t dt) override;

    const zov::ParticleSystem& GetFirstSystem() const { return mFirstPS; }
    const zov::ParticleSystem& GetSecondSystem() const { return mSecondPS; }

private:
    zov::ParticleSystem mFirstPS;
    zov::ParticleSystem mSecondPS;
    boost::shared_ptr<zov::Shader> mGlowShader;
};
