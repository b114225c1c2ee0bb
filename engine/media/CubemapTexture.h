#pragma once

#include "engine/core/Cache.h"
#include "engine/core/Mat4.h"
#include "engine/core/Resource.h"
#include "engine/core/Transformable3D.h"
#include "engine/media/ITexture.h"
#include "engine/media/Texture.h"

#include "platform/d3d8/D3D8Cube.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <string>

namespace zov {

// A cube texture: one cube-map image file, or six 2D texture names (each
// in the full name language of zov::Texture) joined by '|', in the order
// negative X, positive X, negative Y, positive Y, negative Z, positive Z.
class CubemapTexture : public ITexture, public Transformable3D, public Resource {
public:
    CubemapTexture();
    ~CubemapTexture() override;

    [[nodiscard]] Result LoadFile(const std::string& name) override;
    // ZOV_E_INVALID for null bytes.
    [[nodiscard]] Result LoadFromMemory(const void* data, uint32_t size) override;

    // The face's texture must be square and, after the first face, of the
    // first face's size.
    [[nodiscard]] Result SetFace(D3DCUBEMAP_FACES face, const Texture& texture);
    [[nodiscard]] Result Create(unsigned imageEdge, unsigned levels, D3DFORMAT format);
    [[nodiscard]] Result CopyFromSystemTexture(IDirect3DCubeTexture8* system, unsigned imageEdge);
    // Rows of A8R8G8B8 pixels, max(edge >> level, 1) square; a buffer of
    // fewer bytes is refused (ZOV_E_INVALID).
    [[nodiscard]] Result WriteFaceLevel(D3DCUBEMAP_FACES face, unsigned level, const void* buffer, size_t bytes);
    void Reset();

    // ITexture
    unsigned GetWidth() const override { return mImageEdge; }
    unsigned GetHeight() const override { return mImageEdge; }
    const Mat4& GetTransform() const override { return mTransform; }
    const Mat4& GetAnimTransform() const override { return GetTransformation(); }
    bool IsTransformIdentity() const override;
    IDirect3DBaseTexture8* GetD3DTexture() const override { return mCube.get(); }

    IDirect3DCubeTexture8* GetCubeTexture() const { return mCube.get(); }
    unsigned GetTextureEdge() const { return mTextureEdge; }
    unsigned GetLevelCount() const { return mLevels; }
    float GetUVScale() const { return mUVScale; }

private:
    boost::shared_ptr<IDirect3DCubeTexture8> mCube;
    unsigned mImageEdge;
    unsigned mTextureEdge;
    unsigned mLevels;
    float mUVScale;
    Mat4 mTransform;
};

// The engine's cache of cube textures.
extern Cache<CubemapTexture> g_cubemapCache;

} // namespace zov
