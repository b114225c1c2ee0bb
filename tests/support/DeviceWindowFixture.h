// The base of the platform tests that drive the Direct3D face directly: a
// window of the test's own class, the Direct3D object and a device on that
// window, all released again and the backends put back; the vertices they
// draw with; and the read-back of a presented frame, which the engine's
// drawing tests share.
#pragma once

#include "platform/d3d8/D3D8.h"
#include "platform/host/Platform.h"
#include "platform/win32/Win32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace test {

// Vertices already in screen pixels, coloured, and also textured.
struct ScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR color;
};
const DWORD kScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;

struct TexturedVertex {
    float x, y, z, rhw;
    D3DCOLOR color;
    float u, v;
};
const DWORD kTexturedFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// The last presented frame, rows from the top, as ARGB words; empty when
// no surface could be made for it.
inline std::vector<D3DCOLOR> ReadFrontBuffer(IDirect3DDevice8* device, UINT width, UINT height)
{
    std::vector<D3DCOLOR> pixels;
    IDirect3DSurface8* surface = nullptr;
    EXPECT_EQ(device->CreateImageSurface(width, height, D3DFMT_A8R8G8B8, &surface), D3D_OK);
    if (!surface)
        return pixels;
    EXPECT_EQ(device->GetFrontBuffer(surface), D3D_OK);
    D3DLOCKED_RECT locked;
    EXPECT_EQ(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    pixels.reserve(static_cast<size_t>(width) * height);
    for (UINT y = 0; y < height; ++y) {
        const uint8_t* row = static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch;
        for (UINT x = 0; x < width; ++x) {
            D3DCOLOR c;
            std::memcpy(&c, row + 4 * x, 4);
            pixels.push_back(c);
        }
    }
    surface->UnlockRect();
    surface->Release();
    return pixels;
}

// Base is ::testing::Test, or TestWithParam<...> for a table of cases.
template <class Base = ::testing::Test>
class DeviceWindowTest : public Base {
protected:
    // Chooses the backends, then opens a window of its own class (named
    // className, client area width x height) and the Direct3D object.
    void OpenWindow(plat::WindowBackend windows, plat::RenderBackend drawing, const char* className, DWORD style,
                    int width, int height)
    {
        mOldWindows = plat::GetWindowBackend();
        mOldDrawing = plat::GetRenderBackend();
        mOpened = true;
        plat::SetWindowBackend(windows);
        plat::SetRenderBackend(drawing);
        WNDCLASSA wc = {};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = className;
        RegisterClassA(&wc);
        window = CreateWindowExA(0, className, className, style, 0, 0, width, height, nullptr, nullptr, nullptr,
                                 nullptr);
        ASSERT_NE(window, nullptr) << (windows == plat::WindowBackend::Sdl
                                           ? "no SDL window (SDL_VIDEODRIVER=offscreen expected)"
                                           : "no window");
        d3d = Direct3DCreate8(D3D_SDK_VERSION);
        ASSERT_NE(d3d, nullptr) << "the drawing backend could not be started; see standard error";
    }

    // A windowed device with a 32-bit back buffer, with a depth buffer of
    // the given format unless it is D3DFMT_UNKNOWN.
    static D3DPRESENT_PARAMETERS Windowed(D3DFORMAT depth = D3DFMT_UNKNOWN)
    {
        D3DPRESENT_PARAMETERS pp = {};
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.Windowed = TRUE;
        pp.EnableAutoDepthStencil = depth != D3DFMT_UNKNOWN;
        pp.AutoDepthStencilFormat = depth;
        return pp;
    }

    // The device on the window; pp receives the sizes the device chose.
    void CreateDevice(D3DPRESENT_PARAMETERS& pp)
    {
        ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device),
                  D3D_OK);
        ASSERT_NE(device, nullptr);
    }

    void TearDown() override
    {
        if (device)
            device->Release();
        if (d3d)
            d3d->Release();
        if (window)
            DestroyWindow(window);
        if (mOpened) {
            plat::SetRenderBackend(mOldDrawing);
            plat::SetWindowBackend(mOldWindows);
        }
    }

    HWND window = nullptr;
    IDirect3D8* d3d = nullptr;
    IDirect3DDevice8* device = nullptr;

private:
    bool mOpened = false;
    plat::WindowBackend mOldWindows = plat::WindowBackend::Null;
    plat::RenderBackend mOldDrawing = plat::RenderBackend::Automatic;
};

} // namespace test
