#pragma once

#include "engine/core/Cache.h"
#include "engine/core/Mat4.h"
#include "engine/core/Resource.h"
#include "engine/core/Transformable2D.h"
#include "engine/media/ITexture.h"

#include "platform/d3d8/D3D8.h"

#include <boost/scoped_ptr.hpp>
#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

namespace zov {

class FileSystem;

// A 2D texture loaded by name:
//   <base>[:<alpha>][*<key>.<value>]...
// The base image, an optional image whose brightness becomes the alpha
// channel, and options: "mipmaps.<n>" (level count, 0 for a full chain) and
// "fmt.<a8r8g8b8|x8r8g8b8|dxt1..dxt5>" (kept only when the device takes the
// format). Names without an extension are tried with ".dds", ".tga",
// ".png", ".jpg", ".bmp" in this order. The Direct3D texture has sides that
// are powers of two, with the image in its top-left corner; the transform
// scales the image's coordinates onto that corner. Built textures go into
// the texture cache (a DDS file and a side file per name) when
// "g_texture_cache_enable" is set, and are taken from it first.
class Texture : public ITexture, public Resource, public Transformable2D {
public:
    // Options of the name, present only while LoadFile runs.
    struct LoadInfo {
        D3DFORMAT format = D3DFMT_UNKNOWN; // as stored in the file
        int32_t mipCount = 0;              // 0: a full chain
    };
    // Drops the load options when LoadFile returns by any path.
    struct loadinfo_reset {
        void operator()(boost::scoped_ptr<LoadInfo>* info) const { info->reset(); }
    };

    // The side file: six little-endian 32-bit values, then the texture's name.
    static const uint32_t kCacheInfoBytes = 24;

    Texture();
    ~Texture() override;

    [[nodiscard]] Result LoadFile(const std::string& name) override;
    // ZOV_E_INVALID for null bytes.
    [[nodiscard]] Result LoadFromMemory(const void* data, uint32_t size) override;

    // ZOV_OK and the file that exists, or the search's failure (file = base).
    [[nodiscard]] static Result FindImageFile(const std::string& base, std::string& file);
    // The parts of a texture name "base[:alpha][*option*option...]"; only a
    // ':' before the first '*' starts an alpha name.
    struct NameParts {
        std::string base;
        bool hasAlpha = false;
        std::string alpha;
        std::string options; // after the first '*'; empty without one
    };
    [[nodiscard]] static NameParts SplitName(const std::string& name);
    // The same search in another file system than the game's (a content checker's).
    [[nodiscard]] static Result FindImageFile(FileSystem& files, const std::string& base, std::string& file);

    [[nodiscard]] Result Create(unsigned imageWidth, unsigned imageHeight, unsigned levels, D3DFORMAT format);
    [[nodiscard]] Result CopyFromSystemTexture(IDirect3DTexture8* system, unsigned imageWidth,
                                               unsigned imageHeight);
    // The level's image part as rows of A8R8G8B8 pixels (bytes blue, green,
    // red, alpha), no padding: max(width >> level, 1) by max(height >> level, 1).
    // A buffer of fewer bytes than LevelBytes is refused (ZOV_E_INVALID).
    [[nodiscard]] Result ReadLevel(unsigned level, void* buffer, size_t bytes) const;
    [[nodiscard]] Result WriteLevel(unsigned level, const void* buffer, size_t bytes);
    size_t LevelBytes(unsigned level) const;
    // The brightness of the alpha texture's pixels becomes this one's alpha.
    [[nodiscard]] Result ApplyAlpha(const Texture& alpha);
    void UpdateTransforms();
    void Reset();

    // "%X.dds" of the name's hash.
    static std::string GetCacheFileName(const std::string& name);
    void SaveToCache(const std::string& name);

    // ITexture
    unsigned GetWidth() const override { return mImageWidth; }
    unsigned GetHeight() const override { return mImageHeight; }
    const Mat4& GetTransform() const override { return mTransform; }
    const Mat4& GetAnimTransform() const override { return mAnimTransform; }
    bool IsTransformIdentity() const override { return mIdentity; }
    IDirect3DBaseTexture8* GetD3DTexture() const override { return mTexture.get(); }

    IDirect3DTexture8* GetTexture2D() const { return mTexture.get(); }
    unsigned GetTextureWidth() const { return mTextureWidth; }
    unsigned GetTextureHeight() const { return mTextureHeight; }
    unsigned GetMipLevelCount() const { return mMipLevels; }
    float GetUScale() const { return mUScale; }
    float GetVScale() const { return mVScale; }

private:
    // The cache lookup: true when the texture came from the cache, with the
    // creation's result.
    [[nodiscard]] bool LoadFromCache(const std::string& name, Result& result);
    void ReadOptions(const std::string& options);
    [[nodiscard]] Result CopyLevel(unsigned level, void* buffer, size_t bytes, bool write) const;

    boost::shared_ptr<IDirect3DTexture8> mTexture;
    unsigned mImageWidth;
    unsigned mImageHeight;
    unsigned mTextureWidth;
    unsigned mTextureHeight;
    unsigned mMipLevels;
    float mUScale;
    float mVScale;
    Mat4 mTransform;
    Mat4 mAnimTransform;
    bool mIdentity;
    boost::scoped_ptr<LoadInfo> mLoadInfo;
};

// The engine's cache of 2D textures.
extern Cache<Texture> g_textureCache;

} // namespace zov
