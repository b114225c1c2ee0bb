// The crash report's copy of the presented frame: frame time of the same
// sprite frame with the copy on and off, measured in alternating one-second
// blocks within one run so that the machine's load changes hit both alike.
// Goal: on / off under 1.03.
#include "platform/d3d8/D3D8.h"
#include "platform/host/CrashReport.h"
#include "platform/host/Platform.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

namespace {

struct CopyVertex {
    float x, y, z, rhw;
    D3DCOLOR color;
};

LRESULT CopyProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// One frame of 500 untextured blended quads on 1024 x 768, presented.
void DrawFrame(IDirect3DDevice8* device, unsigned frame)
{
    // Static and refilled each frame: 3000 vertices of 20 bytes, 60 000 bytes, kept out of the
    // stack and live across calls.
    static CopyVertex v[500 * 6];
    for (int i = 0; i < 500; ++i) {
        // The frame number slides each quad right every frame; x wraps below 960 and y below 700,
        // so a 64-pixel quad ends by 1023 and 763, inside 1024 x 768.
        const float x = static_cast<float>((i * 37 + frame) % 960), y = static_cast<float>((i * 53) % 700);
        // The shifted product fits in 24 bits, so the top byte stays 0x80 and every quad is half
        // transparent while its colour changes with i.
        const D3DCOLOR c = 0x80000000u | static_cast<D3DCOLOR>(i * 2654435761u >> 8);
        const CopyVertex q[6] = {{x, y, 0, 1, c},      {x + 64, y, 0, 1, c}, {x, y + 64, 0, 1, c},
                                 {x, y + 64, 0, 1, c}, {x + 64, y, 0, 1, c}, {x + 64, y + 64, 0, 1, c}};
        for (int k = 0; k < 6; ++k)
            v[i * 6 + k] = q[k];
    }
    device->BeginScene();
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF202020, 1.0f, 0);
    device->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    // Two triangles a quad: 1000 triangles from the 3000 vertices.
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 500 * 2, v, sizeof(CopyVertex));
    device->EndScene();
    device->Present(nullptr, nullptr, nullptr, nullptr);
}

void BM_CrashFrameCopyOnAndOff(benchmark::State& state)
{
    // Overwrite 0 keeps a video driver already chosen in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    plat::SetWindowBackend(plat::WindowBackend::Sdl);
    plat::SetRenderBackend(plat::RenderBackend::OpenGL);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = &CopyProc;
    wc.lpszClassName = "CrashCopyBenchmark";
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(0, "CrashCopyBenchmark", "bench", WS_OVERLAPPEDWINDOW, 0, 0, 1024, 768, nullptr,
                                  nullptr, nullptr, nullptr);
    // No window means no Direct3D object, and the check below skips the benchmark.
    IDirect3D8* d3d = window ? Direct3DCreate8(D3D_SDK_VERSION) : nullptr;
    IDirect3DDevice8* device = nullptr;
    D3DPRESENT_PARAMETERS pp = {};
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.BackBufferWidth = 1024;
    pp.BackBufferHeight = 768;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.Windowed = TRUE;
    // CreateDevice reports failure as a negative result.
    if (!d3d ||
        d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device) < 0) {
        state.SkipWithError("no OpenGL device");
        return;
    }
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    typedef std::chrono::steady_clock Clock;
    // Saved here and restored after the loop, so later code sees the setting as it was.
    const bool wasOn = plat::CrashFrameCopyOn();
    double seconds[2] = {0, 0};
    long frames[2] = {0, 0};
    unsigned frame = 0;
    for (auto _ : state) {
        // A block of a little over a second each way: the copy is read once a second.
        for (int on = 0; on < 2; ++on) {
            plat::SetCrashFrameCopy(on != 0);
            const Clock::time_point start = Clock::now();
            // The time is checked before the first draw, so each block draws at least one frame
            // and the division below never divides by zero.
            while (Clock::now() - start < std::chrono::milliseconds(1100)) {
                DrawFrame(device, frame++);
                ++frames[on];
            }
            // The measured time includes the last frame's overshoot past 1100 ms, matching the
            // frames counted.
            seconds[on] += std::chrono::duration<double>(Clock::now() - start).count();
        }
    }
    plat::SetCrashFrameCopy(wasOn);
    const double off = seconds[0] / static_cast<double>(frames[0]), on = seconds[1] / static_cast<double>(frames[1]);
    state.counters["frame_ms_off"] = off * 1000.0;
    state.counters["frame_ms_on"] = on * 1000.0;
    // For example, 2.06 ms on over 2.00 ms off gives 1.03, the goal's limit.
    state.counters["on_over_off"] = on / off;
    device->Release();
    d3d->Release();
    DestroyWindow(window);
    UnregisterClassA("CrashCopyBenchmark", nullptr);
}
// Five iterations of two 1.1-second blocks give about 11 seconds of drawing.
BENCHMARK(BM_CrashFrameCopyOnAndOff)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
