// What the GL backend keeps beside a managed vertex or index buffer: its GL
// buffer and the data version last uploaded.
#pragma once

#include "platform/d3d8/detail/D3D8Core.h"
#include "platform/gl/GLGraveyard.h"

#include <memory>

namespace plat {
namespace gl {

struct GlBuffer : d3d::GpuObject {
    std::shared_ptr<Graveyard> grave;
    GLuint name = 0;
    unsigned uploaded = 0;
    size_t bytes = 0; // what GL was given
    ~GlBuffer() override
    {
        if (name)
            grave->Bury(false, name);
        d3d::Counters().bufferDeviceBytes -= bytes;
    }
    size_t DeviceBytes() const override { return bytes; }
    void SetBytes(size_t now)
    {
        d3d::Counters().bufferDeviceBytes += now - bytes;
        bytes = now;
    }
};

} // namespace gl
} // namespace plat
