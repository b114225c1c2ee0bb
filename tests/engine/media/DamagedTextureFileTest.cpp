// Damaged image files and texture-cache side files, each made by hand in a
// few bytes: every one is refused with a logged error, nothing crashes, and
// the memory taken stays under a small bound whatever sizes the file claims.
#include "support/FileTestUtil.h"
#include "support/ImageTestUtil.h"
#include "support/MemoryTestUtil.h"
#include "support/RenderTestUtil.h"
#include "support/SavedState.h"
#include "support/TestApplication.h"

#include "engine/core/Caches.h"
#include "engine/core/EngineVars.h"
#include "engine/core/FileSystem.h"
#include "engine/media/CubemapTexture.h"
#include "engine/media/Font.h"
#include "engine/media/Render.h"
#include "engine/media/Texture.h"

#include "platform/recording/RecordingDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What a refused file may cost: its own bytes and the engine's bookkeeping,
// never the pixels its header claims (those run from 64 MiB to 16 GiB).
const size_t kMemoryBound = 32u << 20;

std::string Le16(unsigned v)
{
    return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}

std::string Le32(uint32_t v)
{
    return Le16(v & 0xFFFF) + Le16(v >> 16);
}

std::string Be16(unsigned v)
{
    return {static_cast<char>((v >> 8) & 0xFF), static_cast<char>(v & 0xFF)};
}

// A 54-byte 24-bit BMP: the two headers, no pixels.
std::string Bmp(int32_t width, int32_t height)
{
    return "BM" + Le32(54) + Le32(0) + Le32(54) + Le32(40) + Le32(static_cast<uint32_t>(width)) +
           Le32(static_cast<uint32_t>(height)) + Le16(1) + Le16(24) + Le32(0) + Le32(0) + Le32(0) + Le32(0) +
           Le32(0) + Le32(0);
}

// A TGA header of the image type and pixel size, followed by the payload.
std::string Tga(unsigned type, unsigned bits, unsigned width, unsigned height, const std::string& payload)
{
    std::string header(18, '\0');
    header[2] = static_cast<char>(type);
    header.replace(12, 2, Le16(width));
    header.replace(14, 2, Le16(height));
    header[16] = static_cast<char>(bits);
    header[17] = 0x20; // top-left origin
    return header + payload;
}

// A grey RLE TGA whose packets really cover the picture: 128 pixels in two bytes.
std::string WholeRleGreyTga(unsigned width, unsigned height)
{
    std::string packets;
    const size_t count = (static_cast<size_t>(width) * height + 127) / 128;
    packets.reserve(count * 2);
    for (size_t i = 0; i < count; ++i)
        packets += "\xFF\x80";
    return Tga(11, 8, width, height, packets);
}

// A segment: marker, big-endian length, body.
std::string Segment(unsigned marker, const std::string& body)
{
    return "\xFF" + std::string(1, static_cast<char>(marker)) + Be16(static_cast<unsigned>(body.size()) + 2) +
           body;
}

// Start of image, then a Huffman table segment whose counts add up to 510
// codes; the file ends there: 9 bytes.
std::string JpegWithTooManyHuffmanCodes()
{
    return std::string("\xFF\xD8\xFF\xC4\x00\x13\x00\xFF\xFF", 9);
}

// A whole grey baseline JPEG whose scan holds no bits at all: with one-bit
// codes for "no change" and "end of block", zeros past the end decode as a
// flat picture of any size.
std::string JpegWithNoScanData(unsigned width, unsigned height)
{
    std::string oneCode(16, '\0');
    oneCode[0] = 1;
    return std::string("\xFF\xD8", 2) + Segment(0xDB, std::string(1, '\0') + std::string(64, '\x01')) +
           Segment(0xC4, std::string(1, '\x00') + oneCode + std::string(1, '\0')) +
           Segment(0xC4, std::string(1, '\x10') + oneCode + std::string(1, '\0')) +
           Segment(0xC0,
                   std::string(1, '\x08') + Be16(height) + Be16(width) + std::string("\x01\x01\x11\x00", 4)) +
           Segment(0xDA, std::string("\x01\x01\x00\x00\x3F\x00", 6)) + "\xFF\xD9";
}

// Where a damaged image file is used.
enum class Use {
    Texture,    // a 2D texture of its own
    AlphaImage, // the alpha image of a good texture
    CubeFile,   // a cube texture from one file
    FontImage,  // the glyph image of a font
};

