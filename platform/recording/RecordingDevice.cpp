// The recording backend: the shared device state with every call written
// down, and an adapter that follows the test's script.
#include "platform/recording/RecordingDevice.h"

#include "platform/d3d8/detail/D3D8Core.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace plat {
namespace recording {

namespace {

// Present reports D3DERR_DEVICELOST in both Lost and NotReset. The two differ in what
// TestCooperativeLevel answers and in whether a reset succeeds, since a reset fails only in Lost.
enum class Loss { None, Lost, NotReset };

// One process-wide record shared by every Object and Device; each access to its fields holds
// mutex.
struct State {
    std::mutex mutex;
    AdapterScript script;
    std::vector<std::string> calls;
    Loss loss = Loss::None;
    unsigned lostTests = 0;
};

State& S()
{
    // Allocated once and never deleted, so the reference stays valid for calls made while static
    // objects are being destroyed.
    static State* s = new State;
    return *s;
}

void Add(const std::string& line)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    S().calls.push_back(line);
}

void AddF(const char* format, ...) __attribute__((format(printf, 1, 2)));
void AddF(const char* format, ...)
{
    // vsnprintf cuts lines longer than 511 characters short instead of writing past the buffer.
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    Add(buffer);
}

AdapterScript Script()
{
    // Returns a copy, so callers run the script's callbacks after the lock is released.
    std::lock_guard<std::mutex> lock(S().mutex);
    return S().script;
}

bool IsDepthFormat(D3DFORMAT f)
{
    return f == D3DFMT_D16 || f == D3DFMT_D24X8 || f == D3DFMT_D24S8 || f == D3DFMT_D32 ||
           f == D3DFMT_D16_LOCKABLE || f == D3DFMT_D15S1 || f == D3DFMT_D24X4S4;
}

class Device : public d3d::DeviceCore {
public:
    Device(IDirect3D8* d3d, const D3DCAPS8& caps, const D3DDEVICE_CREATION_PARAMETERS& creation,
           const D3DPRESENT_PARAMETERS& params)
        : DeviceCore(d3d, caps, creation, params)
    {
        // Both the Record override and mResourceTrace end in Add, so their lines share one list in
        // call order.
        mTracing = true;
        mResourceTrace = &Add;
    }

protected:
    void Record(const std::string& line) override { Add(line); }

    // Traced for LoseDevice(2): the first two calls return D3DERR_DEVICELOST and count lostTests
    // down to 0. The third switches to NotReset and returns D3DERR_DEVICENOTRESET, and so do later
    // calls until a reset succeeds.
    HRESULT BackendTestCooperativeLevel() override
    {
        std::lock_guard<std::mutex> lock(S().mutex);
        if (S().loss == Loss::None)
            return D3D_OK;
        if (S().loss == Loss::Lost) {
            if (S().lostTests > 0) {
                --S().lostTests;
                return D3DERR_DEVICELOST;
            }
            S().loss = Loss::NotReset;
        }
        return D3DERR_DEVICENOTRESET;
    }

    HRESULT BackendReset(const D3DPRESENT_PARAMETERS& params) override
    {
        // The script's reset runs with the state unlocked, so it can call SetScript or LoseDevice
        // without deadlocking on the non-recursive mutex. A failure it returns leaves the loss
        // state unchanged.
        const AdapterScript script = Script();
        if (script.reset) {
            const HRESULT hr = script.reset(params);
            if (hr < 0)
                return hr;
        }
        std::lock_guard<std::mutex> lock(S().mutex);
        // A reset succeeds only when there is no loss or TestCooperativeLevel has already moved
        // the loss to NotReset.
        if (S().loss == Loss::Lost)
            return D3DERR_DEVICELOST;
        S().loss = Loss::None;
        return D3D_OK;
    }

    HRESULT BackendPresent() override
    {
        std::lock_guard<std::mutex> lock(S().mutex);
        return S().loss == Loss::None ? D3D_OK : D3DERR_DEVICELOST;
    }

    HRESULT BackendClear(DWORD, const D3DRECT*, DWORD flags, D3DCOLOR color, float, DWORD) override
    {
        // Only a clear of the render target changes what BackendFrontBuffer later shows; depth and
        // stencil clears leave it as it was.
        if (flags & D3DCLEAR_TARGET)
            mLastClear = color;
        return D3D_OK;
    }

    HRESULT BackendDraw(const d3d::DrawRequest&) override { return D3D_OK; }

