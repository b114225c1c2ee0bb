// Particle systems against plain sprites on SDL's offscreen driver (Mesa's
// software renderer): ten 2D systems of 500 particles, each simulated one
// step and drawn every frame, beside a frame of the same 5000 sprites pushed
// straight through zov::DrawTools, same shader, same size. Both frames end
// with the flush, the present and glFinish.
//
// BM_ParticlesBesideSprites runs the two frames in turn and reports their
// wall times and "added", the particle frame over the sprite frame minus 1
// (the goal: under 0.30). BM_ParticleCpuBesideSprites does the same for the
// CPU work alone, the update and the pushes, without drawing.
#include "engine/core/Application.h"
#include "engine/core/Cmd.h"
#include "engine/core/EngineVars.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Var.h"
#include "engine/media/DrawTools.h"
#include "engine/media/ParticleSystem.h"
#include "engine/media/Render.h"
#include "engine/media/Shader.h"
#include "engine/media/Viewport.h"

#include "platform/gl/GLApi.h"
#include "platform/host/Platform.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const int kSystems = 10;
const int kParticles = 500;
const float kSize = 16.0f;
const int32_t kStep = 250;

// A 32 x 32 soft disc as a TGA.
std::string GlowTga()
{
    const int n = 32;
    std::string out(18, '\0');
    out[2] = 2;
    out[12] = n;
    out[14] = n;
    out[16] = 32;
    out[17] = 0x28;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
            const float d = std::fmin(1.0f, std::sqrt(dx * dx + dy * dy));
            out += "\xff\xff\xff";
            out += static_cast<char>(255.0f * (1 - d) * (1 - d));
        }
    return out;
}

// A sub-system as a game effect has one: continuous emission, random motion,
// three-key envelopes.
zov::ParticleSubSystem Emitter(const boost::shared_ptr<zov::Shader>& shader)
{
    zov::ParticleSubSystem s;
    s.shader = shader;
    s.max_particles = kParticles;
    s.lifetime = 20000;
    s.life_variation = 5000;
    s.starttime_variation = 0.0f;
    s.volume = zov::Vec3(40, 40, 0);
    s.velocity_dir = zov::Vec3(0, -1, 0);
    s.velocity = 60;
    s.velocity_variation = 30;
    s.emissionrange = -32768;
    s.accelerate_dir = zov::Vec3(0, 1, 0);
    s.acceleration = 20;
    s.motionrand = 30;
    s.size = kSize;
    s.spin = 8000;
    s.spin_variation = 4000;
    for (zov::Envelope<float>* e : {&s.size_envelope, &s.velocity_envelope, &s.acceleration_envelope,
                                    &s.spin_envelope, &s.motionrand_envelope}) {
        e->AddKey(0, 0.5f);
        e->AddKey(60, 1.0f);
        e->AddKey(255, 0.8f);
    }
    s.colors_envelope.AddKey(0, zov::ARGB(0x80FFFFC0u));
    s.colors_envelope.AddKey(80, zov::ARGB(0xFFFFC060u));
    s.colors_envelope.AddKey(255, zov::ARGB(0x40FF4020u));
    return s;
}

struct Scene {
    bool ready = false;
    zov::Render* render = nullptr;
    boost::shared_ptr<zov::Shader> shader;
    std::vector<std::unique_ptr<zov::ParticleSystem>> systems;
    std::vector<zov::Vec3> sprites; // the plain frame's centres
    plat::gl::Api gl;

