// Cube textures: six faces, each a texture of the device's own memory kind,
// so that their levels lock and copy like any other surface.
#include "platform/d3d8/D3D8Cube.h"
#include "platform/d3d8/detail/D3D8Core.h"

namespace plat {
namespace d3d {

namespace {

// Each face is an ordinary Texture built with the same format, edge, levels, usage and pool, so
// every per-face call is forwarded unchanged once its face index has been checked.
class CubeTexture : public RefCounted<IDirect3DCubeTexture8> {
public:
    CubeTexture(const FormatInfo& format, unsigned edge, unsigned levels, DWORD usage, D3DPOOL pool)
        : mShared(std::make_shared<DeviceShared>())
    {
        // All six faces share one DeviceShared that belongs to the cube itself, not to the
        // creating device. The cube holds one reference to each face, and the destructor releases
        // it.
        for (auto& face : mFaces)
            face = new Texture(mShared, format, edge, edge, levels, usage, pool);
    }
    ~CubeTexture() override
    {
        for (auto* face : mFaces)
            face->Release();
    }

    D3DRESOURCETYPE GetType() override { return D3DRTYPE_CUBETEXTURE; }
    // Face 0 answers for all six, since every face was built with the same edge, levels and
    // format.
    DWORD GetLevelCount() override { return mFaces[0]->GetLevelCount(); }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override
    {
        // The face texture's level description is returned with Type rewritten to a surface, but
        // only when the call succeeded. A failed call leaves desc as the face left it.
        HRESULT hr = mFaces[0]->GetLevelDesc(level, desc);
        if (hr >= 0)
            desc->Type = D3DRTYPE_SURFACE;
        return hr;
    }
    HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface8** surface) override
    {
        // D3DCUBEMAP_FACES is unsigned, so this one test rejects every index outside 0..5. The out
        // pointer is cleared so a caller never reads a stale surface.
        if (face > D3DCUBEMAP_FACE_NEGATIVE_Z) {
            if (surface)
                *surface = nullptr;
            return D3DERR_INVALIDCALL;
        }
        return mFaces[face]->GetSurfaceLevel(level, surface);
    }
    HRESULT LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect,
                     DWORD flags) override
    {
        if (face > D3DCUBEMAP_FACE_NEGATIVE_Z)
            return D3DERR_INVALIDCALL;
        return mFaces[face]->LockRect(level, locked, rect, flags);
    }
    HRESULT UnlockRect(D3DCUBEMAP_FACES face, UINT level) override
    {
        if (face > D3DCUBEMAP_FACE_NEGATIVE_Z)
            return D3DERR_INVALIDCALL;
        return mFaces[face]->UnlockRect(level);
    }

private:
    std::shared_ptr<DeviceShared> mShared;
    Texture* mFaces[6];
};

} // namespace

} // namespace d3d
} // namespace plat

HRESULT D3D8CreateCubeTexture(IDirect3DDevice8* device, UINT edge, UINT levels, DWORD usage, D3DFORMAT format,
                              D3DPOOL pool, IDirect3DCubeTexture8** texture)
{
    if (!texture)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    D3DCAPS8 caps;
    if (!device || device->GetDeviceCaps(&caps) < 0)
        return D3DERR_INVALIDCALL;
    const plat::d3d::FormatInfo* info = plat::d3d::FindFormat(format);
    // Default-pool cubes would have to take part in device resets: not kept.
    if (!info || edge == 0 || edge > caps.MaxTextureWidth || levels > plat::d3d::LevelCountFor(edge, edge) ||
        (usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)) ||
        (pool != D3DPOOL_MANAGED && pool != D3DPOOL_SYSTEMMEM))
        return D3DERR_INVALIDCALL;
    *texture = new plat::d3d::CubeTexture(*info, edge, levels, usage, pool);
    return D3D_OK;
}
