// The Direct3D object of the GL backend: the one adapter, the formats and
// caps it offers, and device creation.
#include "platform/gl/GLDevice.h"
#include "platform/gl/GLEnums.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace plat {
namespace gl {

namespace {

// The single adapter, numbered 0. It is described by the Limits that Probe keeps in a static, so
// the reference outlives the object.
class Object : public d3d::RefCounted<IDirect3D8> {
public:
    explicit Object(const Limits& limits) : mLimits(limits) {}

    UINT GetAdapterCount() override { return 1; }

    HRESULT GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER8* id) override
    {
        if (!id || adapter != 0)
            return D3DERR_INVALIDCALL;
        std::memset(id, 0, sizeof(*id));
        std::snprintf(id->Driver, sizeof(id->Driver), "OpenGL %s", mLimits.version.c_str());
        std::snprintf(id->Description, sizeof(id->Description), "%s (%s)", mLimits.renderer.c_str(),
                      mLimits.vendor.c_str());
        // The first four numbers of the version text: GL major and minor,
        // then the implementation's own.
        unsigned n[4] = {0, 0, 0, 0};
        int found = 0;
        for (const char* p = mLimits.version.c_str(); *p && found < 4;) {
            if (*p >= '0' && *p <= '9') {
                char* end = nullptr;
                // Each number is masked to 16 bits so that it fits its half of a 32-bit word. For
                // "3.3.0 build 27" the numbers are 3, 3, 0 and 27.
                n[found++] = static_cast<unsigned>(std::strtoul(p, &end, 10)) & 0xFFFF;
                p = end;
            } else {
                ++p;
            }
        }
        // Continuing that example, HighPart is 0x00030003 and LowPart is 0x0000001B.
        id->DriverVersion.u.HighPart = static_cast<LONG>((n[0] << 16) | n[1]);
        id->DriverVersion.u.LowPart = (n[2] << 16) | n[3];
        return D3D_OK;
    }

    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override
    {
        if (!mode || adapter != 0)
            return D3DERR_INVALIDCALL;
        SDL_DisplayMode m;
        // When SDL cannot report the desktop mode, 1024x768 at 60 Hz is given instead. The format
        // is always X8R8G8B8.
        if (SDL_GetDesktopDisplayMode(0, &m) != 0) {
            m.w = 1024;
            m.h = 768;
            m.refresh_rate = 60;
        }
        mode->Width = static_cast<UINT>(m.w);
        mode->Height = static_cast<UINT>(m.h);
        mode->RefreshRate = static_cast<UINT>(m.refresh_rate);
        mode->Format = D3DFMT_X8R8G8B8;
        return D3D_OK;
    }

    UINT GetAdapterModeCount(UINT adapter) override
    {
        if (adapter != 0)
            return 0;
        // A negative count, which is SDL's error value, gives 0 modes.
        const int count = SDL_GetNumDisplayModes(0);
        return count > 0 ? static_cast<UINT>(count) : 0;
    }

