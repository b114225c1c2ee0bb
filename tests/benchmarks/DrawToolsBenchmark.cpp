// The batched drawing against a minimal hand-written GL loop and against
// SDL's own batching renderer on its GL driver, all on SDL's offscreen
// driver (Mesa's software renderer): a frame of N textured, blended 32 x 32
// sprites spread over 1, 8 or 64 textures, at 512 x 512 and 1024 x 768.
//
// Engine: zov::DrawTools pushes in shader order (one shader per texture,
// effect 2d_alpha_sprite), flushed by zov::Render::EndFrame (upload, one
// draw per batch through the effect, present).
// Hand-written: its own window and context; the same quads rebuilt into a
// client vertex array every frame, one glDrawElements per texture, swap.
// SDL_Renderer: the "opengl" driver with batching on and linear filtering,
// one SDL_RenderCopy a sprite, present.
// Every frame ends with glFinish, so the times include the rasterising.
//
// BM_DrawToolsBesideHandAndSdl runs the three frames in turn (the order
// rotating every iteration, so that all see the same machine load) and
// reports their wall times, the ratios engine / hand and engine / SDL, the
// main thread's CPU time per frame (the thread's CPU clock) and the whole
// process's (the rasteriser's threads too): on a loaded machine the work a
// frame costs shows steadier in the latter than in the wall times.
// BM_DrawToolsFrame splits the engine's main-thread time into queueing the
// sprites (push) and the rest of the frame (flush: EndFrame and glFinish).
//
// The hand-written loop and SDL_Renderer get windows of SDL's default GL
// framebuffer (with its 16-bit depth buffer); the engine's window has none,
// its device makes one only for drawing that uses depth.
// Arguments: width, height, sprites, shaders.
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
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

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
            const uint32_t alpha =
                d < kSprite * kSprite ? 255u - static_cast<uint32_t>(d * 200 / (kSprite * kSprite)) : 0u;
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

// Sprite i's centre on a width x height frame: spread over it, the same in every loop.
void Position(int i, int width, int height, float& x, float& y)
{
    x = static_cast<float>(16 + (i * 37) % (width - 32));
    y = static_cast<float>(16 + (i * 53 + i / 13) % (height - 32));
}

// The texture (and shader) of sprite i of n when k are used: in order.
int TextureOf(int i, int n, int k)
{
    return static_cast<int>(static_cast<int64_t>(i) * k / n);
}

