// The batched drawing against a minimal hand-written GL loop, on the OpenGL
// device (SDL's offscreen driver, Mesa's software renderer): a frame of N
// textured, blended 32 x 32 sprites spread over 1, 8 or 64 textures.
//
// Engine: zov::DrawTools pushes in shader order (one shader per texture,
// effect 2d_alpha_sprite), flushed by zov::Render::EndFrame (upload, one
// draw per batch through the effect, present).
// Hand-written: its own window and context; the same quads rebuilt into a
// client vertex array every frame, one glDrawElements per texture, swap.
// Both end the frame with glFinish, so the times include the rasterising.
//
// BM_EngineOverHandGL runs the two frames alternately and reports both
// (engine_ms, gl_ms) and their ratio. To tell the batching from the device
// beneath it, the hand-written loop also runs the way the device draws
// (third argument 1): into an off-screen colour and depth target that is
// cleared whole and copied twice at present, with the texture stage set up
// as a general combiner (device_ms, device_ratio).
#include "engine/core/Application.h"
#include "engine/core/Cmd.h"
#include "engine/core/EngineVars.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Var.h"
#include "engine/media/DrawTools.h"
#include "engine/media/Render.h"
#include "engine/media/Shader.h"

#include "platform/gl/GLApi.h"
#include "platform/host/Platform.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const int kScreen = 512;
const int kSprite = 32;
const int kMaxTextures = 64;

// The texels of texture t: a soft disc in a colour of its own.
std::vector<uint32_t> Texels(int t)
{
    std::vector<uint32_t> texels(kSprite * kSprite);
    for (int y = 0; y < kSprite; ++y)
        for (int x = 0; x < kSprite; ++x) {
            const int dx = 2 * x - kSprite + 1, dy = 2 * y - kSprite + 1;
            const int d = dx * dx + dy * dy;
            const uint32_t alpha = d < kSprite * kSprite ? 255u - static_cast<uint32_t>(d * 200 / (kSprite * kSprite)) : 0u;
            const uint32_t r = (t * 97) & 0xFF, g = (t * 57 + 80) & 0xFF, b = (t * 31 + 160) & 0xFF;
            texels[y * kSprite + x] = (alpha << 24) | (r << 16) | (g << 8) | b;
        }
    return texels;
}

std::string Tga(const std::vector<uint32_t>& argb)
{
    std::string out(18, '\0');
    out[2] = 2;
    out[12] = kSprite;
    out[14] = kSprite;
    out[16] = 32;
    out[17] = 8 | 0x20;
    for (uint32_t c : argb)
        for (int i = 0; i < 4; ++i)
            out += static_cast<char>((c >> (8 * i)) & 0xFF);
    return out;
}

// Sprite i's centre: spread over the screen, the same in both loops.
void Position(int i, float& x, float& y)
{
    x = static_cast<float>(16 + (i * 37) % (kScreen - 32));
    y = static_cast<float>(16 + (i * 53 + i / 13) % (kScreen - 32));
}

// The texture (and shader) of sprite i of n when k are used: in order.
int TextureOf(int i, int n, int k)
{
    return static_cast<int>(static_cast<int64_t>(i) * k / n);
}

// The engine on its window, the scratch folder of textures and shaders.
struct Engine {
    bool ready = false;
    zov::Render* render = nullptr;
    boost::shared_ptr<zov::Shader> shaders[kMaxTextures];
    plat::gl::Api gl; // for glFinish on the engine's context