    Scene()
    {
        render = zov::Render::Instance();
        // The drawing benchmarks of this program may have started the engine already.
        if (!render->GetDevice() && !StartEngine())
            return;
        std::ofstream("particle_glow.tga", std::ios::binary) << GlowTga();
        std::ofstream("particle_glow.shader")
            << "shader { effect 2d_alpha_sprite_add map DiffuseTex particle_glow.tga }";
        shader = zov::g_shaderCache.Get("particle_glow.shader");
        if (!shader || render->SetVideoMode(false, 800, 600, nullptr, nullptr) < 0)
            return;
        render->SetVertexShader(zov::DrawTools::kSpriteFvf);
        render->SetRenderState(zov::RS_ZENABLE, 0);
        render->SetRenderState(zov::RS_ZWRITEENABLE, 0);
        render->SetRenderState(zov::RS_CULLMODE, D3DCULL_NONE);
        zov::Viewport::Instance()->SetSize(800, 600);

        const zov::ParticleSubSystem emitter = Emitter(shader);
        plat::srand(5);
        for (int i = 0; i < kSystems; ++i) {
            systems.emplace_back(new zov::ParticleSystem);
            zov::ParticleSystem& system = *systems.back();
            const std::string settings = "particle_system { is_2d 1 }";
            if (zov::Failed(system.LoadFromMemory(settings.data(), static_cast<uint32_t>(settings.size()))))
                return;
            system.AddSubSystem(emitter);
            system.mEmitterTransformation.m[3][0] = 80.0f + 160.0f * (i % 5);
            system.mEmitterTransformation.m[3][1] = 180.0f + 260.0f * (i / 5);
            // Past the first lifetime: every slot alive, as in play.
            for (int k = 0; k < 100; ++k)
                system.Update(kStep);
            render->BeginFrame();
            system.Render(zov::ARGB(0xFFFFFFFFu)); // seen: no throttling
            render->EndFrame();
            // The plain frame draws the same spots (the emitter placed them).
            for (const zov::Particle& p : system.GetParticles())
                sprites.push_back(p.position);
        }
        render->BeginFrame();
        render->EndFrame();
        std::string missing;
        ready = gl.Load(missing);
    }

    bool StartEngine()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        char folder[] = "/tmp/zov_particles_XXXXXX";
        if (!mkdtemp(folder) || chdir(folder) != 0)
            return false;
        std::filesystem::create_directory_symlink(std::filesystem::path(ZOV_GAME_DIR) / "fx", "fx");
        plat::SetWindowBackend(plat::WindowBackend::Sdl);
        zov::Cmd::Instance();
        zov::r_maxsprites->SetValue("8192");
        if (zov::Failed(zov::GetApplication()->Init(nullptr, "", "ParticleBenchmark", "bench")))
            return false;
        if (zov::Failed(render->Init()))
            return false;
        zov::FileSystem::Instance()->AddSearchPath("fx\\dx8\\", zov::FileSystem::kLowPriority);
        return true;
    }

    void ParticleWork()
    {
        for (const std::unique_ptr<zov::ParticleSystem>& system : systems) {
            system->Update(kStep);
            system->Render(zov::ARGB(0xFFFFFFFFu));
        }
    }

    void SpriteWork()
    {
        zov::DrawTools& tools = render->GetDrawTools();
        const boost::shared_ptr<zov::ShaderConsts> none;
        for (const zov::Vec3& p : sprites)
            tools.PushDraw2DSprite(p.x, p.y, kSize, kSize, 0, zov::ARGB(0xFFFFC060u), shader, none, 0.0f, 0.0f,
                                   1.0f, 1.0f, 0.0f, 1.0f, true);
    }

    template <class Work>
    double Frame(Work work)
    {
        const auto start = std::chrono::steady_clock::now();
        render->BeginFrame();
        work();
        render->EndFrame();
        gl.Finish();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    // The work alone is timed; the frame around it is not.
    template <class Work>
    double PushOnly(Work work)
    {
        render->BeginFrame();
        const auto start = std::chrono::steady_clock::now();
        work();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        render->EndFrame();
        gl.Finish();
        return seconds;
    }
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

void Report(benchmark::State& state, double particles, double sprites, int64_t n)
{
    state.counters["particle_ms"] = particles / n * 1e3;
    state.counters["sprite_ms"] = sprites / n * 1e3;
    state.counters["added"] = particles / sprites - 1.0;
}

void BM_ParticlesBesideSprites(benchmark::State& state)
{
    Scene& scene = TheScene();
    if (!scene.ready) {
        state.SkipWithError("no OpenGL device or content (see the log)");
        return;
    }
    double particles = 0, sprites = 0;
    int64_t n = 0;
    for (auto _ : state) {
        particles += scene.Frame([&] { scene.ParticleWork(); });
        sprites += scene.Frame([&] { scene.SpriteWork(); });
        ++n;
    }
    Report(state, particles, sprites, n);
}
BENCHMARK(BM_ParticlesBesideSprites)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ParticleCpuBesideSprites(benchmark::State& state)
{
    Scene& scene = TheScene();
    if (!scene.ready) {
        state.SkipWithError("no OpenGL device or content (see the log)");
        return;
    }
    double particles = 0, sprites = 0;
    int64_t n = 0;
    for (auto _ : state) {
        particles += scene.PushOnly([&] { scene.ParticleWork(); });
        sprites += scene.PushOnly([&] { scene.SpriteWork(); });
        ++n;
    }
    Report(state, particles, sprites, n);
}
BENCHMARK(BM_ParticleCpuBesideSprites)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