// The calling thread's CPU time so far, in seconds.
double ThreadCpuSeconds()
{
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The whole process's CPU time so far, in seconds.
double ProcessCpuSeconds()
{
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// The engine on its window, the scratch folder of textures and shaders.
struct Engine {
    bool ready = false;
    zov::Render* render = nullptr;
    boost::shared_ptr<zov::Shader> shaders[kMaxTextures];
    plat::gl::Api gl; // for glFinish on the engine's context
    int width = 0, height = 0;
    double pushCpu = 0.0, flushCpu = 0.0; // main-thread seconds, summed over frames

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
        if (zov::Failed(render->Init()) || !Size(512, 512))
            return;
        render->SetVertexShader(zov::DrawTools::kSpriteFvf);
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

    // The back buffer (and window) at w x h; false when the mode fails.
    bool Size(int w, int h)
    {
        if (w == width && h == height)
            return true;
        if (render->SetVideoMode(false, static_cast<unsigned>(w), static_cast<unsigned>(h), nullptr, nullptr) < 0)
            return false;
        width = w;
        height = h;
        render->SetRenderState(zov::RS_ZENABLE, 0);
        render->SetRenderState(zov::RS_ZWRITEENABLE, 0);
        render->SetRenderState(zov::RS_CULLMODE, D3DCULL_NONE);
        return true;
    }

    void Frame(int n, int k)
    {
        zov::DrawTools& tools = render->GetDrawTools();
        const boost::shared_ptr<zov::ShaderConsts> none;
        render->BeginFrame();
        const double start = ThreadCpuSeconds();
        for (int i = 0; i < n; ++i) {
            float x, y;
            Position(i, width, height, x, y);
            tools.PushDraw2DSprite(x, y, kSprite, kSprite, 0, zov::ARGB(0xFFFFFFFF), shaders[TextureOf(i, n, k)],
                                   none, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, false);
        }
        const double pushed = ThreadCpuSeconds();
        render->EndFrame(); // leaves the engine's context current
        gl.Finish();
        pushCpu += pushed - start;
        flushCpu += ThreadCpuSeconds() - pushed;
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
    int width, height;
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

    HandGL(int w, int h) : width(w), height(h)
    {
        TheEngine(); // SDL and the engine first, so that all run side by side
        SDL_GL_ResetAttributes(); // not the engine's framebuffer
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
        window = SDL_CreateWindow("hand", 0, 0, w, h, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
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
            gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSprite, kSprite, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                          texels.data());
        }
        gl.Viewport(0, 0, w, h);
        gl.MatrixMode(GL_PROJECTION);
        gl.LoadIdentity();
        // Pixels, y downward.
        const float ortho[16] = {2.0f / w, 0, 0, 0, 0, -2.0f / h, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};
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
        ready = true;
    }

    void Frame(int n, int k)
    {
        SDL_GL_MakeCurrent(window, context);
        vertices.resize(static_cast<size_t>(n) * 4);
        if (indices.size() < static_cast<size_t>(n) * 6) {
            indices.resize(static_cast<size_t>(n) * 6);
            for (int q = 0; q < n; ++q) {
                const uint16_t base = static_cast<uint16_t>(4 * q);
                const uint16_t quad[6] = {base,
                                          uint16_t(base + 1),
                                          uint16_t(base + 2),
                                          uint16_t(base + 2),
                                          uint16_t(base + 1),
                                          uint16_t(base + 3)};
                std::copy(quad, quad + 6, &indices[static_cast<size_t>(q) * 6]);
            }
        }
        for (int i = 0; i < n; ++i) {
            float x, y;
            Position(i, width, height, x, y);
            const float l = x - kSprite / 2, r = x + kSprite / 2, t = y - kSprite / 2, b = y + kSprite / 2;
            Vertex* v = &vertices[static_cast<size_t>(i) * 4];
            v[0] = {l, t, 0xFFFFFFFF, 0, 0};
            v[1] = {r, t, 0xFFFFFFFF, 1, 0};
            v[2] = {l, b, 0xFFFFFFFF, 0, 1};
            v[3] = {r, b, 0xFFFFFFFF, 1, 1};
        }
        gl.Clear(GL_COLOR_BUFFER_BIT);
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
            gl.DrawElements(GL_TRIANGLES, (last - first) * 6, GL_UNSIGNED_SHORT,
                            &indices[static_cast<size_t>(first) * 6]);
            first = last;
        }
        SDL_GL_SwapWindow(window);
        gl.Finish();
    }
};

// SDL's renderer on its GL driver with batching: one copy call a sprite.
struct SdlRenderer {
    bool ready = false;
    int width, height;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* textures[kMaxTextures] = {};
    void (*finish)() = nullptr;

    SdlRenderer(int w, int h) : width(w), height(h)
    {
        TheEngine();
        SDL_GL_ResetAttributes(); // not the engine's framebuffer
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        // Filtered as the engine's sprites are (SDL's default is nearest).
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        window = SDL_CreateWindow("sdl", 0, 0, w, h, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window)
            return;
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        SDL_RendererInfo info;
        if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0 || std::string(info.name) != "opengl")
            return;
        for (int t = 0; t < kMaxTextures; ++t) {
            textures[t] =
                SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kSprite, kSprite);
            if (!textures[t])
                return;
            const std::vector<uint32_t> texels = Texels(t);
            SDL_UpdateTexture(textures[t], nullptr, texels.data(), kSprite * 4);
            SDL_SetTextureBlendMode(textures[t], SDL_BLENDMODE_BLEND);
        }
        finish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
        ready = finish != nullptr;
    }

    void Frame(int n, int k)
    {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        for (int i = 0; i < n; ++i) {
            float x, y;
            Position(i, width, height, x, y);
            const SDL_Rect to = {static_cast<int>(x) - kSprite / 2, static_cast<int>(y) - kSprite / 2, kSprite,
                                 kSprite};
            SDL_RenderCopy(renderer, textures[TextureOf(i, n, k)], nullptr, &to);
        }
        SDL_RenderPresent(renderer); // leaves the renderer's context current
        finish();
    }
};

// One of each loop per frame size.
template <class Loop>
Loop& TheLoop(int width, int height)
{
    static std::map<std::pair<int, int>, std::unique_ptr<Loop>> loops;
    std::unique_ptr<Loop>& loop = loops[std::make_pair(width, height)];
    if (!loop)
        loop.reset(new Loop(width, height));
    return *loop;
}

struct Args {
    int width, height, sprites, shaders;
    explicit Args(const benchmark::State& state)
        : width(static_cast<int>(state.range(0))), height(static_cast<int>(state.range(1))),
          sprites(static_cast<int>(state.range(2))), shaders(static_cast<int>(state.range(3)))
    {
    }
};