    // The screen holds the colour of the last clear.
    HRESULT BackendFrontBuffer(d3d::Surface* dest) override
    {
        // Each pixel gets the four bytes of mLastClear in host byte order. Rows advance by Pitch,
        // so any row padding is skipped.
        for (unsigned y = 0; y < dest->Height(); ++y) {
            uint8_t* row = dest->Bits() + static_cast<size_t>(y) * dest->Pitch();
            for (unsigned x = 0; x < dest->Width(); ++x)
                std::memcpy(row + 4 * x, &mLastClear, 4);
        }
        return D3D_OK;
    }

private:
    D3DCOLOR mLastClear = 0;
};

class Object : public d3d::RefCounted<IDirect3D8> {
public:
    UINT GetAdapterCount() override { return Script().adapterCount; }

    // Not recorded, unlike most adapter queries. HighPart (1 << 16) | 0 is 0x00010000, which puts
    // 1 in the high word and 0 in the low word.
    HRESULT GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER8* id) override
    {
        if (!id || adapter >= GetAdapterCount())
            return D3DERR_INVALIDCALL;
        std::memset(id, 0, sizeof(*id));
        std::snprintf(id->Driver, sizeof(id->Driver), "recording");
        std::snprintf(id->Description, sizeof(id->Description), "Recording device (no display)");
        id->DriverVersion.u.HighPart = (1 << 16) | 0;
        id->DriverVersion.u.LowPart = 0;
        return D3D_OK;
    }

    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override
    {
        // The call is recorded before its arguments are checked, so rejected calls still appear in
        // Calls().
        AddF("GetAdapterDisplayMode(%u)", adapter);
        if (!mode || adapter >= GetAdapterCount())
            return D3DERR_INVALIDCALL;
        *mode = Script().desktop;
        return D3D_OK;
    }

    UINT GetAdapterModeCount(UINT adapter) override
    {
        AddF("GetAdapterModeCount(%u)", adapter);
        // An out-of-range adapter reports zero modes instead of an error.
        return adapter < GetAdapterCount() ? static_cast<UINT>(Script().modes.size()) : 0;
    }

    HRESULT EnumAdapterModes(UINT adapter, UINT index, D3DDISPLAYMODE* mode) override
    {
        AddF("EnumAdapterModes(%u, %u)", adapter, index);
        // One snapshot, so the adapter count and the mode list come from the same script even if
        // another thread calls SetScript.
        const AdapterScript s = Script();
        if (!mode || adapter >= s.adapterCount || index >= s.modes.size())
            return D3DERR_INVALIDCALL;
        *mode = s.modes[index];
        return D3D_OK;
    }

    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                              D3DRESOURCETYPE resourceType, D3DFORMAT format) override
    {
        AddF("CheckDeviceFormat(%u, %u, %u, 0x%X, %u, %u)", adapter, type, adapterFormat, usage, resourceType,
             format);
        AdapterScript s = Script();
        // The adapter format must equal the scripted desktop format exactly (D3DFMT_X8R8G8B8 by
        // default). Anything else is an invalid call, not merely an unavailable format.
        if (adapter >= s.adapterCount || adapterFormat != s.desktop.Format)
            return D3DERR_INVALIDCALL;
        // For depth-stencil usage, the format must be one that IsDepthFormat lists before the
        // script is asked, and an empty depthFormatPasses accepts it. Other usages pass any format
        // that d3d::FindFormat knows.
        if (usage & D3DUSAGE_DEPTHSTENCIL) {
            if (!IsDepthFormat(format))
                return D3DERR_NOTAVAILABLE;
            return !s.depthFormatPasses || s.depthFormatPasses(type, format) ? D3D_OK : D3DERR_NOTAVAILABLE;
        }
        return d3d::FindFormat(format) ? D3D_OK : D3DERR_NOTAVAILABLE;
    }

    HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, D3DFORMAT targetFormat,
                                   D3DFORMAT depthFormat) override
    {
        AddF("CheckDepthStencilMatch(%u, %u, %u, %u, %u)", adapter, type, adapterFormat, targetFormat,
             depthFormat);
        AdapterScript s = Script();
        // Only the adapter and the depth format are checked; adapterFormat and targetFormat are
        // recorded but any value is accepted.
        if (adapter >= s.adapterCount || !IsDepthFormat(depthFormat))
            return D3DERR_INVALIDCALL;
        return !s.depthMatchPasses || s.depthMatchPasses(type, depthFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
    }

    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS8* caps) override
    {
        AddF("GetDeviceCaps(%u, %u)", adapter, type);
        if (!caps || adapter >= GetAdapterCount())
            return D3DERR_INVALIDCALL;
        *caps = Script().caps;
        // Every query shares the scripted caps, so the requested type and adapter are written in
        // afterwards.
        caps->DeviceType = type;
        caps->AdapterOrdinal = adapter;
        return D3D_OK;
    }

    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND window, DWORD flags, D3DPRESENT_PARAMETERS* params,
                         IDirect3DDevice8** device) override
    {
        AddF("CreateDevice(%u, %u, 0x%X)", adapter, type, flags);
        if (!device || !params || !window || adapter >= GetAdapterCount())
            return D3DERR_INVALIDCALL;
        *device = nullptr;
        AdapterScript s = Script();
        // The scripted result decides failure before any caps are read or a device is built, so a
        // failed creation records only the CreateDevice line.
        HRESULT hr = s.createDevice ? s.createDevice(type, flags) : D3D_OK;
        if (hr < 0)
            return hr;
        D3DCAPS8 caps;
        // This goes through the recorded query, so a successful creation adds a GetDeviceCaps line
        // after the CreateDevice line.
        GetDeviceCaps(adapter, type, &caps);
        D3DDEVICE_CREATION_PARAMETERS creation = {adapter, type, window, flags};
        D3DPRESENT_PARAMETERS completed = *params;
        // Zero sizes are taken from the client area of hDeviceWindow, or of the focus window when
        // that is null. A 0 x 0 request in an 800 x 600 client area gets 800 x 600, and a nonzero
        // side is kept. Only the copy changes; the caller's params stay as passed.
        if (completed.BackBufferWidth == 0 || completed.BackBufferHeight == 0) {
            RECT rc = {0, 0, 0, 0};
            GetClientRect(params->hDeviceWindow ? params->hDeviceWindow : window, &rc);
            if (completed.BackBufferWidth == 0)
                completed.BackBufferWidth = static_cast<UINT>(rc.right);
            if (completed.BackBufferHeight == 0)
                completed.BackBufferHeight = static_cast<UINT>(rc.bottom);
        }
        *device = new Device(this, caps, creation, completed);
        return D3D_OK;
    }
};

} // namespace

