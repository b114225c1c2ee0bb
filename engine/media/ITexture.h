#pragma once

#include "engine/core/Mat4.h"

#include "platform/d3d8/D3D8.h"

namespace zov {

// What drawing code sees of a texture: the image size, the matrix that maps
// the image's coordinates 0..1 onto the part of the Direct3D texture that
// holds it, a second (animation) matrix, and the Direct3D texture itself.
class ITexture {
public:
    virtual ~ITexture() {}
    virtual unsigned GetWidth() const = 0;
    virtual unsigned GetHeight() const = 0;
    virtual const Mat4& GetTransform() const = 0;
    virtual const Mat4& GetAnimTransform() const = 0;
    // Both matrices are identity: drawing code may skip them.
    virtual bool IsTransformIdentity() const = 0;
    // Null while the texture holds no image.
    virtual IDirect3DBaseTexture8* GetD3DTexture() const = 0;
};

} // namespace zov