struct DamagedImage {
    const char* name;
    const char* file;
    std::string (*bytes)();
    Use use;
};

void PrintTo(const DamagedImage& c, std::ostream* out)
{
    *out << c.name;
}

class DamagedImageFiles : public test::RestoringTest, public ::testing::WithParamInterface<DamagedImage> {
protected:
    void SetUp() override
    {
        plat::recording::ResetAll();
        zov::g_texture_cache_enable->SetValue("0");
        ASSERT_GE(test::OpenApplication(app, "damaged.log", "DamagedImageFiles", "damaged"), 0);
        ASSERT_EQ(zov::Render::Instance()->Init(), 0);
    }

    void TearDown() override
    {
        zov::Caches::Instance()->ClearAll();
        test::CloseApplication(app);
        plat::recording::ResetAll();
    }

    zov::Application app;
    test::ScratchFolder dir{"damaged"};
};

TEST_P(DamagedImageFiles, AreRefusedWithALoggedErrorWithinTheMemoryBound)
{
    const DamagedImage& c = GetParam();
    dir.Write(c.file, c.bytes());
    dir.Write("good.tga", test::MakeTga(4, 4, test::Solid(4, 4, 0xFF808080)));
    const std::string file = dir.Prefix() + c.file;
    test::LogCapture log;
    test::PeakMemory memory;
    const bool measured = memory.Start();

    switch (c.use) {
    case Use::Texture: EXPECT_FALSE(zov::g_textureCache.Get(file)); break;
    case Use::AlphaImage:
        EXPECT_FALSE(zov::g_textureCache.Get(dir.Prefix() + "good.tga:" + file));
        EXPECT_EQ(log.Count("Alpha file \"" + file + "\" not loaded!"), 1);
        break;
    case Use::CubeFile: EXPECT_FALSE(zov::g_cubemapCache.Get(file)); break;
    case Use::FontImage:
        dir.Write("f.shader", "shader { map FontTex " + file + " }");
        dir.Write("f.font", "font { height 2 shader " + dir.Prefix() + "f.shader charmap ab }");
        EXPECT_FALSE(zov::g_fontCache.Get(dir.Prefix() + "f.font"));
        break;
    }

    const char* type = c.use == Use::CubeFile ? "Cubemap" : "Texture";
    EXPECT_TRUE(log.HasError(std::string("Loading ") + type + " from file \"" + file + "\" failed!"));
    if (measured) {
        EXPECT_LE(memory.Growth(), kMemoryBound);
    }
    // The good picture still loads: nothing was left broken.
    EXPECT_TRUE(zov::g_textureCache.Get(dir.Prefix() + "good.tga"));
}

const DamagedImage kDamagedImages[] = {
    {"ABmpZeroPixelsWide", "zero.bmp", [] { return Bmp(0, 4); }, Use::Texture},
    {"ABmpZeroPixelsHigh", "flat.bmp", [] { return Bmp(4, 0); }, Use::Texture},
    {"ABmpZeroPixelsWideAsAnAlphaImage", "zero.bmp", [] { return Bmp(0, 4); }, Use::AlphaImage},
    {"ABmpZeroPixelsWideAsAFontImage", "zero.bmp", [] { return Bmp(0, 4); }, Use::FontImage},
    {"AJpegWithTooManyHuffmanCodes", "dht.jpg", &JpegWithTooManyHuffmanCodes, Use::Texture},
    {"AJpegOf4096By4096WithoutScanData", "flat.jpg", [] { return JpegWithNoScanData(4096, 4096); }, Use::Texture},
    {"ATgaOf22BytesDeclaring16384By16384", "big.tga", [] { return Tga(2, 32, 16384, 16384, "\1\2\3\4"); },
     Use::Texture},
    {"AnRleTgaOf29BytesDeclaring4096By4096AsACube", "sky.tga",
     [] { return Tga(10, 24, 4096, 4096, std::string("\xFF\x10\x20\x30\xFF\x10\x20\x30\xFF\x10\x20", 11)); },
     Use::CubeFile},
    {"AnRleTgaLargerThanTheLargestTexture", "wide.tga", [] { return WholeRleGreyTga(8192, 8192); }, Use::Texture},
};

INSTANTIATE_TEST_SUITE_P(Reproducers, DamagedImageFiles, ::testing::ValuesIn(kDamagedImages),
                         [](const ::testing::TestParamInfo<DamagedImage>& info) { return info.param.name; });

// Texture-cache side files: the values a side file gives are checked against
// themselves and against the cached DDS before any texture is made of them.

