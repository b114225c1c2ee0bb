// A screen for the effect tests without a drawing device: a back buffer of
// a chosen size over the viewport, the batched drawing's arrays to read
// what an effect queues, and a scratch folder in front of the search paths
// for particle files made to measure. Everything is put back afterwards.
#pragma once

#include "support/FileTestUtil.h"
#include "support/SavedState.h"

#include "engine/core/Caches.h"
#include "engine/core/EngineVars.h"
#include "engine/core/Var.h"
#include "engine/core/FileSystem.h"
#include "engine/media/DrawTools.h"
#include "engine/media/ParticleSystem.h"
#include "engine/media/Render.h"
#include "engine/media/Viewport.h"

#include <string>
#include <vector>

namespace test {

// One queued screen quad: centre, full size, colour and texture window.
struct QueuedSprite {
    float x, y, width, height;
    uint32_t color;
    float u0, v0, u1, v1;

    uint32_t Alpha() const { return color >> 24; }
};

class EffectScreenTest : public RestoringTest {
protected:
    void SetUp() override
    {
        mScratch = zov::ParticleSystem::Scratch();
        UseScreen(1024, 768, 800, 600);
    }

    void TearDown() override
    {
        // Back to arrays of nothing, as the drawing is before its first Init
        // (the variables are put back by the base after this).
        zov::DrawTools& tools = zov::Render::Instance()->GetDrawTools();
        tools.Release();
        for (zov::Var* v : {zov::r_maxsprites, zov::r_maxtris, zov::r_maxlines})
            v->SetValue("0");
        tools.Init();
        tools.Release();
        zov::Caches::Instance()->ClearAll();
        D3DPRESENT_PARAMETERS& pp = zov::Render::Instance()->GetPresentParams();
        pp.BackBufferWidth = mOldBackWidth;
        pp.BackBufferHeight = mOldBackHeight;
        zov::Viewport::Instance()->SetSize(mOldWidth, mOldHeight);
        zov::ParticleSystem::Scratch() = mScratch;
    }

    // A back buffer of bw x bh pixels showing a viewport of vw x vh units.
    void UseScreen(unsigned bw, unsigned bh, unsigned vw, unsigned vh)
    {
        D3DPRESENT_PARAMETERS& pp = zov::Render::Instance()->GetPresentParams();
        if (!mScreenSaved) {
            mOldBackWidth = pp.BackBufferWidth;
            mOldBackHeight = pp.BackBufferHeight;
            mOldWidth = zov::Viewport::Instance()->GetWidth();
            mOldHeight = zov::Viewport::Instance()->GetHeight();
            mScreenSaved = true;
            // Arrays only: without a device the buffers stay empty and nothing is drawn.
            zov::Render::Instance()->GetDrawTools().Init();
        }
        pp.BackBufferWidth = bw;
        pp.BackBufferHeight = bh;
        zov::Viewport::Instance()->SetSize(vw, vh);
    }

    // Puts a file where the game's resources would be found, in front of them.
    void WriteResource(const std::string& relative, const std::string& text)
    {
        if (!mMounted) {
            zov::FileSystem::Instance()->AddSearchPath(mFolder.Prefix(), zov::FileSystem::kHighPriority);
            mMounted = true;
        }
        mFolder.Write(relative, text);
    }

    std::vector<QueuedSprite> Sprites() const
    {
        const zov::DrawTools& tools = zov::Render::Instance()->GetDrawTools();
        std::vector<QueuedSprite> out;
        const zov::DrawTools::SpriteVertex* v = tools.GetSpriteVertices();
        for (int32_t i = 0; i + 3 < tools.GetSpriteVertexCount(); i += 4) {
            const zov::DrawTools::SpriteVertex& a = v[i];
            const zov::DrawTools::SpriteVertex& d = v[i + 3];
            out.push_back({(a.x + d.x) * 0.5f, (a.y + d.y) * 0.5f, d.x - a.x, d.y - a.y, a.color, a.u, a.v, d.u,
                           d.v});
        }
        return out;
    }

    void ClearSprites()
    {
        zov::DrawTools& tools = zov::Render::Instance()->GetDrawTools();
        tools.Release();
        tools.Init();
    }

private:
    // Particle files inherit the values of the files read before them.
    zov::ParticleSubSystem mScratch;
    ScratchFolder mFolder{"effects"};
    bool mMounted = false;
    bool mScreenSaved = false;
    unsigned mOldBackWidth = 0, mOldBackHeight = 0, mOldWidth = 0, mOldHeight = 0;
};

// A particle file whose one emitter has n slots, all born in the first
// update, living lifetime ticks each; spawn adds to the sub-system's settings.
inline std::string StillParticles(int n, int lifetime, const std::string& spawn)
{
    return "particle_system { is_2d 1 update_period 50\n"
           " subsystem { max_particles " +
           std::to_string(n) + spawn + " lifetime " + std::to_string(lifetime) +
           " life_variation 0 starttime_variation 0\n"
           "  volume 0 0 0 velocity 0 velocity_variation 0 acceleration 0 accelerate_variation 0\n"
           "  motionrand 0 motionrand_variation 0 size 8 size_variation 0 } }\n";
}

// n particles kept alive, renewed until stopped.
inline std::string SteadyParticles(int n, int lifetime)
{
    return StillParticles(n, lifetime, "");
}

// The same, each slot living once.
inline std::string BurstParticles(int n, int lifetime)
{
    return StillParticles(n, lifetime, " spawn_count 1");
}

} // namespace test
