/*
 * Drives a Direct3D 8 device through engine state indices laid out in Direct3D 9 order, mapping
 * each to a Direct3D 8 state or to kUnsupported. Each state has a cached value and a "known" flag.
 * Set calls reach the device only on a change or an unknown entry, and Get calls read the device
 * only for unknown entries. Init creates the device by trying device types, depth formats and
 * vertex-processing modes, each list led by a console variable. ResetDevice, and EndFrame on a
 * lost device, save and restore the transforms and write the caches back. Shutdown returns
 * everything to the state the constructor gives.
 */
#include "engine/media/Render.h"

#include "engine/core/Engine.h"
#include "engine/core/EngineVars.h"
#include "engine/core/Log.h"
#include "engine/core/TextConversion.h"
#include "engine/media/Font.h"
#include "engine/media/ITexture.h"
#include "engine/media/Shader.h"
#include "engine/media/ShaderConsts.h"
#include "engine/media/World.h"

#include "platform/win32/Win32.h"

#include <cassert>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace zov {

namespace {

// A cache entry Direct3D 8 has no state for.
const DWORD kUnsupported = 0x7FFFFFFF;

// Records a value in a cache entry; true when the device must be told.
bool UpdateCached(DWORD& entry, bool& known, DWORD value)
{
    // An entry is skipped only when it is known and already equal. For example, a known 5 given 5
    // returns false, while an unknown entry returns true even when its value matches.
    if (known && entry == value)
        return false;
    entry = value;
    known = true;
    return true;
}

// Float states are handed to the device as raw bits in a DWORD, so these constants hold the bit
// patterns.
const DWORD kOne = 0x3F800000;          // 1.0f
const DWORD kMaxPointSize = 0x42800000; // 64.0f
const DWORD kAllBits = 0xFFFFFFFF;      // a mask that passes everything
const D3DCOLOR kOpaqueWhite = 0xFFFFFFFF;
const DWORD kAllChannels =
    D3DCOLORWRITEENABLE_RED | D3DCOLORWRITEENABLE_GREEN | D3DCOLORWRITEENABLE_BLUE | D3DCOLORWRITEENABLE_ALPHA;

// The tables below are sized by their entries, so that the static_asserts
// catch an entry left out or added twice.

// Engine render-state index (Direct3D 9 position) to Direct3D 8 state.
const DWORD kRenderStateMap[] = {
    D3DRS_ZENABLE, D3DRS_FILLMODE, D3DRS_SHADEMODE, D3DRS_ZWRITEENABLE, D3DRS_ALPHATESTENABLE, D3DRS_LASTPIXEL,
    D3DRS_SRCBLEND, D3DRS_DESTBLEND, D3DRS_CULLMODE, D3DRS_ZFUNC, D3DRS_ALPHAREF, D3DRS_ALPHAFUNC,
    D3DRS_DITHERENABLE, D3DRS_ALPHABLENDENABLE, D3DRS_FOGENABLE, D3DRS_SPECULARENABLE, D3DRS_FOGCOLOR,
    D3DRS_FOGTABLEMODE, D3DRS_FOGSTART, D3DRS_FOGEND, D3DRS_FOGDENSITY, D3DRS_RANGEFOGENABLE, D3DRS_STENCILENABLE,
    D3DRS_STENCILFAIL, D3DRS_STENCILZFAIL, D3DRS_STENCILPASS, D3DRS_STENCILFUNC, D3DRS_STENCILREF,
    D3DRS_STENCILMASK, D3DRS_STENCILWRITEMASK, D3DRS_TEXTUREFACTOR, D3DRS_WRAP0, D3DRS_WRAP1, D3DRS_WRAP2,
    D3DRS_WRAP3, D3DRS_WRAP4, D3DRS_WRAP5, D3DRS_WRAP6, D3DRS_WRAP7, D3DRS_CLIPPING, D3DRS_LIGHTING, D3DRS_AMBIENT,
    D3DRS_FOGVERTEXMODE, D3DRS_COLORVERTEX, D3DRS_LOCALVIEWER, D3DRS_NORMALIZENORMALS, D3DRS_DIFFUSEMATERIALSOURCE,
    D3DRS_SPECULARMATERIALSOURCE, D3DRS_AMBIENTMATERIALSOURCE, D3DRS_EMISSIVEMATERIALSOURCE, D3DRS_VERTEXBLEND,
    D3DRS_CLIPPLANEENABLE, D3DRS_POINTSIZE, D3DRS_POINTSIZE_MIN, D3DRS_POINTSPRITEENABLE, D3DRS_POINTSCALEENABLE,
    D3DRS_POINTSCALE_A, D3DRS_POINTSCALE_B, D3DRS_POINTSCALE_C, D3DRS_MULTISAMPLEANTIALIAS, D3DRS_MULTISAMPLEMASK,
    D3DRS_PATCHEDGESTYLE, D3DRS_DEBUGMONITORTOKEN, D3DRS_POINTSIZE_MAX, D3DRS_INDEXEDVERTEXBLENDENABLE,
    D3DRS_COLORWRITEENABLE, D3DRS_TWEENFACTOR, D3DRS_BLENDOP,
    // POSITIONDEGREE up to BLENDOPALPHA: no Direct3D 8 counterpart.
    kUnsupported, kUnsupported, kUnsupported, kUnsupported, kUnsupported, kUnsupported, kUnsupported, kUnsupported,
    kUnsupported, kUnsupported, kUnsupported, kUnsupported, kUnsupported, kUnsupported, kUnsupported, kUnsupported,
    kUnsupported, kUnsupported, kUnsupported, kUnsupported, kUnsupported, kUnsupported, kUnsupported, kUnsupported,
    kUnsupported, kUnsupported, kUnsupported, kUnsupported, kUnsupported, kUnsupported, kUnsupported, kUnsupported,
    kUnsupported, kUnsupported, kUnsupported};
static_assert(sizeof(kRenderStateMap) / sizeof(kRenderStateMap[0]) == RS_COUNT, "one entry per render state");

// The final engine stage state has no Direct3D 8 state and is kept only in the cache.
const DWORD kStageStateMap[] = {D3DTSS_COLOROP,        D3DTSS_COLORARG1,
                                D3DTSS_COLORARG2,      D3DTSS_ALPHAOP,
                                D3DTSS_ALPHAARG1,      D3DTSS_ALPHAARG2,
                                D3DTSS_BUMPENVMAT00,   D3DTSS_BUMPENVMAT01,
                                D3DTSS_BUMPENVMAT10,   D3DTSS_BUMPENVMAT11,
                                D3DTSS_TEXCOORDINDEX,  D3DTSS_BUMPENVLSCALE,
                                D3DTSS_BUMPENVLOFFSET, D3DTSS_TEXTURETRANSFORMFLAGS,
                                D3DTSS_COLORARG0,      D3DTSS_ALPHAARG0,
                                D3DTSS_RESULTARG,      kUnsupported};
static_assert(sizeof(kStageStateMap) / sizeof(kStageStateMap[0]) == TSS_COUNT, "one entry per stage state");

// Direct3D 8 carries the sampler settings as texture-stage states.
const DWORD kSamplerStateMap[] = {D3DTSS_ADDRESSU,    D3DTSS_ADDRESSV,      D3DTSS_ADDRESSW,  D3DTSS_BORDERCOLOR,
                                  D3DTSS_MAGFILTER,   D3DTSS_MINFILTER,     D3DTSS_MIPFILTER, D3DTSS_MIPMAPLODBIAS,
                                  D3DTSS_MAXMIPLEVEL, D3DTSS_MAXANISOTROPY, kUnsupported,     kUnsupported,
                                  kUnsupported};
static_assert(sizeof(kSamplerStateMap) / sizeof(kSamplerStateMap[0]) == SAMP_COUNT, "one entry per sampler state");

// In the order of ESamplerState. The last three never reach the device.
// clang-format off
const DWORD kInitialSamplerStates[] = {
    D3DTADDRESS_WRAP, D3DTADDRESS_WRAP, D3DTADDRESS_WRAP, 0 /* black border */, D3DTEXF_POINT, D3DTEXF_POINT,
    D3DTEXF_NONE, 0 /* no LOD bias */, 0 /* largest level */, 1 /* anisotropy */,
    kOne, 0, 0x100};
// clang-format on
static_assert(sizeof(kInitialSamplerStates) / sizeof(kInitialSamplerStates[0]) == SAMP_COUNT,
              "one value per sampler state");

// Pairs a Direct3D value with the name used in the log and in the console variables' choices.
struct Named {
    DWORD value;
    const char* name;
};

// Linear search. When no entry matches it returns an empty string, and the log line then shows no
// name.
const char* NameOf(const std::vector<Named>& list, DWORD value)
{
    for (const Named& n : list)
        if (n.value == value)
            return n.name;
    return "";
}

// Returns the full list with the choice put in front, so the choice is tried first and again at
// its usual place. For example, the choice "ref" gives ref, hal, ref.
std::vector<Named> Led(const Named* choice, const std::vector<Named>& all)
{
    std::vector<Named> list(all.size() + (choice ? 1 : 0));
    size_t i = 0;
    if (choice)
        list[i++] = *choice;
    for (const Named& n : all)
        list[i++] = n;
    return list;
}

// Copies the raw floats, so Mat4::m must share D3DMATRIX's layout of sixteen floats. FromD3D
// relies on the same.
D3DMATRIX ToD3D(const Mat4& m)
{
    D3DMATRIX d;
    std::memcpy(d.m, m.m, sizeof(d.m));
    return d;
}

Mat4 FromD3D(const D3DMATRIX& d)
{
    Mat4 m;
    std::memcpy(m.m, d.m, sizeof(m.m));
    return m;
}

} // namespace