    Engine()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        // A scratch folder as the working folder: relative, lower-case names.
        char folder[] = "/tmp/zov_bench_XXXXXX";
        if (!mkdtemp(folder) || chdir(folder) != 0)
            return;
        std::filesystem::create_directory_symlink(std::filesystem::path(ZOV_GAME_DIR) / "fx", "fx");
        for (int t = 0; t < kMaxTextures; ++t) {
            char name[32];
            std::snprintf(name, sizeof(name), "tex%02d", t);
            std::ofstream(std::string(name) + ".tga", std::ios::binary) << Tga(Texels(t));
            std::ofstream(std::string(name) + ".shader")
                << "shader { effect 2d_alpha_sprite map DiffuseTex " << name << ".tga }";
        }
        plat::SetWindowBackend(plat::WindowBackend::Sdl);
        zov::Cmd::Instance(); // registers the engine's variables
        zov::r_maxsprites->SetValue("8192");
        zov::Application* app = zov::GetApplication();
        if (zov::Failed(app->Init(nullptr, "", "DrawToolsBenchmark", "bench")))
            return;
        render = zov::Render::Instance();
        if (zov::Failed(render->Init()) ||
            zov::Failed(render->SetVideoMode(false, kScreen, kScreen, nullptr, nullptr)))
            return;
        render->SetVertexShader(zov::DrawTools::kSpriteFvf);
        render->SetRenderState(zov::RS_ZENABLE, 0);
        render->SetRenderState(zov::RS_ZWRITEENABLE, 0);
        render->SetRenderState(zov::RS_CULLMODE, D3DCULL_NONE);
        zov::FileSystem::Instance()->AddSearchPath("fx\\dx8\\", zov::FileSystem::kLowPriority);
        for (int t = 0; t < kMaxTextures; ++t) {
            char name[32];
            std::snprintf(name, sizeof(name), "tex%02d.shader", t);
            shaders[t] = zov::g_shaderCache.Get(name);
            if (!shaders[t])
                return;
        }
        // One frame makes the engine's context current.
        render->BeginFrame();
        render->EndFrame();
        std::string missing;
        ready = gl.Load(missing);
    }

    void Frame(int n, int k)
    {
        zov::DrawTools& tools = render->GetDrawTools();
        const boost::shared_ptr<zov::ShaderConsts> none;
        render->BeginFrame();
        for (int i = 0; i < n; ++i) {
            float x, y;
            Position(i, x, y);
            tools.PushDraw2DSprite(x, y, kSprite, kSprite, 0, zov::ARGB(0xFFFFFFFF), shaders[TextureOf(i, n, k)],
                                   none, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, false);
        }
        render->EndFrame(); // leaves the engine's context current
        gl.Finish();
    }
};

Engine& TheEngine()
{
    static Engine engine;
    return engine;
}

// The minimal loop: fixed function, client arrays, one draw per texture.
struct HandGL {
    bool ready = false;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    plat::gl::Api gl;
    GLuint textures[kMaxTextures] = {};
    struct Vertex {
        float x, y;
        uint32_t color;
        float u, v;
    };
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
    GLuint backFbo = 0, frontFbo = 0;

