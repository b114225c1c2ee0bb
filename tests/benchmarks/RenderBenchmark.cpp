// The render device: the cost of a cached state set to its current value,
// and a frame of sprites on the OpenGL backend (offscreen, software GL).
#include "engine/media/Render.h"

#include "platform/d3d8/D3D8.h"
#include "platform/host/Platform.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace {

void BM_RenderStateCacheHit(benchmark::State& state)
{
    zov::Render* render = zov::Render::Instance();
    // Set once before the loop, so every timed call repeats the value already held.
    render->SetRenderState(zov::RS_ALPHABLENDENABLE, 1);
    for (auto _ : state)
        render->SetRenderState(zov::RS_ALPHABLENDENABLE, 1);
}
BENCHMARK(BM_RenderStateCacheHit);

// Four floats, a D3DCOLOR and two floats, 28 bytes; its size gives the vertex buffer size and the
// stream stride.
struct SpriteVertex {
    float x, y, z, rhw;
    D3DCOLOR color;
    float u, v;
};

LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// 1000 textured, blended 32 x 32 sprites on an 800 x 600 back buffer, drawn
// as the batched drawing does: a dynamic vertex buffer, a static index buffer.
void BM_GLSpriteFrame(benchmark::State& state)
{
    // The last argument 0 keeps a driver already set in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // Both backends are chosen before the window and the device are created.
    plat::SetWindowBackend(plat::WindowBackend::Sdl);
    plat::SetRenderBackend(plat::RenderBackend::OpenGL);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = &Proc;
    wc.lpszClassName = "RenderBenchmark";
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(0, "RenderBenchmark", "bench", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600, nullptr,
                                  nullptr, nullptr, nullptr);
    // Without a window no Direct3D object is made, and the skip below covers both failures.
    IDirect3D8* d3d = window ? Direct3DCreate8(D3D_SDK_VERSION) : nullptr;
    IDirect3DDevice8* device = nullptr;
    D3DPRESENT_PARAMETERS pp = {};
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.Windowed = TRUE;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    if (!d3d || zov::Failed(d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp,
                                              &device))) {
        state.SkipWithError("no OpenGL device");
        return;
    }
    const int count = 1000;
    IDirect3DTexture8* texture = nullptr;
    device->CreateTexture(32, 32, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture);
    D3DLOCKED_RECT locked;
    texture->LockRect(0, &locked, nullptr, 0);
    for (int i = 0; i < 32 * 32; ++i)
        static_cast<uint32_t*>(locked.pBits)[i] = 0x80FFFFFF ^ static_cast<uint32_t>(i * 2654435761u >> 8);
    texture->UnlockRect(0);
    IDirect3DVertexBuffer8* vertices = nullptr;
    // Dynamic and write-only because it is refilled each frame under a discard lock: 1000 sprites
    // times 4 vertices times 28 bytes is 112000 bytes.
    device->CreateVertexBuffer(count * 4 * sizeof(SpriteVertex), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0x144,
                               D3DPOOL_DEFAULT, &vertices);
    IDirect3DIndexBuffer8* indices = nullptr;
    // Two bytes per 16-bit index, 6000 indices in 12000 bytes; the largest index, 3999, fits in 16
    // bits.
    device->CreateIndexBuffer(count * 6 * 2, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices);
    BYTE* data = nullptr;
    indices->Lock(0, 0, &data, 0);
    uint16_t* index = reinterpret_cast<uint16_t*>(data);
    for (int i = 0; i < count; ++i) {
        // Two triangles per quad sharing the edge 1 to 2; with the corners filled below as
        // top-left, top-right, bottom-left, bottom-right, sprite 2 uses 8, 9, 10, 10, 9, 11.
        static const int kQuad[6] = {0, 1, 2, 2, 1, 3};
        for (int k = 0; k < 6; ++k)
            index[i * 6 + k] = static_cast<uint16_t>(i * 4 + kQuad[k]);
    }
    indices->Unlock();
    // The states and texture are set once, outside the timed loop, and blend by the source alpha.
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTexture(0, texture);
    unsigned frame = 0;
    for (auto _ : state) {
        vertices->Lock(0, 0, &data, D3DLOCK_DISCARD);
        SpriteVertex* v = reinterpret_cast<SpriteVertex*>(data);
        for (int i = 0; i < count; ++i) {
            // Sprites drift one pixel per frame and wrap at 768 and 568, 32 less than the buffer's
            // sides, so each stays inside it: sprite 1 on frame 0 starts at 36.5, 52.5.
            const float x = static_cast<float>((i * 37 + frame) % 768) - 0.5f;
            const float y = static_cast<float>((i * 53) % 568) - 0.5f;
            v[0] = {x, y, 0, 1, 0xFFFFFFFF, 0, 0};
            v[1] = {x + 32, y, 0, 1, 0xFFFFFFFF, 1, 0};
            v[2] = {x, y + 32, 0, 1, 0xFFFFFFFF, 0, 1};
            v[3] = {x + 32, y + 32, 0, 1, 0xFFFFFFFF, 1, 1};
            v += 4;
        }
        vertices->Unlock();
        device->BeginScene();
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF202020, 1.0f, 0);
        device->SetStreamSource(0, vertices, sizeof(SpriteVertex));
        device->SetIndices(indices, 0);
        device->SetVertexShader(0x144);
        // 4000 vertices drawn as 2000 triangles.
        device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, count * 4, 0, count * 2);
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
        ++frame;
    }
    // A rate counter: sprites drawn divided by the elapsed time.
    state.counters["sprites/s"] =
        benchmark::Counter(static_cast<double>(count) * state.iterations(), benchmark::Counter::kIsRate);
    // Bindings are cleared before the objects they name are released.
    device->SetTexture(0, nullptr);
    device->SetStreamSource(0, nullptr, 0);
    device->SetIndices(nullptr, 0);
    texture->Release();
    vertices->Release();
    indices->Release();
    device->Release();
    d3d->Release();
    DestroyWindow(window);
}
BENCHMARK(BM_GLSpriteFrame)->Unit(benchmark::kMillisecond);

} // namespace
