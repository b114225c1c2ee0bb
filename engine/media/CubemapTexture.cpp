/*
 * Builds cube textures two ways. One cube-map image is decoded into system memory and copied
 * surface by surface into a managed device cube. Six 2D textures are instead written face by face
 * and level by level as A8R8G8B8 pixels. Create allocates the device cube at a texture edge
 * derived from the image edge and records the UV scale that keeps coordinates inside the image
 * part. Every loader starts from Reset, and each device call is made holding the renderer's
 * recursive lock.
 */
#include "engine/media/CubemapTexture.h"

#include "engine/core/Log.h"
#include "engine/media/Render.h"
#include "engine/media/TextureUtil.h"

#include "platform/d3d8/D3DX8.h"

#include <boost/thread/lock_guard.hpp>

#include <vector>

namespace zov {

// The engine-wide cache; it is defined here and declared in the header.
Cache<CubemapTexture> g_cubemapCache;

namespace {

using texture_util::Exponent;
using texture_util::PowerOfTwoAtLeast;

// The renderer's lock is recursive, so a caller that already holds it can still call these
// methods.
typedef boost::lock_guard<boost::recursive_try_mutex> RenderLock;

// The faces in the order a six-name cube writes them: negative before positive on each axis.
const D3DCUBEMAP_FACES kNamedFaces[6] = {D3DCUBEMAP_FACE_NEGATIVE_X, D3DCUBEMAP_FACE_POSITIVE_X,
                                         D3DCUBEMAP_FACE_NEGATIVE_Y, D3DCUBEMAP_FACE_POSITIVE_Y,
                                         D3DCUBEMAP_FACE_NEGATIVE_Z, D3DCUBEMAP_FACE_POSITIVE_Z};

} // namespace

CubemapTexture::CubemapTexture() : Resource("Cubemap"), mImageEdge(1), mTextureEdge(1), mLevels(0), mUVScale(1.0f)
{
}

CubemapTexture::~CubemapTexture()
{
    // Drops this object's share of the device cube; the deleter releases it once no other owner
    // holds it.
    Reset();
}

void CubemapTexture::Reset()
{
    // Back to an empty cube with an edge of 1 and identity transforms, so no old face, size or
    // level count carries into the next load.
    mCube.reset();
    mImageEdge = 1;
    mTextureEdge = 1;
    mLevels = 1;
    mUVScale = 1.0f;
    mTransform = Mat4();
    SetTransform(Vec3(0.0f), Euler(), Vec3(1.0f));
}

bool CubemapTexture::IsTransformIdentity() const
{
    // mTransform holds only the UV scale, so it is identity exactly when the image fills the
    // texture. An image edge of 100 held in a 128 texture scales by 0.78125 and is not identity.
    return mImageEdge == mTextureEdge && GetTransformation().IsIdentity();
}

Result CubemapTexture::LoadFile(const std::string& name)
{
    // Without a bar, the name is one cube-map file: it is resolved like a texture image and then
    // loaded through the resource path.
    if (name.find('|') == std::string::npos) {
        std::string file;
        Result r = Texture::FindImageFile(name, file);
        if (Failed(r))
            return r;
        return Resource::LoadFile(file);
    }

    std::vector<std::string> faces;
    size_t start = 0;
    for (;;) {
        // Splits on every bar and keeps empty pieces: "a||b" gives three names with an empty
        // middle one, and a trailing bar adds an empty last name.
        const size_t bar = name.find('|', start);
        faces.push_back(name.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    // A cube with faces missing or left over would be drawn wrong: refused.
    if (faces.size() != 6) {
        LogError("Cube texture needs six face names: %s", name.c_str());
        return ZOV_E_INVALID;
    }
    // The first face that loads creates the cube at its own size and mip count; every later face
    // must match it.
    Reset();
    for (size_t i = 0; i < 6; ++i) {
        Texture face;
        // A face that fails to load is skipped and stays empty.
        if (Failed(face.LoadFile(faces[i])))
            continue;
        // A face that doesn't fit stays empty; the others are still set.
        const Result r = SetFace(kNamedFaces[i], face);
        if (Failed(r))
            LogWarning("Cube face \"%s\" left empty (hr == 0x%X)", faces[i].c_str(), static_cast<unsigned>(r));
    }
    // The result is ZOV_OK once six names are given, however many faces actually loaded.
    mFileName = name;
    return ZOV_OK;
}

Result CubemapTexture::LoadFromMemory(const void* data, uint32_t size)
{
    if (!data)
        return ZOV_E_INVALID;
    Reset();
    Render* render = Render::Instance();
    IDirect3DCubeTexture8* system = nullptr;
    D3DXIMAGE_INFO info = {};
    HRESULT hr;
    {
        // The lock is held only while decoding.
        RenderLock lock(render->GetLock());
        // Decoded with the file's own edge and format, one level and no filter, into system memory
        // so it can then be copied into a managed cube.
        hr = D3DXCreateCubeTextureFromFileInMemoryEx(render->GetDevice(), data, size, D3DX_DEFAULT, 1, 0,
                                                     D3DFMT_UNKNOWN, D3DPOOL_SYSTEMMEM, D3DX_FILTER_NONE,
                                                     D3DX_DEFAULT, 0, &info, nullptr, &system);
    }
    if (Failed(hr))
        return hr;
    // The result stays the decoder's: a cube that can't be copied is logged and left empty.
    const Result copied = CopyFromSystemTexture(system, info.Width);
    if (Failed(copied))
        LogWarning("Can't copy cube texture \"%s\" to the device (hr == 0x%X)", mFileName.c_str(),
                   static_cast<unsigned>(copied));
    // The system copy is released whether or not the device copy succeeded.
    system->Release();
    return hr;
}

Result CubemapTexture::CopyFromSystemTexture(IDirect3DCubeTexture8* system, unsigned imageEdge)
{
    if (!system)
        return ZOV_E_INVALID;
    D3DSURFACE_DESC desc;
    HRESULT hr = system->GetLevelDesc(0, &desc);
    if (Failed(hr))
        return hr;
    // The device cube takes the system cube's level count and level-0 format, so every surface
    // copy matches in format.
    const unsigned levels = system->GetLevelCount();
    Result r = Create(imageEdge, levels, desc.Format);
    if (Failed(r))
        return r;
    // Six faces times every level; the first failed copy returns at once and leaves the remaining
    // surfaces unwritten.
    for (D3DCUBEMAP_FACES face = D3DCUBEMAP_FACE_POSITIVE_X; face <= D3DCUBEMAP_FACE_NEGATIVE_Z; ++face)
        for (unsigned level = 0; level < levels; ++level) {
            hr = texture_util::CopySurface(
                [&](IDirect3DSurface8** s) { return system->GetCubeMapSurface(face, level, s); },
                [&](IDirect3DSurface8** s) { return mCube->GetCubeMapSurface(face, level, s); });
            if (Failed(hr))
                return hr;
        }
    return ZOV_OK;
}

Result CubemapTexture::Create(unsigned imageEdge, unsigned levels, D3DFORMAT format)
{
    // Reset first, so a zero edge or a failed device call leaves no cube, and a later SetFace
    // creates one again.
    Reset();
    if (imageEdge == 0)
        return ZOV_E_INVALID;
    mImageEdge = imageEdge;
    mTextureEdge = PowerOfTwoAtLeast(imageEdge);
    mLevels = levels ? levels : Exponent(mTextureEdge);
    // Coordinates 0..1 are scaled into the image part: an image edge of 100 in a 128 texture gives
    // 0.78125 on both u and v.
    mUVScale = static_cast<float>(mImageEdge) / static_cast<float>(mTextureEdge);
    mTransform = Mat4();
    mTransform.m[0][0] = mUVScale;
    mTransform.m[1][1] = mUVScale;

    Render* render = Render::Instance();
    // The managed pool lets Direct3D keep its own copy, so the cube survives device resets.
    RenderLock lock(render->GetLock());
    IDirect3DCubeTexture8* created = nullptr;
    HRESULT hr =
        D3D8CreateCubeTexture(render->GetDevice(), mTextureEdge, levels, 0, format, D3DPOOL_MANAGED, &created);
    if (Succeeded(hr))
        mCube.reset(created, IUnknownDeleter());
    return hr;
}

Result CubemapTexture::SetFace(D3DCUBEMAP_FACES face, const Texture& texture)
{
    // Only square faces are accepted; once a cube exists, a face of any other size than its image
    // edge is refused.
    if (texture.GetWidth() != texture.GetHeight())
        return ZOV_E_INVALID;
    if (mCube) {
        if (texture.GetWidth() != mImageEdge)
            return ZOV_E_INVALID;
    } else {
        // The first face decides the cube's edge and mip count, always in A8R8G8B8.
        Result r = Create(texture.GetWidth(), texture.GetMipLevelCount(), D3DFMT_A8R8G8B8);
        if (Failed(r))
            return r;
    }
    // One buffer sized for level 0 is reused for each smaller level, which fills only its front
    // part.
    std::vector<uint8_t> pixels(static_cast<size_t>(mImageEdge) * mImageEdge * 4);
    for (unsigned level = 0; level < mLevels; ++level) {
        // A level the face lacks stays transparent black.
        std::fill(pixels.begin(), pixels.end(), 0);
        (void)texture.ReadLevel(level, pixels.data(), pixels.size());
        const Result r = WriteFaceLevel(face, level, pixels.data(), pixels.size());
        if (Failed(r))
            LogWarning("Can't write level %u of a cube face (hr == 0x%X)", level, static_cast<unsigned>(r));
    }
    // A failed level is only logged; the face still counts as set.
    return ZOV_OK;
}

Result CubemapTexture::WriteFaceLevel(D3DCUBEMAP_FACES face, unsigned level, const void* buffer, size_t bytes)
{
    // The level's edge, at least 1: edge 100 gives 12 at level 3 and 1 at level 7. Levels 32 and
    // up are taken as 1, because shifting a 32-bit value that far is undefined.
    const unsigned e = level < 32 ? std::max(mImageEdge >> level, 1u) : 1u;
    if (!mCube || !buffer || bytes < static_cast<size_t>(e) * e * 4)
        return ZOV_E_INVALID;
    Render* render = Render::Instance();
    RenderLock lock(render->GetLock());
    IDirect3DDevice8* device = render->GetDevice();
    // Without a device there is no surface to write into.
    if (!device)
        return ZOV_E_DEVICE;
    // Only written: the buffer is never changed.
    return texture_util::CopyPixels(
        device, [&](IDirect3DSurface8** s) { return mCube->GetCubeMapSurface(face, level, s); }, e, e,
        const_cast<void*>(buffer), true);
}

} // namespace zov