// Defaults to one adapter with a 1024 x 768, 60 Hz X8R8G8B8 desktop. The caps are zeroed and then
// given the values below. The callbacks are empty, so depth checks, creation and reset all
// succeed.
AdapterScript::AdapterScript() : adapterCount(1)
{
    desktop.Width = 1024;
    desktop.Height = 768;
    desktop.RefreshRate = 60;
    desktop.Format = D3DFMT_X8R8G8B8;
    std::memset(&caps, 0, sizeof(caps));
    caps.PresentationIntervals = D3DPRESENT_INTERVAL_IMMEDIATE | D3DPRESENT_INTERVAL_ONE;
    caps.TextureCaps =
        D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_MIPMAP | D3DPTEXTURECAPS_PROJECTED;
    caps.MaxTextureWidth = 4096;
    caps.MaxTextureHeight = 4096;
    caps.MaxTextureRepeat = 8192;
    caps.MaxTextureAspectRatio = 4096;
    caps.MaxAnisotropy = 16;
    caps.MaxTextureBlendStages = 8;
    caps.MaxSimultaneousTextures = 8;
    caps.MaxActiveLights = 8;
    caps.MaxPrimitiveCount = 0xFFFFF;
    caps.MaxVertexIndex = 0xFFFFFF;
    caps.MaxStreams = 1;
    caps.MaxStreamStride = 256;
    // Pushed after desktop is filled in, so the only mode listed is the desktop mode.
    modes.push_back(desktop);
}

void SetScript(const AdapterScript& script)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    // Replaces only the script; the recorded calls and the loss state are kept.
    S().script = script;
}

std::vector<std::string> Calls()
{
    std::lock_guard<std::mutex> lock(S().mutex);
    return S().calls;
}

void ClearCalls()
{
    std::lock_guard<std::mutex> lock(S().mutex);
    S().calls.clear();
}

// Works on one Calls() snapshot. An empty prefix matches every line, and a line shorter than the
// prefix never matches.
std::vector<std::string> CallsStartingWith(const std::string& prefix)
{
    std::vector<std::string> out;
    for (const std::string& c : Calls())
        if (c.compare(0, prefix.size(), prefix) == 0)
            out.push_back(c);
    return out;
}

// LoseDevice(0) makes the next TestCooperativeLevel return D3DERR_DEVICENOTRESET at once.
void LoseDevice(unsigned lostTests)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    S().loss = Loss::Lost;
    S().lostTests = lostTests;
}

void ResetAll()
{
    std::lock_guard<std::mutex> lock(S().mutex);
    S().script = AdapterScript();
    S().calls.clear();
    S().loss = Loss::None;
    S().lostTests = 0;
}

IDirect3D8* CreateObject()
{
    // Each call makes a new Object, but all Objects and their devices share the one State.
    return new Object;
}

} // namespace recording
} // namespace plat
