// The image loaders behind the D3DX face (BMP, TGA, PNG and JPEG, and DDS by
// its signature): a file becomes a texture or is refused. A texture loaded
// the engine's way has its picture read back as the font loader reads it;
// the same file is also fitted to a fixed size and format with scaling and
// a colour key, and spread over the faces of a cube.
#include "FuzzSupport.h"

#include "engine/media/Render.h"
#include "engine/media/Texture.h"

#include "platform/d3d8/D3DX8.h"

#include <vector>

namespace {

// A large picture takes the small ones' paths, only slower, and a cube's
// faces are as wide as the picture's longer side: beyond it the executions
// a second fall to a few dozen.
const UINT kMaxSide = 256;

void EngineTexture(const uint8_t* data, size_t size)
{
    zov::Texture texture;
    if (zov::Failed(texture.LoadFromMemory(data, static_cast<uint32_t>(size))))
        return;
    FUZZ_CHECK(texture.GetTextureWidth() >= texture.GetWidth() &&
               texture.GetTextureHeight() >= texture.GetHeight());
    std::vector<uint32_t> pixels(static_cast<size_t>(texture.GetWidth()) * texture.GetHeight());
    (void)texture.ReadLevel(0, pixels.data(), pixels.size() * sizeof(pixels[0]));
}

void FittedTexture(const uint8_t* data, size_t size)
{
    IDirect3DTexture8* texture = nullptr;
    D3DXIMAGE_INFO info = {};
    if (D3DXCreateTextureFromFileInMemoryEx(zov::Render::Instance()->GetDevice(), data, static_cast<UINT>(size), 8,
                                            8, 2, 0, D3DFMT_R5G6B5, D3DPOOL_MANAGED, D3DX_FILTER_POINT,
                                            D3DX_DEFAULT, 0xFF000000, &info, nullptr, &texture) < 0)
        return;
    FUZZ_CHECK(texture && texture->GetLevelCount() == 2);
    D3DSURFACE_DESC desc;
    FUZZ_CHECK(texture->GetLevelDesc(0, &desc) >= 0 && desc.Width == 8 && desc.Height == 8);
    texture->Release();
}

void CubeTexture(const uint8_t* data, size_t size)
{
    IDirect3DCubeTexture8* cube = nullptr;
    if (D3DXCreateCubeTextureFromFileInMemoryEx(zov::Render::Instance()->GetDevice(), data,
                                                static_cast<UINT>(size), D3DX_DEFAULT, 1, 0, D3DFMT_UNKNOWN,
                                                D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_DEFAULT, 0, nullptr,
                                                nullptr, &cube) >= 0)
        cube->Release();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::StartDevice();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    D3DXIMAGE_INFO info = {};
    if (D3DXGetImageInfoFromFileInMemory(data, static_cast<UINT>(size), &info) >= 0 &&
        (info.Width > kMaxSide || info.Height > kMaxSide || info.Depth > kMaxSide))
        return 0;
    EngineTexture(data, size);
    FittedTexture(data, size);
    CubeTexture(data, size);
    fuzz::EndInput();
    return 0;
}