    HandGL()
    {
        TheEngine(); // SDL and the engine first, so both run side by side
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
        window = SDL_CreateWindow("hand", 0, 0, kScreen, kScreen, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window)
            return;
        context = SDL_GL_CreateContext(window);
        if (!context || SDL_GL_MakeCurrent(window, context) != 0)
            return;
        std::string missing;
        if (!gl.Load(missing))
            return;
        SDL_GL_SetSwapInterval(0);
        gl.GenTextures(kMaxTextures, textures);
        for (int t = 0; t < kMaxTextures; ++t) {
            const std::vector<uint32_t> texels = Texels(t);
            gl.BindTexture(GL_TEXTURE_2D, textures[t]);
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSprite, kSprite, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
        }
        gl.Viewport(0, 0, kScreen, kScreen);
        gl.MatrixMode(GL_PROJECTION);
        gl.LoadIdentity();
        // Pixels, y downward.
        const float ortho[16] = {2.0f / kScreen, 0, 0, 0, 0, -2.0f / kScreen, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};
        gl.LoadMatrixf(ortho);
        gl.MatrixMode(GL_MODELVIEW);
        gl.LoadIdentity();
        gl.Disable(GL_DEPTH_TEST);
        gl.Disable(GL_CULL_FACE);
        gl.Enable(GL_BLEND);
        gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        gl.Enable(GL_ALPHA_TEST);
        gl.AlphaFunc(GL_GREATER, 5.0f / 255.0f);
        gl.Enable(GL_TEXTURE_2D);
        gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        gl.ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        gl.EnableClientState(GL_VERTEX_ARRAY);
        gl.EnableClientState(GL_COLOR_ARRAY);
        gl.EnableClientState(GL_TEXTURE_COORD_ARRAY);

        // The device's way: a back and a front target, depth beside the back.
        GLuint buffers[3];
        gl.GenRenderbuffers(3, buffers);
        gl.BindRenderbuffer(GL_RENDERBUFFER, buffers[0]);
        gl.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kScreen, kScreen);
        gl.BindRenderbuffer(GL_RENDERBUFFER, buffers[1]);
        gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kScreen, kScreen);
        gl.BindRenderbuffer(GL_RENDERBUFFER, buffers[2]);
        gl.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kScreen, kScreen);
        gl.GenFramebuffers(1, &backFbo);
        gl.GenFramebuffers(1, &frontFbo);
        gl.BindFramebuffer(GL_FRAMEBUFFER, frontFbo);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, buffers[2]);
        gl.BindFramebuffer(GL_FRAMEBUFFER, backFbo);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, buffers[0]);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, buffers[1]);
        gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        ready = true;
    }

    // The texture stage as plain modulate, or as a combiner doing the same.
    void SetCombiner(bool general)
    {
        if (!general) {
            gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
            return;
        }
        gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        gl.TexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
        gl.TexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_MODULATE);
        gl.TexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB, GL_TEXTURE);
        gl.TexEnvi(GL_TEXTURE_ENV, GL_SRC1_RGB, GL_PRIMARY_COLOR);
        gl.TexEnvi(GL_TEXTURE_ENV, GL_SRC0_ALPHA, GL_TEXTURE);
        gl.TexEnvi(GL_TEXTURE_ENV, GL_SRC1_ALPHA, GL_PRIMARY_COLOR);
    }

    void Frame(int n, int k, bool deviceWay = false)
    {
        SDL_GL_MakeCurrent(window, context);
        SetCombiner(deviceWay);
        gl.BindFramebuffer(GL_FRAMEBUFFER, deviceWay ? backFbo : 0);
        vertices.resize(static_cast<size_t>(n) * 4);
        if (indices.size() < static_cast<size_t>(n) * 6) {
            indices.resize(static_cast<size_t>(n) * 6);
            for (int q = 0; q < n; ++q) {
                const uint16_t base = static_cast<uint16_t>(4 * q);
                const uint16_t quad[6] = {base, uint16_t(base + 1), uint16_t(base + 2), uint16_t(base + 2),
                                          uint16_t(base + 1), uint16_t(base + 3)};
                std::copy(quad, quad + 6, &indices[static_cast<size_t>(q) * 6]);
            }
        }
        for (int i = 0; i < n; ++i) {
            float x, y;
            Position(i, x, y);
            const float l = x - kSprite / 2, r = x + kSprite / 2, t = y - kSprite / 2, b = y + kSprite / 2;
            Vertex* v = &vertices[static_cast<size_t>(i) * 4];
            v[0] = {l, t, 0xFFFFFFFF, 0, 0};
            v[1] = {r, t, 0xFFFFFFFF, 1, 0};
            v[2] = {l, b, 0xFFFFFFFF, 0, 1};
            v[3] = {r, b, 0xFFFFFFFF, 1, 1};
        }
        gl.Clear(deviceWay ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT);
        if (n > 0) {
            gl.VertexPointer(2, GL_FLOAT, sizeof(Vertex), &vertices[0].x);
            gl.ColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Vertex), &vertices[0].color);
            gl.TexCoordPointer(2, GL_FLOAT, sizeof(Vertex), &vertices[0].u);
        }
        for (int first = 0; first < n;) {
            const int t = TextureOf(first, n, k);
            int last = first;
            while (last < n && TextureOf(last, n, k) == t)
                ++last;
            gl.BindTexture(GL_TEXTURE_2D, textures[t]);
            gl.DrawElements(GL_TRIANGLES, (last - first) * 6, GL_UNSIGNED_SHORT, &indices[static_cast<size_t>(first) * 6]);
            first = last;
        }
        if (deviceWay) {
            gl.BindFramebuffer(GL_READ_FRAMEBUFFER, backFbo);
            gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, frontFbo);
            gl.BlitFramebuffer(0, 0, kScreen, kScreen, 0, 0, kScreen, kScreen, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            gl.BindFramebuffer(GL_READ_FRAMEBUFFER, frontFbo);
            gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            gl.BlitFramebuffer(0, 0, kScreen, kScreen, 0, 0, kScreen, kScreen, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        }
        SDL_GL_SwapWindow(window);
        gl.Finish();
    }
};

