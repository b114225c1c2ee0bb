#pragma once

#include "engine/core/Cache.h"
#include "engine/core/Resource.h"

#include "platform/d3d8/D3DX8.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/signals2/connection.hpp>

#include <string>

namespace zov {

// One effect file (".fx" text or ".fxo"; a name without extension tries
// them in that order). The first technique the device can run is selected;
// Render runs its passes around a draw. Every device state a pass writes is
// reported to the render device's caches. Follows the device through resets.
class Effect : public Resource {
public:
    Effect();
    ~Effect() override;

    [[nodiscard]] Result LoadFile(const std::string& name) override;
    [[nodiscard]] Result LoadFromMemory(const void* data, uint32_t size) override;

    // flags: D3DXFX_DONOTSAVESTATE leaves the passes' states on the device.
    void Render(const boost::function0<void>& draw, DWORD flags);
    void OnDeviceReset(bool before);
    void Release();

    ID3DXEffect* GetD3DXEffect() const { return mEffect.get(); }
    const std::string& GetTechnique() const { return mTechnique; }
    bool IsResetConnected() const { return mResetConnection.connected(); }

private:
    boost::shared_ptr<ID3DXEffect> mEffect;
    std::string mTechnique;
    boost::signals2::connection mResetConnection;
};

// The engine's cache of effects.
extern Cache<Effect> g_effectCache;

} // namespace zov