struct DamagedSideFile {
    const char* name;
    uint32_t imageWidth, imageHeight, textureWidth, textureHeight, levels;
};

void PrintTo(const DamagedSideFile& c, std::ostream* out)
{
    *out << c.name;
}

class DamagedSideFiles : public test::RestoringTest, public ::testing::WithParamInterface<DamagedSideFile> {
protected:
    void SetUp() override
    {
        plat::recording::ResetAll();
        ASSERT_GE(test::OpenApplication(app, "sidefile.log", "DamagedSideFiles", "sidefile"), 0);
        ASSERT_EQ(zov::Render::Instance()->Init(), 0);
        zov::g_texture_cache_enable->SetValue("1");
        zov::g_texture_cache_folder->SetValue(dir.Prefix() + "cache\\");
        zov::FileSystem::Instance()->AddSearchPath(dir.Prefix() + "cache\\", zov::FileSystem::kHighPriority);
    }

    void TearDown() override
    {
        zov::Caches::Instance()->ClearAll();
        zov::g_texture_cache_enable->SetValue("0");
        zov::g_texture_cache_folder->SetValue(zov::g_texture_cache_folder->GetDefault());
        test::CloseApplication(app);
        plat::recording::ResetAll();
    }

    zov::Application app;
    test::ScratchFolder dir{"sidefile"};
};

TEST_P(DamagedSideFiles, AreRefusedWithALoggedErrorAndTheTextureIsBuiltAfresh)
{
    const DamagedSideFile& c = GetParam();
    // A 3 x 5 white alpha image, cached, then its side file damaged.
    dir.Write("pic.tga", test::MakeTga(3, 5, test::Solid(3, 5, 0xFFFF0000)));
    dir.Write("mask.tga", test::MakeTga(3, 5, test::Solid(3, 5, 0xFFFFFFFF)));
    const std::string mask = dir.Prefix() + "mask.tga";
    {
        zov::Texture cached;
        ASSERT_EQ(cached.LoadFile(mask), 0);
    }
    const std::string infoName = zov::Texture::GetCacheFileName(mask) + ".info";
    const std::string infoPath = dir.Path("cache/" + zov::LowerName(infoName));
    const std::string good = test::ReadFile(infoPath);
    ASSERT_EQ(good.size(), zov::Texture::kCacheInfoBytes + mask.size());
    dir.Write("cache/" + zov::LowerName(infoName), Le32(c.imageWidth) + Le32(c.imageHeight) +
                                                       Le32(c.textureWidth) + Le32(c.textureHeight) +
                                                       Le32(c.levels) + good.substr(20));

    test::LogCapture log;
    test::PeakMemory memory;
    const bool measured = memory.Start();
    // The alpha merge reads the alpha texture's levels at the sizes it holds.
    zov::Texture t;
    ASSERT_EQ(t.LoadFile(dir.Prefix() + "pic.tga:" + mask), 0);
    EXPECT_TRUE(log.HasError("Texture cache side file \"" + infoName + "\" is damaged"));
    if (measured) {
        EXPECT_LE(memory.Growth(), kMemoryBound);
    }

    // Built from the alpha image instead: white gives alpha 254 everywhere,
    // and the side file is written anew.
    std::vector<uint32_t> pixels(3 * 5);
    ASSERT_EQ(t.ReadLevel(0, pixels.data(), pixels.size() * 4), 0);
    for (uint32_t p : pixels)
        EXPECT_EQ(p, 0xFEFF0000u);
    EXPECT_EQ(test::ReadFile(infoPath), good);
}

const DamagedSideFile kDamagedSideFiles[] = {
    {"AnImageZeroPixelsWide", 0, 5, 4, 8, 4},
    {"AnImageZeroPixelsHigh", 3, 0, 4, 8, 4},
    {"AnImageOf65536By65536", 65536, 65536, 4, 8, 4},
    {"AnImageLargerThanItsTexture", 5, 5, 4, 8, 4},
    {"ATextureLargerThanTheCachedFile", 3, 5, 4096, 4096, 4},
    {"MoreLevelsThanTheCachedFileHolds", 3, 5, 4, 8, 9},
    {"NoLevels", 3, 5, 4, 8, 0},
};

INSTANTIATE_TEST_SUITE_P(Reproducers, DamagedSideFiles, ::testing::ValuesIn(kDamagedSideFiles),
                         [](const ::testing::TestParamInfo<DamagedSideFile>& info) { return info.param.name; });

} // namespace
