/*
 * Loads a D3DX effect from a file or from memory, creates it on the render device while holding
 * the render lock, selects the first technique the device can run, and runs that technique's
 * passes around a caller's draw callback. A single listener forwards every render state, texture
 * stage state, texture and vertex shader change a pass makes to the Render singleton's forget
 * calls, so its state caches never assume stale values. After a successful load the effect follows
 * the device reset signal. Release clears the technique, the effect and that connection, and
 * LoadFromMemory begins with it.
 */
#include "engine/media/Effect.h"

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/media/Render.h"

#include <boost/thread/lock_guard.hpp>

#include <cstring>

namespace zov {

Cache<Effect> g_effectCache;

namespace {

// Order matters: a name without an extension tries ".fx" before ".fxo".
const char* const kEffectExtensions[] = {".fx", ".fxo"};

// What a pass changes on the device, the render device's caches forget.
class CacheKeeper : public ID3DXEffectStateListener {
public:
    void OnRenderState(D3DRENDERSTATETYPE state) override { Render::Instance()->ForgetDeviceRenderState(state); }
    void OnTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state) override
    {
        Render::Instance()->ForgetDeviceTextureStageState(stage, state);
    }
    void OnTexture(DWORD stage) override { Render::Instance()->ForgetTexture(stage); }
    void OnVertexShader() override { Render::Instance()->ForgetVertexShader(); }
};

// The listener holds no state, so one instance is shared by every effect.
CacheKeeper gCacheKeeper;

} // namespace

Effect::Effect() : Resource("Effect")
{
}

Effect::~Effect()
{
    Release();
}

Result Effect::LoadFile(const std::string& name)
{
    return Resource::LoadFile(FindEffectFile(*FileSystem::Instance(), name));
}

std::string Effect::FindEffectFile(FileSystem& files, const std::string& name)
{
    // An extension is a '.' after the last '\', or any '.' in a name without one.
    const size_t dot = name.rfind('.');
    const size_t slash = name.rfind('\\');
    // Examples: "fx\glow.fx" has an extension, while "fx\glow" (no dot) and "a.b\glow" (dot before
    // the slash) do not.
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    if (hasExtension)
        return name;
    for (const char* extension : kEffectExtensions)
        if (Succeeded(files.FindFile(name + extension)))
            return name + extension;
    // When neither file is found, the ".fxo" name is returned anyway.
    return name + kEffectExtensions[1];
}

Result Effect::LoadFromMemory(const void* data, uint32_t size)
{
    // Drops any earlier effect and its reset connection before creating the new one.
    Release();
    boost::lock_guard<boost::recursive_try_mutex> lock(zov::Render::Instance()->GetLock());
    ID3DXEffect* effect = nullptr;
    ID3DXBuffer* errors = nullptr;
    HRESULT hr = D3DXCreateEffect(zov::Render::Instance()->GetDevice(), data, size, &effect, &errors);
    if (Failed(hr)) {
        if (errors) {
            const char* text = static_cast<const char*>(errors->GetBufferPointer());
            // The error buffer need not end in a zero byte, so strnlen keeps the read inside its
            // size.
            const std::string message = text ? std::string(text, strnlen(text, errors->GetBufferSize())) : "";
            LogError("Effect creation error: %s", message.c_str());
            errors->Release();
        }
        return hr;
    }
    if (errors)
        errors->Release();
    mEffect.reset(effect, IUnknownDeleter());
    // Set before any pass can run, so no state change escapes the caches.
    mEffect->SetStateListener(&gCacheKeeper);

    D3DXTECHNIQUE_DESC technique;
    hr = mEffect->FindNextValidTechnique(nullptr, &technique);
    if (Failed(hr)) {
        LogError("Can't find any valid technique for effect!");
        return hr;
    }
    // Copies the name, which points into the effect's own description.
    mTechnique = technique.Name;
    mEffect->SetTechnique(technique.Name);
    // Connected only once loading succeeds. The lambda captures this, so the destructor's Release
    // must disconnect it.
    mResetConnection =
        zov::Render::Instance()->mDeviceReset.connect([this](bool before) { OnDeviceReset(before); });
    return ZOV_OK;
}

void Effect::Render(const boost::function0<void>& draw, DWORD flags)
{
    if (!mEffect)
        return;
    UINT passes = 0;
    // Begin reports the pass count; a two-pass technique calls draw twice.
    mEffect->Begin(&passes, flags);
    for (UINT i = 0; i < passes; ++i) {
        mEffect->Pass(i);
        draw();
    }
    mEffect->End();
}

void Effect::OnDeviceReset(bool before)
{
    if (!mEffect)
        return;
    // true arrives before the device reset (objects are dropped), false after it (they are
    // restored).
    if (before)
        mEffect->OnLostDevice();
    else
        mEffect->OnResetDevice();
}

void Effect::Release()
{
    mTechnique.clear();
    mEffect.reset();
    mResetConnection.disconnect();
}

} // namespace zov
