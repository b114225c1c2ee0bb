// What the GL backend keeps beside a texture: its GL name, the data version
// last uploaded and the sampler states last given to it.
#pragma once

#include "platform/d3d8/detail/D3D8Core.h"
#include "platform/gl/GLGraveyard.h"

#include <cstring>
#include <memory>

namespace plat {
namespace gl {

struct SamplerKey {
    DWORD state[9];
    bool operator==(const SamplerKey& o) const { return std::memcmp(state, o.state, sizeof(state)) == 0; }
};

struct GlTexture : d3d::GpuObject {
    std::shared_ptr<Graveyard> grave;
    GLuint name = 0;
    unsigned uploaded = 0;
    bool samplerSet = false;
    SamplerKey sampler;
    size_t bytes = 0; // what GL was given
    ~GlTexture() override
    {
        if (name)
            grave->Bury(true, name);
        d3d::Counters().textureDeviceBytes -= bytes;
    }
    size_t DeviceBytes() const override { return bytes; }
    void SetBytes(size_t now)
    {
        d3d::Counters().textureDeviceBytes += now - bytes;
        bytes = now;
    }
};

} // namespace gl
} // namespace plat
