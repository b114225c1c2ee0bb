// The texture cache's side file (".info": image and texture sizes, level
// count and format, then the name) and the cached DDS file it describes.
// Input: the six values (zero-padded to 24 bytes), then the DDS file (the
// cache's own entry for a 4 x 4 picture when none follows); the name is
// always the right one. The texture is loaded through the cache, its picture
// read back as the font loader does, and used as the alpha of another.
#include "FuzzSupport.h"

#include "support/ImageTestUtil.h"

#include "engine/core/EngineVars.h"
#include "engine/core/Resource.h"
#include "engine/media/Render.h"
#include "engine/media/Texture.h"

#include "platform/d3d8/D3DX8.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

const std::string kName = "fz";
std::string gCachedDds;

std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void ReadBack(const zov::Texture& texture)
{
    std::vector<uint32_t> pixels(static_cast<size_t>(texture.GetWidth()) * texture.GetHeight());
    (void)texture.ReadLevel(0, pixels.data(), pixels.size() * sizeof(pixels[0]));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::StartDevice();
    fuzz::WriteScratchFile(kName + ".tga", test::MakeTga(4, 4, test::Solid(4, 4, 0xFF808080)));
    fuzz::WriteScratchFile("base.tga", test::MakeTga(8, 8, test::Solid(8, 8, 0xFF2040A0)));
    // What the cache itself writes for the picture.
    const std::string picture = test::MakeTga(4, 4, test::Solid(4, 4, 0xFF808080));
    IDirect3DTexture8* texture = nullptr;
    if (D3DXCreateTextureFromFileInMemoryEx(zov::Render::Instance()->GetDevice(), picture.data(),
                                            static_cast<UINT>(picture.size()), D3DX_DEFAULT, D3DX_DEFAULT, 0, 0,
                                            D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_DEFAULT, 0,
                                            nullptr, nullptr, &texture) < 0)
        fuzz::Fail(__FILE__, __LINE__, "the seed picture did not load");
    const std::string seed = fuzz::Scratch() + "seed.dds";
    if (D3DXSaveTextureToFileA(seed.c_str(), D3DXIFF_DDS, texture, nullptr) < 0)
        fuzz::Fail(__FILE__, __LINE__, "the seed DDS was not written");
    texture->Release();
    gCachedDds = ReadWhole(seed);
    std::filesystem::create_directories(fuzz::Scratch() + "out");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const size_t valueBytes = zov::Texture::kCacheInfoBytes;
    std::string info(reinterpret_cast<const char*>(data), std::min(size, valueBytes));
    info.resize(valueBytes, '\0');
    info += kName;
    const std::string dds = size > valueBytes
                                ? std::string(reinterpret_cast<const char*>(data) + valueBytes, size - valueBytes)
                                : gCachedDds;
    const std::string file = zov::LowerName(zov::Texture::GetCacheFileName(kName));
    fuzz::WriteScratchFile(file + ".info", info);
    fuzz::WriteScratchFile(file, dds);
    // Entries the loads below write go to a folder that is not searched.
    zov::g_texture_cache_folder->SetValue(fuzz::Scratch() + "out/");
    zov::g_texture_cache_enable->SetValue("1");

    {
        zov::Texture cached;
        if (cached.LoadFile(kName) >= 0)
            ReadBack(cached);
        zov::Texture merged;
        if (merged.LoadFile("base:" + kName) >= 0)
            ReadBack(merged);
    }
    fuzz::EndInput();
    return 0;
}