void BM_DrawToolsFrame(benchmark::State& state)
{
    const Args a(state);
    Engine& engine = TheEngine();
    if (!engine.ready || !engine.Size(a.width, a.height)) {
        state.SkipWithError("no OpenGL device or content (see zov.log)");
        return;
    }
    engine.pushCpu = engine.flushCpu = 0.0;
    for (auto _ : state)
        engine.Frame(a.sprites, a.shaders);
    const double frames = static_cast<double>(state.iterations());
    state.counters["push_cpu_ms"] = engine.pushCpu / frames * 1e3;
    state.counters["flush_cpu_ms"] = engine.flushCpu / frames * 1e3;
    state.counters["sprites/s"] =
        benchmark::Counter(static_cast<double>(a.sprites), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_HandWrittenGLFrame(benchmark::State& state)
{
    const Args a(state);
    HandGL& hand = TheLoop<HandGL>(a.width, a.height);
    if (!hand.ready) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    for (auto _ : state)
        hand.Frame(a.sprites, a.shaders);
    state.counters["sprites/s"] =
        benchmark::Counter(static_cast<double>(a.sprites), benchmark::Counter::kIsIterationInvariantRate);
}

// The three frames in turn, so that all see the same machine load.
void BM_DrawToolsBesideHandAndSdl(benchmark::State& state)
{
    const Args a(state);
    Engine& engine = TheEngine();
    HandGL& hand = TheLoop<HandGL>(a.width, a.height);
    SdlRenderer& sdl = TheLoop<SdlRenderer>(a.width, a.height);
    if (!engine.ready || !engine.Size(a.width, a.height) || !hand.ready || !sdl.ready) {
        state.SkipWithError("no OpenGL device, context, SDL renderer on GL or content");
        return;
    }
    // Shaders are compiled and buffers grown before the timing starts.
    for (int i = 0; i < 3; ++i) {
        engine.Frame(a.sprites, a.shaders);
        hand.Frame(a.sprites, a.shaders);
        sdl.Frame(a.sprites, a.shaders);
    }
    typedef std::chrono::steady_clock Clock;
    enum { kEngine, kHand, kSdl, kLoops };
    double wall[kLoops] = {}, cpu[kLoops] = {}, all[kLoops] = {};
    int turn = 0;
    for (auto _ : state) {
        for (int i = 0; i < kLoops; ++i) {
            const int loop = (turn + i) % kLoops;
            const double cpu0 = ThreadCpuSeconds(), all0 = ProcessCpuSeconds();
            const Clock::time_point t0 = Clock::now();
            if (loop == kEngine)
                engine.Frame(a.sprites, a.shaders);
            else if (loop == kHand)
                hand.Frame(a.sprites, a.shaders);
            else
                sdl.Frame(a.sprites, a.shaders);
            wall[loop] += std::chrono::duration<double>(Clock::now() - t0).count();
            cpu[loop] += ThreadCpuSeconds() - cpu0;
            all[loop] += ProcessCpuSeconds() - all0;
        }
        ++turn;
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["engine_ms"] = wall[kEngine] / frames * 1e3;
    state.counters["hand_ms"] = wall[kHand] / frames * 1e3;
    state.counters["sdl_ms"] = wall[kSdl] / frames * 1e3;
    state.counters["engine/hand"] = wall[kHand] > 0.0 ? wall[kEngine] / wall[kHand] : 0.0;
    state.counters["engine/sdl"] = wall[kSdl] > 0.0 ? wall[kEngine] / wall[kSdl] : 0.0;
    state.counters["engine_cpu_ms"] = cpu[kEngine] / frames * 1e3;
    state.counters["hand_cpu_ms"] = cpu[kHand] / frames * 1e3;
    state.counters["sdl_cpu_ms"] = cpu[kSdl] / frames * 1e3;
    state.counters["engine_all_cpu_ms"] = all[kEngine] / frames * 1e3;
    state.counters["hand_all_cpu_ms"] = all[kHand] / frames * 1e3;
    state.counters["sdl_all_cpu_ms"] = all[kSdl] / frames * 1e3;
}

void Sizes(benchmark::internal::Benchmark* b)
{
    for (const auto& size : {std::make_pair(512, 512), std::make_pair(1024, 768)}) {
        b->Args({size.first, size.second, 0, 1});
        for (int n : {1000, 4000})
            for (int k : {1, 8, 64})
                b->Args({size.first, size.second, n, k});
    }
    b->ArgNames({"w", "h", "sprites", "shaders"});
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_DrawToolsFrame)->Apply(Sizes);
BENCHMARK(BM_HandWrittenGLFrame)->Apply(Sizes);
BENCHMARK(BM_DrawToolsBesideHandAndSdl)->Apply(Sizes);

} // namespace