// Before any device exists, the caches already hold the defaults that InitCaches records.
Render::Render() : mClearFlags(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER), mHadDevice(false)
{
    std::memset(&mCaps, 0, sizeof(mCaps));
    std::memset(&mPresentParams, 0, sizeof(mPresentParams));
    std::memset(&mStatistics, 0, sizeof(mStatistics));
    InitCaches();
}

// The texture slots are emptied before the device is released, and the device before the Direct3D
// object.
Render::~Render()
{
    // The slots may hold the last references of textures.
    for (auto& t : mTextures)
        t.reset();
    mDevice.reset();
    mD3D.reset();
}

// Every entry starts known, with 0 as its value, and is then given its default. A later Set of a
// default value therefore never reaches the device.
void Render::InitCaches()
{
    for (int i = 0; i < RS_COUNT; ++i) {
        mRenderStates[i] = 0;
        mRenderStateKnown[i] = true;
    }
    DWORD* rs = mRenderStates;
    rs[RS_ZENABLE] = D3DZB_TRUE;
    rs[RS_FILLMODE] = D3DFILL_SOLID;
    rs[RS_SHADEMODE] = D3DSHADE_GOURAUD;
    rs[RS_ZWRITEENABLE] = TRUE;
    rs[RS_LASTPIXEL] = TRUE;
    rs[RS_SRCBLEND] = D3DBLEND_ONE;
    rs[RS_DESTBLEND] = D3DBLEND_ZERO;
    rs[RS_CULLMODE] = D3DCULL_CCW;
    rs[RS_ZFUNC] = D3DCMP_LESSEQUAL;
    rs[RS_ALPHAFUNC] = D3DCMP_ALWAYS;
    rs[RS_FOGEND] = kOne;
    rs[RS_FOGDENSITY] = kOne;
    rs[RS_STENCILFAIL] = D3DSTENCILOP_KEEP;
    rs[RS_STENCILZFAIL] = D3DSTENCILOP_KEEP;
    rs[RS_STENCILPASS] = D3DSTENCILOP_KEEP;
    rs[RS_STENCILFUNC] = D3DCMP_ALWAYS;
    rs[RS_STENCILMASK] = kAllBits;
    rs[RS_STENCILWRITEMASK] = kAllBits;
    rs[RS_TEXTUREFACTOR] = kOpaqueWhite;
    rs[RS_CLIPPING] = TRUE;
    rs[RS_LIGHTING] = TRUE;
    rs[RS_COLORVERTEX] = TRUE;
    rs[RS_LOCALVIEWER] = TRUE;
    rs[RS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
    rs[RS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
    rs[RS_POINTSIZE] = kOne;
    rs[RS_POINTSIZE_MIN] = kOne;
    rs[RS_POINTSCALE_A] = kOne;
    rs[RS_MULTISAMPLEANTIALIAS] = TRUE;
    rs[RS_MULTISAMPLEMASK] = kAllBits;
    rs[RS_POINTSIZE_MAX] = kMaxPointSize;
    rs[RS_COLORWRITEENABLE] = kAllChannels;
    rs[RS_BLENDOP] = D3DBLENDOP_ADD;
    // These entries belong to the Direct3D 9 range mapped to kUnsupported. They live only in the
    // cache, for GetRenderState.
    rs[RS_MINTESSELLATIONLEVEL] = kOne;
    rs[RS_MAXTESSELLATIONLEVEL] = kOne;
    rs[RS_ADAPTIVETESS_Z] = kOne;
    rs[RS_CCW_STENCILFAIL] = D3DSTENCILOP_KEEP;
    rs[RS_CCW_STENCILZFAIL] = D3DSTENCILOP_KEEP;
    rs[RS_CCW_STENCILPASS] = D3DSTENCILOP_KEEP;
    rs[RS_CCW_STENCILFUNC] = D3DCMP_ALWAYS;
    rs[RS_COLORWRITEENABLE1] = kAllChannels;
    rs[RS_COLORWRITEENABLE2] = kAllChannels;
    rs[RS_COLORWRITEENABLE3] = kAllChannels;
    rs[RS_BLENDFACTOR] = kOpaqueWhite;
    rs[RS_SRCBLENDALPHA] = D3DBLEND_ONE;
    rs[RS_DESTBLENDALPHA] = D3DBLEND_ZERO;
    rs[RS_BLENDOPALPHA] = D3DBLENDOP_ADD;

    // Stage 0 modulates the texture colour and takes the texture alpha. Every other stage starts
    // disabled.
    for (int s = 0; s < kTextureStages; ++s) {
        DWORD* t = mStageStates[s];
        for (int i = 0; i < TSS_COUNT; ++i) {
            t[i] = 0;
            mStageStateKnown[s][i] = true;
        }
        t[TSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        t[TSS_COLORARG1] = D3DTA_TEXTURE;
        t[TSS_COLORARG2] = D3DTA_CURRENT;
        t[TSS_ALPHAOP] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        t[TSS_ALPHAARG1] = D3DTA_TEXTURE;
        t[TSS_ALPHAARG2] = D3DTA_CURRENT;
        t[TSS_COLORARG0] = D3DTA_CURRENT;
        t[TSS_ALPHAARG0] = D3DTA_CURRENT;
        t[TSS_RESULTARG] = D3DTA_CURRENT;
        for (int i = 0; i < SAMP_COUNT; ++i) {
            mSamplerStates[s][i] = kInitialSamplerStates[i];
            mSamplerStateKnown[s][i] = true;
        }
        mTextureKnown[s] = true;
    }
    // The vertex shader cache holds an FVF handle, starting at plain positions.
    mVertexShader = D3DFVF_XYZ;
    mVertexShaderKnown = true;
    // The view-projection product is computed on first use.
    mViewProjectionValid = false;
}

Result Render::Init()
{
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    if (!d3d) {
        LogCritical("Creating D3D object failed!");
        return ZOV_E_DEVICE;
    }
    // The object is held by a shared pointer with IUnknownDeleter; Render::ReleaseDevice and the
    // destructor drop it.
    mD3D.reset(d3d, IUnknownDeleter());
    LogInfo("Creating D3D Device:");
    LogInfo("...creating D3D object: OK");

    Result r = CreateDevice();
    if (Failed(r))
        return r;
    // A device after an earlier one starts from its own defaults: the
    // caches are written back so that they describe it.
    if (mHadDevice) {
        // RestoreStates writes every cached entry. The vertex shader is forced through by marking
        // it unknown, because SetVertexShader sends only on a change.
        RestoreStates();
        const DWORD shader = mVertexShader;
        mVertexShaderKnown = false;
        SetVertexShader(shader);
    }
    mHadDevice = true;

    // These differ from the cached defaults, so each one goes through the cache to the device.
    SetTextureStageState(0, TSS_ALPHAOP, D3DTOP_MODULATE);
    SetTextureStageState(0, TSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT3);
    SetSamplerState(0, SAMP_MAGFILTER, D3DTEXF_LINEAR);
    SetSamplerState(0, SAMP_MINFILTER, D3DTEXF_LINEAR);
    SetSamplerState(0, SAMP_MIPFILTER, D3DTEXF_LINEAR);

    D3DADAPTER_IDENTIFIER8 id;
    std::memset(&id, 0, sizeof(id));
    (void)mD3D->GetAdapterIdentifier(0, 0, &id); // unanswered, the report shows the zeroed identifier
    // DriverVersion is split into four 16-bit parts. For example, a high half of 0x00060014 prints
    // as 6.20.
    const DWORD high = static_cast<DWORD>(id.DriverVersion.u.HighPart), low = id.DriverVersion.u.LowPart;
    LogInfo("%s", "");
    LogInfo("Adapter information:");
    LogInfo("...driver: %s", id.Driver);
    LogInfo("...description: %s", id.Description);
    LogInfo("...driver version: %d.%d.%d.%d", static_cast<int>(high >> 16), static_cast<int>(high & 0xFFFF),
            static_cast<int>(low >> 16), static_cast<int>(low & 0xFFFF));

    MEMORYSTATUS memory;
    std::memset(&memory, 0, sizeof(memory));
    // GlobalMemoryStatus needs dwLength set before the call.
    memory.dwLength = sizeof(memory);
    GlobalMemoryStatus(&memory);
    LogInfo("%s", "");
    LogInfo("Memory status:");
    LogInfo("...memory use: %u%%", memory.dwMemoryLoad);
    // Shifting right by 20 turns bytes into megabytes; 2147483648 >> 20 = 2048.
    LogInfo("...total physical memory: %u MB", static_cast<unsigned>(memory.dwTotalPhys >> 20));
    LogInfo("...available physical memory: %u MB", static_cast<unsigned>(memory.dwAvailPhys >> 20));
    LogInfo("...total page file: %u MB", static_cast<unsigned>(memory.dwTotalPageFile >> 20));
    LogInfo("...available page file: %u MB", static_cast<unsigned>(memory.dwAvailPageFile >> 20));
    LogInfo("...available texture memory: %u MB", mDevice->GetAvailableTextureMem() >> 20);
    LogInfo("%s", "");

    // With alpha test GREATER against 5, pixels with an alpha of 5 or less are dropped.
    SetRenderState(RS_NORMALIZENORMALS, TRUE);
    SetRenderState(RS_ALPHATESTENABLE, TRUE);
    SetRenderState(RS_ALPHAFUNC, D3DCMP_GREATER);
    SetRenderState(RS_ALPHAREF, 5);
    SetRenderState(RS_LIGHTING, FALSE);
    mDrawTools.Init();
    return ZOV_OK;
}

// Tries types, then depth formats, then vertex modes, nested in that order. It returns at the
// first device created.
Result Render::CreateDevice()
{
    // Starts as a failure, so a search in which no format passes both checks still returns and
    // logs an error.
    Result result = ZOV_E_DEVICE;
    D3DDISPLAYMODE desktop;
    std::memset(&desktop, 0, sizeof(desktop));
    (void)mD3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &desktop); // unanswered, the search asks for format 0
    LogInfo("...creating D3D device...");
    std::memset(&mPresentParams, 0, sizeof(mPresentParams));
    // The back buffer takes the desktop's format, as a windowed device does.
    mPresentParams.BackBufferFormat = desktop.Format;
    mPresentParams.SwapEffect = D3DSWAPEFFECT_DISCARD;
    mPresentParams.Windowed = TRUE;
    mPresentParams.EnableAutoDepthStencil = TRUE;
    mPresentParams.FullScreen_PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;
    HWND window = Engine::Instance()->GetWindow();

    // There is no performance-HUD adapter on this platform: the variable is
    // announced and the ordinary search runs.
    if (r_debug_perfhud->GetInt() != 0)
        LogWarning("...creating NVPerfHUD device (only for debugging)");

    // Each list is in fallback order; the console variable's choice is put in front of it.
    const std::vector<Named> allTypes = {{D3DDEVTYPE_HAL, "hal"}, {D3DDEVTYPE_REF, "ref"}};
    const std::vector<Named> allDepths = {{D3DFMT_D32, "d32"},
                                          {D3DFMT_D24S8, "d24s8"},
                                          {D3DFMT_D24X8, "d24x8"},
                                          {D3DFMT_D16, "d16"}};
    const std::vector<Named> allModes = {{D3DCREATE_HARDWARE_VERTEXPROCESSING, "hardware"},
                                         {D3DCREATE_MIXED_VERTEXPROCESSING, "mixed"},
                                         {D3DCREATE_SOFTWARE_VERTEXPROCESSING, "software"}};
    // Each list is led by the variable's choice, when it names one.
    const std::string& type = r_device_type->GetValue();
    const std::string& depth = r_device_depth_stencil->GetValue();
    const std::string& vp = r_device_vp->GetValue();
    // Any non-empty value other than "hal" chooses ref. A depth name other than the first three
    // chooses d16, and a mode other than hardware or mixed chooses software.
    const std::vector<Named> types = Led(type.empty() ? nullptr : &allTypes[type == "hal" ? 0 : 1], allTypes);
    const std::vector<Named> depths = Led(depth.empty() ? nullptr
                                                        : &allDepths[depth == "d32"     ? 0
                                                                     : depth == "d24s8" ? 1
                                                                     : depth == "d24x8" ? 2
                                                                                        : 3],
                                          allDepths);
    const std::vector<Named> modes = Led(vp.empty() ? nullptr
                                                    : &allModes[vp == "hardware" ? 0
                                                                : vp == "mixed"  ? 1
                                                                                 : 2],
                                         allModes);

    for (const Named& t : types) {
        (void)mD3D->GetDeviceCaps(D3DADAPTER_DEFAULT, t.value, &mCaps); // only logged and tested for warnings
        for (const Named& f : depths) {
            // A depth format must pass both the format check and the depth-stencil match; failing
            // either moves on to the next format.
            bool ok = Succeeded(mD3D->CheckDeviceFormat(D3DADAPTER_DEFAULT, t.value, desktop.Format,
                                                        D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, f.value));
            LogInfo("...checking device format: %s %s ... %s", t.name, f.name, ok ? "passed" : "failed");
            if (!ok)
                continue;
            ok = Succeeded(mD3D->CheckDepthStencilMatch(D3DADAPTER_DEFAULT, t.value, desktop.Format,
                                                        desktop.Format, f.value));
            LogInfo("...checking depth stencil match... %s", ok ? "passed" : "failed");
            if (!ok)
                continue;
            mPresentParams.AutoDepthStencilFormat = f.value;
            mPresentParams.FullScreen_PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;
            for (const Named& m : modes) {
                IDirect3DDevice8* device = nullptr;
                // The multithreaded flag is added to every mode tried.
                result = mD3D->CreateDevice(D3DADAPTER_DEFAULT, t.value, window, m.value | D3DCREATE_MULTITHREADED,
                                            &mPresentParams, &device);
                if (Failed(result) || !device)
                    continue;
                mDevice.reset(device, IUnknownDeleter());
                // Viewport settles after each frame, out of the render lock.
                plat::LeaveSettlingToCaller(device);
                LogInfo("...device type: %s", t.name);
                LogInfo("...vertex processing: %s", m.name);
                LogInfo("...depth\\stencil format: %s", NameOf(allDepths, f.value));
                // The back buffer size is taken from the client area, so later resets keep the
                // size the device was created at.
                RECT rc = {0, 0, 0, 0};
                GetClientRect(window, &rc);
                mPresentParams.BackBufferWidth = static_cast<UINT>(rc.right - rc.left);
                mPresentParams.BackBufferHeight = static_cast<UINT>(rc.bottom - rc.top);
                // mCaps still holds the caps of the type that produced the device, since the loop
                // returns inside that type.
                TestDeviceCaps();
                return ZOV_OK;
            }
            // The later formats of this type are not tried once one passed.
            break;
        }
    }
    // When each format of every type failed a check, result is still ZOV_E_DEVICE; otherwise it is
    // the last CreateDevice failure.
    LogCritical("Failed to create device! (hr == 0x%X)", static_cast<unsigned>(result));
    return result;
}

void Render::TestDeviceCaps()
{
    LogInfo("%s", "");
    LogInfo("Testing device caps...");
    const DWORD caps = mCaps.TextureCaps;
    if (!(caps & D3DPTEXTURECAPS_ALPHA))
        LogWarning("Device doesn't support alpha channel in textures!");
    if (!(caps & D3DPTEXTURECAPS_CUBEMAP))
        LogWarning("Device doesn't support cubemap textures!");
    if (!(caps & D3DPTEXTURECAPS_MIPCUBEMAP))
        LogWarning("Device doesn't support mipmapped cube textures!");
    if (!(caps & D3DPTEXTURECAPS_MIPMAP))
        LogWarning("Device doesn't support mipmapped textures!");
    if (!(caps & D3DPTEXTURECAPS_MIPVOLUMEMAP))
        LogWarning("Device doesn't support mipmapped volume textures!");
    // This cap is a limit rather than a feature, so its presence is what warns.
    if (caps & D3DPTEXTURECAPS_SQUAREONLY)
        LogWarning("Device doesn't support non square textures!");
    if (!(caps & D3DPTEXTURECAPS_VOLUMEMAP))
        LogWarning("Device doesn't support volume textures!");
    LogInfo("Max texture width: %d", static_cast<int>(mCaps.MaxTextureWidth));
    LogInfo("Max texture height: %d", static_cast<int>(mCaps.MaxTextureHeight));
    LogInfo("Max texture repeat: %d", static_cast<int>(mCaps.MaxTextureRepeat));
    LogInfo("Max texture aspect ratio: %d", static_cast<int>(mCaps.MaxTextureAspectRatio));
    LogInfo("Max texture blend stages: %d", static_cast<int>(mCaps.MaxTextureBlendStages));
    LogInfo("Max simultaneous textures: %d", static_cast<int>(mCaps.MaxSimultaneousTextures));
    LogInfo("Max volume extent: %d", static_cast<int>(mCaps.MaxVolumeExtent));
    LogInfo("Max anisotropy: %d", static_cast<int>(mCaps.MaxAnisotropy));
    LogInfo("Max active lights: %d", static_cast<int>(mCaps.MaxActiveLights));
    LogInfo("Max primitive count: %d", static_cast<int>(mCaps.MaxPrimitiveCount));
    LogInfo("Max vertex index: %d", static_cast<int>(mCaps.MaxVertexIndex));
    LogInfo("Max streams: %d", static_cast<int>(mCaps.MaxStreams));
    LogInfo("Max stream stride: %d", static_cast<int>(mCaps.MaxStreamStride));
    LogInfo("Vertex shader version: %X", mCaps.VertexShaderVersion);
    LogInfo("Max vertex shader const: %d", static_cast<int>(mCaps.MaxVertexShaderConst));
    LogInfo("Pixel shader version: %X", mCaps.PixelShaderVersion);
    LogInfo("%s", "");
}

// Rejects a missing device or a zero size. Otherwise it updates the present parameters, restyles
// and resizes the window, then resets.
Result Render::SetVideoMode(bool fullScreen, unsigned width, unsigned height, const unsigned* refreshRate,
                            const D3DFORMAT* format)
{
    if (!mDevice || width == 0 || height == 0)
        return ZOV_E_INVALID;
    D3DPRESENT_PARAMETERS& pp = mPresentParams;
    pp.BackBufferWidth = width;
    pp.BackBufferHeight = height;
    pp.Windowed = fullScreen ? FALSE : TRUE;
    // A format that is given also forces a 16-bit depth buffer.
    if (format) {
        pp.BackBufferFormat = *format;
        pp.AutoDepthStencilFormat = D3DFMT_D16;
    }
    pp.FullScreen_RefreshRateInHz = refreshRate ? *refreshRate : 0;
    HWND window = Engine::Instance()->GetWindow();
    DWORD style, exStyle;
    if (!fullScreen) {
        // A windowed device takes no refresh rate, whatever was passed.
        pp.FullScreen_RefreshRateInHz = 0;
        style = Engine::Instance()->GetSavedStyle();
        exStyle = Engine::Instance()->GetSavedExStyle();
        SetWindowLongA(window, GWL_STYLE, static_cast<LONG>(style));
        SetWindowLongA(window, GWL_EXSTYLE, static_cast<LONG>(exStyle));
        pp.FullScreen_PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;
    } else {
        style = WS_VISIBLE;
        exStyle = static_cast<DWORD>(GetWindowLongA(window, GWL_EXSTYLE));
        SetWindowLongA(window, GWL_STYLE, static_cast<LONG>(style));
        // Fullscreen presents without waiting when the device can, and otherwise at the default
        // interval.
        pp.FullScreen_PresentationInterval = (mCaps.PresentationIntervals & D3DPRESENT_INTERVAL_IMMEDIATE)
                                                 ? D3DPRESENT_INTERVAL_IMMEDIATE
                                                 : D3DPRESENT_INTERVAL_DEFAULT;
    }
    // The size asked for is the client area's: the frame comes on top of it.
    RECT rc = {0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
    if (!fullScreen)
        AdjustWindowRectEx(&rc, style, FALSE, exStyle);
    // The fullscreen window is put above all others, and the windowed one taken back out of that
    // layer.
    SetWindowPos(window, fullScreen ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, rc.right - rc.left, rc.bottom - rc.top,
                 SWP_SHOWWINDOW);
    LogInfo("Setting videomode: %s, %dx%d@%d, 0x%X", fullScreen ? "fullscreen" : "windowed",
            static_cast<int>(width), static_cast<int>(height), static_cast<int>(pp.FullScreen_RefreshRateInHz),
            pp.BackBufferFormat);
    // Unlike Resize, it does not call World::OnDeviceReset.
    return ResetDevice();
}

// A fullscreen device, a missing device or a zero size returns success without doing anything.
Result Render::Resize(unsigned width, unsigned height)
{
    if (!mDevice || !mPresentParams.Windowed || width == 0 || height == 0)
        return ZOV_OK;
    mPresentParams.BackBufferWidth = width;
    mPresentParams.BackBufferHeight = height;
    Result r = ResetDevice();
    if (Failed(r))
        return r;
    World::Instance()->OnDeviceReset();
    return ZOV_OK;
}

// Reset returns the device to its defaults, so the three transforms are read before it.
// mDeviceReset is called with true before Reset, and with false only after a successful one.
Result Render::ResetDevice()
{
    if (!mDevice)
        return ZOV_E_INVALID;
    // A matrix the device can't give back is restored as identity, a reset device's own.
    D3DMATRIX world = ToD3D(Mat4()), view = ToD3D(Mat4()), projection = ToD3D(Mat4());
    (void)mDevice->GetTransform(D3DTS_WORLD, &world);
    (void)mDevice->GetTransform(D3DTS_VIEW, &view);
    (void)mDevice->GetTransform(D3DTS_PROJECTION, &projection);

    // The render lock is held over the reset and the restore.
    boost::recursive_try_mutex::scoped_lock lock(mRenderLock);
    mDeviceReset(true);
    HRESULT hr = mDevice->Reset(&mPresentParams);
    if (Succeeded(hr)) {
        mDeviceReset(false);
        // Going through SetTransform also marks the cached view-projection stale.
        SetTransform(D3DTS_WORLD, FromD3D(world));
        SetTransform(D3DTS_VIEW, FromD3D(view));
        SetTransform(D3DTS_PROJECTION, FromD3D(projection));
        RestoreStates();
        const DWORD shader = mVertexShader;
        mVertexShaderKnown = false;
        SetVertexShader(shader);
    }
    return hr;
}

// The clear comes before BeginScene. The statistics are zeroed each frame, so they cover one
// frame.
void Render::BeginFrame()
{
    if (!mDevice)
        return;
    Clear(mClearFlags);
    mDevice->BeginScene();
    std::memset(&mStatistics, 0, sizeof(mStatistics));
}

void Render::Clear(const DWORD& flags)
{
    // The clear colour comes from r_background, with depth 1.0 and stencil 0.
    if (mDevice)
        mDevice->Clear(0, nullptr, flags, static_cast<D3DCOLOR>(r_background->GetInt()), 1.0f, 0);
}

void Render::EndFrame()
{
    if (!mDevice)
        return;
    // Queued lines, then triangles and sprites, are drawn before the scene ends.
    mDrawTools.FlushLines();
    mDrawTools.FlushTrisAndSprites();
    mDevice->EndScene();
    HRESULT hr = mDevice->Present(nullptr, nullptr, nullptr, nullptr);
    // Resets only when the device is lost and ready for a reset. A lost device that isn't ready
    // does nothing, and the next frame's present tests again.
    if (hr == D3DERR_DEVICELOST && mDevice->TestCooperativeLevel() == D3DERR_DEVICENOTRESET) {
        LogInfo("Device lost");
        // A failed reset leaves the device lost, so the next frame's present tries again.
        const Result r = ResetDevice();
        if (Failed(r))
            LogWarning("Device reset failed (hr == 0x%X); trying again next frame", static_cast<unsigned>(r));
        // The world is told even when the reset failed.
        World::Instance()->OnDeviceReset();
    }
}

void Render::SettleDevice()
{
    if (mDevice)
        plat::SettleDevice(mDevice.get());
}

// Draw tools are released first, and the texture stages are unbound before the device is released.
void Render::ReleaseDevice()
{
    mDrawTools.Release();
    LogInfo("Releasing D3D device...");
    if (!mD3D || !mDevice)
        LogInfo("D3D device was not successfuly created.");
    if (mDevice) {
        // Unbinds stages 0 to 6, seven in all.
        for (DWORD stage = 0; stage < 7; ++stage)
            mDevice->SetTexture(stage, nullptr);
        mDevice.reset();
    }
    mD3D.reset();
    // The slots must not keep textures alive past their device.
    for (auto& t : mTextures)
        t.reset();
    LogInfo("D3D device has been released.");
}

void Render::DrawStatistics(const boost::shared_ptr<Font>& font, const boost::shared_ptr<Shader>& shader)
{
    char text[256];
    // snprintf truncates the text to 255 characters.
    std::snprintf(text, sizeof(text),
                  "Num batches:     %d\nNum tris:        %d\nNum lines:       %d\nNum sprites:     %d\n"
                  "Num user tris:   %d",
                  static_cast<int>(mStatistics.batches), static_cast<int>(mStatistics.triangles),
                  static_cast<int>(mStatistics.lines), static_cast<int>(mStatistics.sprites),
                  static_cast<int>(mStatistics.userTriangles));
    const std::wstring wide = Utf8ToWide(text);
    const boost::shared_ptr<ShaderConsts> none;
    // A translucent black box is drawn under the text. The text itself is pushed only when a font
    // is given.
    mDrawTools.PushDraw2DSprite(180.0f, 140.0f, 180.0f, 100.0f, 0, ARGB(0xA0000000), shader, none, 0.0f, 0.0f,
                                1.0f, 1.0f, 0.0f, 1.0f, false);
    if (font)
        mDrawTools.PushDraw2DText(*font, 100.0f, 100.0f, 1.0f, 1.0f, wide, ARGB(0xFFFFFFFF), none, 0.0f, 1.0f);
}

void Render::DrawWithShader(const boost::shared_ptr<Shader>& shader, const ShaderConsts& consts,
                            const boost::function0<void>& draw)
{
    // Without a shader, draw is never called.
    if (shader)
        shader->Render(consts, draw);
}

// Uses the device viewport when it can be read, and otherwise the window's client area.
void Render::GetViewportSize(unsigned& width, unsigned& height)
{
    D3DVIEWPORT8 vp;
    if (mDevice && Succeeded(mDevice->GetViewport(&vp))) {
        width = vp.Width;
        height = vp.Height;
        return;
    }
    RECT rc = {0, 0, 0, 0};
    GetClientRect(Engine::Instance()->GetWindow(), &rc);
    width = static_cast<unsigned>(rc.right - rc.left);
    height = static_cast<unsigned>(rc.bottom - rc.top);
}

// Caches

void Render::SetRenderState(ERenderState state, DWORD value)
{
    assert(state >= 0 && state < RS_COUNT);
    // The value is recorded even for unsupported states or with no device, so GetRenderState still
    // returns it.
    if (!UpdateCached(mRenderStates[state], mRenderStateKnown[state], value) ||
        kRenderStateMap[state] == kUnsupported || !mDevice)
        return;
    mDevice->SetRenderState(kRenderStateMap[state], value);
}

// Reads the device only for unknown supported entries. A failed read leaves the entry unknown and
// returns the last cached value.
DWORD Render::GetRenderState(ERenderState state)
{
    assert(state >= 0 && state < RS_COUNT);
    if (!mRenderStateKnown[state] && kRenderStateMap[state] != kUnsupported && mDevice &&
        Succeeded(mDevice->GetRenderState(kRenderStateMap[state], &mRenderStates[state])))
        mRenderStateKnown[state] = true;
    return mRenderStates[state];
}

void Render::SetTextureStageState(DWORD stage, ETextureStageState state, DWORD value)
{
    assert(stage < static_cast<DWORD>(kTextureStages) && state >= 0 && state < TSS_COUNT);
    if (!UpdateCached(mStageStates[stage][state], mStageStateKnown[stage][state], value) ||
        kStageStateMap[state] == kUnsupported || !mDevice)
        return;
    mDevice->SetTextureStageState(stage, kStageStateMap[state], value);
}

void Render::SetSamplerState(DWORD stage, ESamplerState state, DWORD value)
{
    assert(stage < static_cast<DWORD>(kTextureStages) && state >= 0 && state < SAMP_COUNT);
    if (!UpdateCached(mSamplerStates[stage][state], mSamplerStateKnown[stage][state], value) ||
        kSamplerStateMap[state] == kUnsupported || !mDevice)
        return;
    // Sampler settings are sent as texture-stage states.
    mDevice->SetTextureStageState(stage, kSamplerStateMap[state], value);
}

void Render::SetVertexShader(const DWORD& handle)
{
    if (UpdateCached(mVertexShader, mVertexShaderKnown, handle) && mDevice)
        mDevice->SetVertexShader(handle);
}

void Render::SetTexture(const boost::shared_ptr<ITexture>& texture, DWORD stage)
{
    assert(stage < static_cast<DWORD>(kTextureStages));
    // Rebinds only on an unknown slot or a different pointer; the comparison is by address.
    if (!mTextureKnown[stage] || texture.get() != mTextures[stage].get()) {
        mTextures[stage] = texture;
        mTextureKnown[stage] = true;
        if (mDevice)
            mDevice->SetTexture(stage, texture ? texture->GetD3DTexture() : nullptr);
    }
    // The texture transform is not cached: it is sent on every call, set and then multiplied by
    // the animation transform.
    if (texture && mDevice) {
        const D3DTRANSFORMSTATETYPE slot = D3DTS_TEXTURE0 + stage;
        const D3DMATRIX transform = ToD3D(texture->GetTransform());
        const D3DMATRIX anim = ToD3D(texture->GetAnimTransform());
        mDevice->SetTransform(slot, &transform);
        mDevice->MultiplyTransform(slot, &anim);
    }
}

void Render::SetTransform(const D3DTRANSFORMSTATETYPE& type, const Mat4& matrix)
{
    // The product is marked stale even with no device, since the cached matrices changed.
    if (type == D3DTS_VIEW || type == D3DTS_PROJECTION)
        mViewProjectionValid = false;
    if (!mDevice)
        return;
    const D3DMATRIX d = ToD3D(matrix);
    mDevice->SetTransform(type, &d);
}

void Render::UpdateViewProjection()
{
    D3DMATRIX projection = ToD3D(Mat4()), view = ToD3D(Mat4());
    // A matrix the device can't give back counts as identity.
    if (mDevice) {
        (void)mDevice->GetTransform(D3DTS_PROJECTION, &projection);
        (void)mDevice->GetTransform(D3DTS_VIEW, &view);
    }
    mViewProjectionValid = true;
    // The product is view times projection, in that order.
    mViewProjection = FromD3D(view) * FromD3D(projection);
}

const Mat4& Render::GetViewProjection()
{
    if (!mViewProjectionValid)
        UpdateViewProjection();
    return mViewProjection;
}

// Writes each supported cached entry to the device, then marks all entries known. The texture
// slots are emptied, so the cache records no bound texture.
void Render::RestoreStates()
{
    if (mDevice) {
        for (int i = 0; i < RS_COUNT; ++i)
            if (kRenderStateMap[i] != kUnsupported)
                mDevice->SetRenderState(kRenderStateMap[i], mRenderStates[i]);
        for (DWORD s = 0; s < kTextureStages; ++s) {
            for (int i = 0; i < TSS_COUNT; ++i)
                if (kStageStateMap[i] != kUnsupported)
                    mDevice->SetTextureStageState(s, kStageStateMap[i], mStageStates[s][i]);
            for (int i = 0; i < SAMP_COUNT; ++i)
                if (kSamplerStateMap[i] != kUnsupported)
                    mDevice->SetTextureStageState(s, kSamplerStateMap[i], mSamplerStates[s][i]);
        }
    }
    // What was written back is what the device now holds.
    for (int i = 0; i < RS_COUNT; ++i)
        mRenderStateKnown[i] = true;
    for (int s = 0; s < kTextureStages; ++s) {
        for (int i = 0; i < TSS_COUNT; ++i)
            mStageStateKnown[s][i] = true;
        for (int i = 0; i < SAMP_COUNT; ++i)
            mSamplerStateKnown[s][i] = true;
        mTextures[s].reset();
        mTextureKnown[s] = true;
    }
}

// Each engine index mapped to this Direct3D state is marked unknown.
void Render::ForgetDeviceRenderState(D3DRENDERSTATETYPE state)
{
    for (int i = 0; i < RS_COUNT; ++i)
        if (kRenderStateMap[i] == state)
            mRenderStateKnown[i] = false;
}

// Both maps are searched, because Direct3D 8 carries sampler settings as stage states. A stage out
// of range is ignored.
void Render::ForgetDeviceTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state)
{
    if (stage >= static_cast<DWORD>(kTextureStages))
        return;
    for (int i = 0; i < TSS_COUNT; ++i)
        if (kStageStateMap[i] == state)
            mStageStateKnown[stage][i] = false;
    for (int i = 0; i < SAMP_COUNT; ++i)
        if (kSamplerStateMap[i] == state)
            mSamplerStateKnown[stage][i] = false;
}

void Render::ForgetTexture(DWORD stage)
{
    if (stage < static_cast<DWORD>(kTextureStages))
        mTextureKnown[stage] = false;
}

void Render::ForgetVertexShader()
{
    mVertexShaderKnown = false;
}

// Unsupported entries stay known, since the device never holds them and Get returns the cache.
// Everything else, including the view-projection product, is read or sent again.
void Render::ForgetAllStates()
{
    for (int i = 0; i < RS_COUNT; ++i)
        mRenderStateKnown[i] = kRenderStateMap[i] == kUnsupported;
    for (int s = 0; s < kTextureStages; ++s) {
        for (int i = 0; i < TSS_COUNT; ++i)
            mStageStateKnown[s][i] = kStageStateMap[i] == kUnsupported;
        for (int i = 0; i < SAMP_COUNT; ++i)
            mSamplerStateKnown[s][i] = kSamplerStateMap[i] == kUnsupported;
        mTextureKnown[s] = false;
    }
    mVertexShaderKnown = false;
    mViewProjectionValid = false;
}

// Clearing mHadDevice makes the next Init skip writing the caches back.
void Render::Shutdown()
{
    ReleaseDevice();
    std::memset(&mCaps, 0, sizeof(mCaps));
    std::memset(&mPresentParams, 0, sizeof(mPresentParams));
    std::memset(&mStatistics, 0, sizeof(mStatistics));
    mClearFlags = D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER;
    InitCaches();
    mHadDevice = false;
}

} // namespace zov
