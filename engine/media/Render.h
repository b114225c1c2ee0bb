#pragma once

#include "engine/core/IUnknownDeleter.h"
#include "engine/core/Mat4.h"
#include "engine/core/Result.h"
#include "engine/core/Singleton.h"
#include "engine/media/DrawTools.h"
#include "engine/media/RenderStates.h"

#include "platform/d3d8/D3D8.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/signals2/signal.hpp>
#include <boost/thread/recursive_mutex.hpp>

#include <cstdint>
#include <string>

namespace zov {

class Font;
class ITexture;
class Shader;
class ShaderConsts;

// Counters of the frame being drawn; zeroed by BeginFrame, counted by the
// batched drawing.
struct FrameStatistics {
    uint32_t batches;
    uint32_t triangles;
    uint32_t lines;
    uint32_t sprites;
    uint32_t userTriangles;
};

// The Direct3D object and device: device search, video modes, resets, the
// frame, the render lock and the caches of render, stage and sampler
// states, texture bindings and the vertex format.
//
// The caches describe the device only while every change goes through them.
// Code that changes device state behind them (an effect's passes) names what
// it touched with the Forget* calls; a forgotten entry is sent on its next
// set whatever its value, and read back from the device when asked for.
class Render : public Singleton<Render> {
public:
    typedef boost::signals2::signal<void(bool)> ResetSignal;

    Render();
    ~Render();

    [[nodiscard]] Result Init();
    [[nodiscard]] Result CreateDevice();
    void TestDeviceCaps();
    [[nodiscard]] Result SetVideoMode(bool fullScreen, unsigned width, unsigned height,
                                      const unsigned* refreshRate, const D3DFORMAT* format);
    [[nodiscard]] Result Resize(unsigned width, unsigned height);
    [[nodiscard]] Result ResetDevice();
    void BeginFrame();
    void Clear(const DWORD& flags);
    void EndFrame();
    void ReleaseDevice();
    // Releases the device and forgets every cached state: the next Init
    // starts as the first one did.
    void Shutdown();
    // Queues the frame's counters as text on a dark box.
    void DrawStatistics(const boost::shared_ptr<Font>& font, const boost::shared_ptr<Shader>& shader);

    // Writes the last presented frame to path: a 24-bit TGA (rows from the
    // bottom) or a JPEG. ZOV_OK, the device's failure, or ZOV_E_CANTLOAD when
    // the file can't be created or written (no part of it is left). Only
    // tries the render lock: a thread may call it while another holds it.
    [[nodiscard]] Result SaveScreenshot(const std::string& path, bool jpeg);

    // The device viewport in pixels; the window's client area while there is no device.
    void GetViewportSize(unsigned& width, unsigned& height);

    // Render-state caches, in the engine's numbering.
    void SetRenderState(ERenderState state, DWORD value);
    DWORD GetRenderState(ERenderState state);
    void SetTextureStageState(DWORD stage, ETextureStageState state, DWORD value);
    void SetSamplerState(DWORD stage, ESamplerState state, DWORD value);
    void SetVertexShader(const DWORD& handle);
    void SetTexture(const boost::shared_ptr<ITexture>& texture, DWORD stage);
    void SetTransform(const D3DTRANSFORMSTATETYPE& type, const Mat4& matrix);
    void UpdateViewProjection();
    const Mat4& GetViewProjection();
    void RestoreStates();

    // For code that changed the device directly (Direct3D 8 numbers): the
    // entries become unknown to the caches.
    void ForgetDeviceRenderState(D3DRENDERSTATETYPE state);
    void ForgetDeviceTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state);
    void ForgetTexture(DWORD stage);
    void ForgetVertexShader();
    void ForgetAllStates();

    IDirect3D8* GetD3D() const { return mD3D.get(); }
    IDirect3DDevice8* GetDevice() const { return mDevice.get(); }
    const D3DCAPS8& GetCaps() const { return mCaps; }
    D3DPRESENT_PARAMETERS& GetPresentParams() { return mPresentParams; }
    FrameStatistics& GetStatistics() { return mStatistics; }
    boost::recursive_try_mutex& GetLock() { return mRenderLock; }
    // The device's work after a present (packing the textures it no longer
    // draws), called without the render lock: the loading thread takes it
    // for every texture it makes.
    void SettleDevice();
    DrawTools& GetDrawTools() { return mDrawTools; }

    // Draws through the shader's effect; nothing without a shader.
    void DrawWithShader(const boost::shared_ptr<Shader>& shader, const ShaderConsts& consts,
                        const boost::function0<void>& draw);

    // Fired with true before every device reset and with false after a
    // successful one, on the resetting thread, with the render lock held.
    ResetSignal mDeviceReset;

private:
    void InitCaches();

    boost::shared_ptr<IDirect3D8> mD3D;
    boost::shared_ptr<IDirect3DDevice8> mDevice;
    D3DCAPS8 mCaps;
    D3DPRESENT_PARAMETERS mPresentParams;
    DWORD mClearFlags;
    FrameStatistics mStatistics;

    // The caches; "known" is false for entries changed behind them.
    DWORD mRenderStates[RS_COUNT];
    bool mRenderStateKnown[RS_COUNT];
    DWORD mStageStates[kTextureStages][TSS_COUNT];
    bool mStageStateKnown[kTextureStages][TSS_COUNT];
    DWORD mSamplerStates[kTextureStages][SAMP_COUNT];
    bool mSamplerStateKnown[kTextureStages][SAMP_COUNT];
    boost::shared_ptr<ITexture> mTextures[kTextureStages];
    bool mTextureKnown[kTextureStages];
    DWORD mVertexShader;
    bool mVertexShaderKnown;
    bool mViewProjectionValid;
    Mat4 mViewProjection;
    bool mHadDevice;

    boost::recursive_try_mutex mRenderLock;
    // After the reset signal: its buffers disconnect from it when destroyed.
    DrawTools mDrawTools;
};

} // namespace zov
