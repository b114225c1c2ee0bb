/*
 * Ties a texture's GL side to the shared graveyard and pixel reader, and keeps the device byte
 * counter in step with what GL was given.
 */
#include "platform/gl/GLTexture.h"

#include "platform/gl/GLEnums.h"

namespace plat {
namespace gl {

GlTexture::GlTexture(const std::shared_ptr<Graveyard>& grave, const std::shared_ptr<PixelReader>& reader,
                     d3d::Texture* owner)
    : grave(grave), reader(reader), owner(owner)
{
    reader->Add(this);
}

GlTexture::~GlTexture()
{
    reader->Remove(this);
    // A live name is handed to the graveyard rather than deleted here.
    if (name)
        grave->Bury(true, name);
    d3d::Counters().textureDeviceBytes -= bytes;
}

bool GlTexture::Holds(unsigned version) const
{
    // Only when GL has this exact version, its format reads back exactly and the reader is ready
    // may the system copy be dropped.
    return name && uploaded == version && ReadsBackExactly(owner->Format().format) && reader->Ready();
}

bool GlTexture::ReadBack(d3d::Texture& t)
{
    return name && reader->Read(*this, t);
}

void GlTexture::SetBytes(size_t now)
{
    // Moves the counter by the change alone, so shrinking lowers it.
    d3d::Counters().textureDeviceBytes += now - bytes;
    bytes = now;
}

} // namespace gl
} // namespace plat
