// What the GL backend keeps beside a texture: its GL name, the data version
// last uploaded and how many of its levels GL holds, the sampler states last
// given to it, and the way its pixels come back once our copy has gone.
#pragma once

#include "platform/d3d8/detail/D3D8Core.h"
#include "platform/gl/GLGraveyard.h"
#include "platform/gl/GLPixelReader.h"

#include <cstring>
#include <memory>

namespace plat {
namespace gl {

struct SamplerKey {
    DWORD state[9];
    bool operator==(const SamplerKey& o) const { return std::memcmp(state, o.state, sizeof(state)) == 0; }
};

struct GlTexture : d3d::GpuObject {
    GlTexture(const std::shared_ptr<Graveyard>& grave, const std::shared_ptr<PixelReader>& reader,
              d3d::Texture* owner);
    ~GlTexture() override;
    GlTexture(const GlTexture&) = delete;
    GlTexture& operator=(const GlTexture&) = delete;

    const std::shared_ptr<Graveyard> grave;
    const std::shared_ptr<PixelReader> reader;
    d3d::Texture* const owner; // the texture this belongs to
    GLuint name = 0;
    unsigned uploaded = 0;
    // The levels GL holds: all of the texture's, or its first alone while
    // the others are its halvings and nothing samples them.
    unsigned levels = 0;
    bool samplerSet = false;
    SamplerKey sampler;
    size_t bytes = 0; // what GL was given

    size_t DeviceBytes() const override { return bytes; }
    bool Holds(unsigned version) const override;
    bool ReadBack(d3d::Texture& t) override;
    void SetBytes(size_t now);
};

} // namespace gl
} // namespace plat
