// The DDS reader: a file is read or refused with a reason; an image read has
// one surface per face and level, each of its level's size; writing it and
// reading it back gives the same image; and the texture creators (plain and
// cube) take it onto the recording device.
#include "FuzzSupport.h"

#include "engine/media/Render.h"

#include "platform/d3d8/D3DX8.h"
#include "platform/d3d8/detail/D3DXCore.h"

#include <algorithm>

namespace {

using plat::d3dx::DdsImage;

void CheckShape(const DdsImage& image)
{
    // A cube image has six faces and a plain one has one; each face holds a full chain of levels.
    const unsigned faces = image.cube ? 6 : 1;
    FUZZ_CHECK(image.width > 0 && image.height > 0 && image.levels > 0);
    // Surfaces sit one per face and level, so a cube of 3 levels must hold 18 and a plain image of
    // 3 levels holds 3.
    FUZZ_CHECK(image.surfaces.size() == static_cast<size_t>(faces) * image.levels);
    for (unsigned face = 0; face < faces; ++face)
        for (unsigned level = 0; level < image.levels; ++level) {
            // Each level halves the sides, clamped at 1: width 5 gives 5, 2, 1, and then 1 again
            // where 5 >> 3 would be 0.
            const unsigned w = std::max(image.width >> level, 1u), h = std::max(image.height >> level, 1u);
            FUZZ_CHECK(image.Surface(face, level).size() == plat::d3dx::LevelBytes(image.format, w, h));
        }
}

// Both creators may refuse the bytes; only a success must hand back a texture, which is released
// at once.
void Create(const uint8_t* data, size_t size)
{
    IDirect3DDevice8* device = zov::Render::Instance()->GetDevice();
    D3DXIMAGE_INFO info = {};
    IDirect3DTexture8* texture = nullptr;
    if (D3DXCreateTextureFromFileInMemoryEx(device, data, static_cast<UINT>(size), D3DX_DEFAULT, D3DX_DEFAULT,
                                            D3DX_DEFAULT, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_FILTER_NONE,
                                            D3DX_DEFAULT, 0, &info, nullptr, &texture) >= 0) {
        FUZZ_CHECK(texture && info.Width > 0 && info.Height > 0);
        texture->Release();
    }
    IDirect3DCubeTexture8* cube = nullptr;
    // The cube is asked for two levels, a path apart from the full chain the plain creator builds.
    if (D3DXCreateCubeTextureFromFileInMemoryEx(device, data, static_cast<UINT>(size), D3DX_DEFAULT, 2, 0,
                                                D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_DEFAULT, 0,
                                                &info, nullptr, &cube) >= 0) {
        FUZZ_CHECK(cube);
        cube->Release();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::StartDevice();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DdsImage image;
    std::string error;
    if (plat::d3dx::ReadDds(data, size, image, error)) {
        CheckShape(image);
        // Writing and reading again must give back every field and the surface bytes exactly.
        const std::vector<uint8_t> written = plat::d3dx::WriteDds(image);
        DdsImage again;
        FUZZ_CHECK(plat::d3dx::ReadDds(written.data(), written.size(), again, error));
        FUZZ_CHECK(again.format == image.format && again.width == image.width && again.height == image.height &&
                   again.levels == image.levels && again.cube == image.cube && again.surfaces == image.surfaces);
    } else {
        FUZZ_CHECK(!error.empty());
    }
    // The creators run on any bytes with the DDS signature, even when ReadDds refused them.
    if (plat::d3dx::IsDds(data, size))
        Create(data, size);
    fuzz::EndInput();
    return 0;
}