    HRESULT EnumAdapterModes(UINT adapter, UINT index, D3DDISPLAYMODE* mode) override
    {
        // The index is checked against the mode count as it stands now.
        if (!mode || adapter != 0 || index >= GetAdapterModeCount(adapter))
            return D3DERR_INVALIDCALL;
        SDL_DisplayMode m;
        if (SDL_GetDisplayMode(0, static_cast<int>(index), &m) != 0)
            return D3DERR_INVALIDCALL;
        mode->Width = static_cast<UINT>(m.w);
        mode->Height = static_cast<UINT>(m.h);
        mode->RefreshRate = static_cast<UINT>(m.refresh_rate);
        // Drawing is 32-bit whatever the display keeps; shallower depths and
        // a display that can't tell (a headless one) are told apart so that
        // nobody takes them for one.
        const int bits = SDL_BITSPERPIXEL(m.format);
        // For example, a 32-bit or 24-bit mode gives X8R8G8B8, a 16-bit mode gives R5G6B5, and 0
        // bits gives UNKNOWN.
        mode->Format = bits >= 24 ? D3DFMT_X8R8G8B8 : bits > 0 ? D3DFMT_R5G6B5 : D3DFMT_UNKNOWN;
        return D3D_OK;
    }

    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                              D3DRESOURCETYPE resourceType, D3DFORMAT format) override
    {
        // Any adapter format other than X8R8G8B8 is an invalid call, not merely unavailable.
        if (adapter != 0 || adapterFormat != D3DFMT_X8R8G8B8)
            return D3DERR_INVALIDCALL;
        if (type != D3DDEVTYPE_HAL)
            return D3DERR_NOTAVAILABLE;
        // Depth-stencil formats are offered only as surfaces, and only those whose framebuffer
        // probe succeeded.
        if (usage & D3DUSAGE_DEPTHSTENCIL) {
            const int i = DepthIndex(format);
            return resourceType == D3DRTYPE_SURFACE && i >= 0 && mLimits.depth[i] ? D3D_OK : D3DERR_NOTAVAILABLE;
        }
        // No render-target usage is offered, for textures or surfaces.
        if (usage & D3DUSAGE_RENDERTARGET)
            return D3DERR_NOTAVAILABLE;
        if (resourceType != D3DRTYPE_TEXTURE && resourceType != D3DRTYPE_SURFACE)
            return D3DERR_NOTAVAILABLE;
        Upload u;
        // A format must be known to the d3d format table and have a GL upload; compressed formats
        // also need S3TC.
        if (!d3d::FindFormat(format) || !UploadFormat(format, u) || (u.compressed && !mLimits.s3tc))
            return D3DERR_NOTAVAILABLE;
        return D3D_OK;
    }

    HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, D3DFORMAT targetFormat,
                                   D3DFORMAT depthFormat) override
    {
        if (adapter != 0 || adapterFormat != D3DFMT_X8R8G8B8)
            return D3DERR_INVALIDCALL;
        const int i = DepthIndex(depthFormat);
        // Only X8R8G8B8 and A8R8G8B8 back buffers are paired with a probed depth format.
        if (type != D3DDEVTYPE_HAL || i < 0 || !mLimits.depth[i] ||
            (targetFormat != D3DFMT_X8R8G8B8 && targetFormat != D3DFMT_A8R8G8B8))
            return D3DERR_NOTAVAILABLE;
        return D3D_OK;
    }

    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS8* caps) override
    {
        if (!caps || adapter != 0)
            return D3DERR_INVALIDCALL;
        // The caps are zeroed before the type check, so a refused type still gets back zeros with
        // only its type and ordinal filled in.
        std::memset(caps, 0, sizeof(*caps));
        caps->DeviceType = type;
        caps->AdapterOrdinal = adapter;
        // The reference rasteriser is not served.
        if (type != D3DDEVTYPE_HAL)
            return D3DERR_NOTAVAILABLE;
        caps->PresentationIntervals = D3DPRESENT_INTERVAL_IMMEDIATE | D3DPRESENT_INTERVAL_ONE;
        caps->TextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_MIPMAP |
                            D3DPTEXTURECAPS_PROJECTED;
        caps->MaxTextureWidth = caps->MaxTextureHeight = static_cast<DWORD>(mLimits.maxTextureSize);
        caps->MaxTextureRepeat = static_cast<DWORD>(mLimits.maxTextureSize);
        caps->MaxTextureAspectRatio = static_cast<DWORD>(mLimits.maxTextureSize);
        // The float is truncated, so 16.0 becomes 16 and the default of 1.0 becomes 1.
        caps->MaxAnisotropy = static_cast<DWORD>(mLimits.maxAnisotropy);
        // At most 8 stages are reported, even if GL reports more texture units.
        caps->MaxTextureBlendStages = static_cast<DWORD>(std::min(8, mLimits.textureUnits));
        caps->MaxSimultaneousTextures = caps->MaxTextureBlendStages;
        caps->MaxActiveLights = 0;
        caps->MaxPrimitiveCount = 0xFFFFF;
        caps->MaxVertexIndex = 0xFFFFFF;
        caps->MaxStreams = 1;
        caps->MaxStreamStride = 256;
        return D3D_OK;
    }

    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focus, DWORD flags, D3DPRESENT_PARAMETERS* params,
                         IDirect3DDevice8** device) override
    {
        if (!device || !params || adapter != 0)
            return D3DERR_INVALIDCALL;
        *device = nullptr;
        if (type != D3DDEVTYPE_HAL)
            return D3DERR_NOTAVAILABLE;
        // The device window comes from params or, failing that, the focus window. It must be a
        // live window backed by an SDL window created for OpenGL.
        HWND hwnd = params->hDeviceWindow ? params->hDeviceWindow : focus;
        if (!hwnd || !IsWindow(hwnd) || !hwnd->sdl || !(SDL_GetWindowFlags(hwnd->sdl) & SDL_WINDOW_OPENGL))
            return D3DERR_INVALIDCALL;
        // The depth format is checked before any context is made.
        if (params->EnableAutoDepthStencil && !DepthUsable(mLimits, params->AutoDepthStencilFormat))
            return D3DERR_INVALIDCALL;
        // Defaults are filled into a copy. The caller's params are overwritten only once the
        // device has been made.
        D3DPRESENT_PARAMETERS completed = *params;
        // A zero size is taken from the client area, with a minimum of 1; a 0x600 client area
        // gives 1x600.
        if (completed.BackBufferWidth == 0 || completed.BackBufferHeight == 0) {
            RECT rc = {0, 0, 0, 0};
            GetClientRect(hwnd, &rc);
            if (completed.BackBufferWidth == 0)
                completed.BackBufferWidth = static_cast<UINT>(std::max<LONG>(rc.right, 1));
            if (completed.BackBufferHeight == 0)
                completed.BackBufferHeight = static_cast<UINT>(std::max<LONG>(rc.bottom, 1));
        }
        if (completed.BackBufferFormat == D3DFMT_UNKNOWN)
            completed.BackBufferFormat = D3DFMT_X8R8G8B8;
        if (completed.BackBufferCount == 0)
            completed.BackBufferCount = 1;

        // The same attributes as the probe's context, so the device's context matches what was
        // probed.
        SetContextAttributes();
        SDL_GLContext context = SDL_GL_CreateContext(hwnd->sdl);
        if (!context) {
            std::fprintf(stderr, "OpenGL context creation failed: %s\n", SDL_GetError());
            return D3DERR_NOTAVAILABLE;
        }
        Api api;
        std::string missing;
        if (!api.Load(missing)) {
            std::fprintf(stderr, "OpenGL function %s is missing\n", missing.c_str());
            SDL_GL_DeleteContext(context);
            return D3DERR_NOTAVAILABLE;
        }
        D3DCAPS8 caps;
        GetDeviceCaps(adapter, type, &caps);
        D3DDEVICE_CREATION_PARAMETERS creation = {adapter, type, focus, flags};
        // The device is handed the new context and function table. If Init fails, it is released
        // through its reference count rather than deleted.
        Device* d = new Device(this, caps, creation, completed, hwnd, context, api, mLimits);
        if (!d->Init()) {
            std::fprintf(stderr, "OpenGL back buffer of %ux%u could not be made\n", completed.BackBufferWidth,
                         completed.BackBufferHeight);
            d->Release();
            return D3DERR_NOTAVAILABLE;
        }
        *params = completed;
        *device = d;
        return D3D_OK;
    }

private:
    const Limits& mLimits;
};

} // namespace

// Returns nullptr and prints the reason when the probe failed. Since the probe runs only once,
// every later call gets the same outcome.
IDirect3D8* CreateObject()
{
    const Limits& limits = Probe();
    if (!limits.ok) {
        std::fprintf(stderr, "OpenGL cannot be used: %s\n", limits.error.c_str());
        return nullptr;
    }
    return new Object(limits);
}

} // namespace gl
} // namespace plat