HandGL& TheHandGL()
{
    static HandGL hand;
    return hand;
}

void BM_DrawToolsFrame(benchmark::State& state)
{
    Engine& engine = TheEngine();
    if (!engine.ready) {
        state.SkipWithError("no OpenGL device or content (see zov.log)");
        return;
    }
    const int n = static_cast<int>(state.range(0)), k = static_cast<int>(state.range(1));
    for (auto _ : state)
        engine.Frame(n, k);
    state.counters["sprites/s"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_HandWrittenGLFrame(benchmark::State& state)
{
    HandGL& hand = TheHandGL();
    if (!hand.ready) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    const int n = static_cast<int>(state.range(0)), k = static_cast<int>(state.range(1));
    const bool deviceWay = state.range(2) != 0;
    for (auto _ : state)
        hand.Frame(n, k, deviceWay);
    state.counters["sprites/s"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate);
}

// Both frames in turn, so that both see the same machine load.
void BM_EngineOverHandGL(benchmark::State& state)
{
    Engine& engine = TheEngine();
    HandGL& hand = TheHandGL();
    if (!engine.ready || !hand.ready) {
        state.SkipWithError("no OpenGL device or content");
        return;
    }
    const int n = static_cast<int>(state.range(0)), k = static_cast<int>(state.range(1));
    typedef std::chrono::steady_clock Clock;
    double engineSeconds = 0.0, glSeconds = 0.0, deviceSeconds = 0.0;
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        engine.Frame(n, k);
        const Clock::time_point t1 = Clock::now();
        hand.Frame(n, k);
        const Clock::time_point t2 = Clock::now();
        hand.Frame(n, k, true);
        const Clock::time_point t3 = Clock::now();
        engineSeconds += std::chrono::duration<double>(t1 - t0).count();
        glSeconds += std::chrono::duration<double>(t2 - t1).count();
        deviceSeconds += std::chrono::duration<double>(t3 - t2).count();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["engine_ms"] = engineSeconds / frames * 1e3;
    state.counters["gl_ms"] = glSeconds / frames * 1e3;
    state.counters["ratio"] = glSeconds > 0.0 ? engineSeconds / glSeconds : 0.0;
    state.counters["device_ms"] = deviceSeconds / frames * 1e3;
    state.counters["device_ratio"] = deviceSeconds > 0.0 ? engineSeconds / deviceSeconds : 0.0;
}

void Sizes(benchmark::internal::Benchmark* b)
{
    for (int n : {1000, 4000})
        for (int k : {1, 8, 64})
            b->Args({n, k});
    b->Args({0, 1});
    b->Unit(benchmark::kMillisecond);
}

void HandSizes(benchmark::internal::Benchmark* b)
{
    for (int deviceWay : {0, 1}) {
        for (int n : {1000, 4000})
            for (int k : {1, 8, 64})
                b->Args({n, k, deviceWay});
        b->Args({0, 1, deviceWay});
    }
    b->Unit(benchmark::kMillisecond);
}

void PairSizes(benchmark::internal::Benchmark* b)
{
    for (int n : {1000, 4000})
        for (int k : {1, 8, 64})
            b->Args({n, k});
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_DrawToolsFrame)->Apply(Sizes);
BENCHMARK(BM_HandWrittenGLFrame)->Apply(HandSizes);
BENCHMARK(BM_EngineOverHandGL)->Apply(PairSizes);

} // namespace
