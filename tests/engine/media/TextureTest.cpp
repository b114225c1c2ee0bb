// Textures on the recording device: the name language, the extension
// search, padding to powers of two and the coordinate scale, the alpha
// merge, the texture cache and its side file, and cube textures.
#include "support/FileTestUtil.h"
#include "support/ImageTestUtil.h"
#include "support/RenderTestUtil.h"
#include "support/SavedState.h"
#include "support/TestApplication.h"

#include "engine/core/Caches.h"
#include "engine/core/EngineVars.h"
#include "engine/core/FileSystem.h"
#include "engine/media/CubemapTexture.h"
#include "engine/media/Render.h"
#include "engine/media/Texture.h"

#include "platform/d3d8/D3DX8.h"
#include "platform/recording/RecordingDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

// Each test loads textures on the recording device with the texture cache off. The cache is turned
// off before the application opens and again on teardown, so only tests that turn it on write
// cache files.
class TextureTest : public test::RestoringTest {
protected:
    void SetUp() override
    {
        plat::recording::ResetAll();
        zov::g_texture_cache_enable->SetValue("0");
        ASSERT_PRED1(zov::Succeeded, test::OpenApplication(app, "texture.log", "TextureTest", "texture"));
        ASSERT_EQ(render->Init(), zov::ZOV_OK);
    }

    void TearDown() override
    {
        zov::Caches::Instance()->ClearAll();
        zov::g_texture_cache_enable->SetValue("0");
        test::CloseApplication(app);
        plat::recording::ResetAll();
    }

    // Level 0 of the Direct3D texture, padding included, as ARGB words.
    static std::vector<uint32_t> WholeLevel(const zov::Texture& t)
    {
        D3DSURFACE_DESC desc;
        // The level's description gives the padded size, not the picture's. Rows are copied by the
        // lock's Pitch, which can be more than width x 4.
        t.GetTexture2D()->GetLevelDesc(0, &desc);
        D3DLOCKED_RECT locked;
        EXPECT_EQ(t.GetTexture2D()->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        std::vector<uint32_t> pixels(static_cast<size_t>(desc.Width) * desc.Height);
        for (unsigned y = 0; y < desc.Height; ++y)
            std::memcpy(&pixels[y * desc.Width], static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch,
                        desc.Width * 4);
        t.GetTexture2D()->UnlockRect(0);
        return pixels;
    }

    static std::vector<uint32_t> Level(const zov::Texture& t, unsigned level)
    {
        // The picture's own size at that level, halved per level and never less than 1: 3 x 5 at
        // level 1 is 1 x 2. ReadLevel is given the buffer's size in bytes, 4 per pixel.
        const unsigned w = std::max(t.GetWidth() >> level, 1u), h = std::max(t.GetHeight() >> level, 1u);
        std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
        EXPECT_EQ(t.ReadLevel(level, pixels.data(), pixels.size() * 4), zov::ZOV_OK);
        return pixels;
    }

    zov::Render* render = zov::Render::Instance();
    zov::Application app;
};

// A w x h picture whose pixel (x, y) is opaque with red x and green y.
std::vector<uint32_t> Ramp(unsigned w, unsigned h)
{
    // Red x x 10 and green y x 10 stay within a byte for w and h up to 26. Blue 7 tells a picture
    // pixel apart from the transparent black padding.
    std::vector<uint32_t> p;
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x)
            p.push_back(0xFF000000u | (x * 10 << 16) | (y * 10 << 8) | 7);
    return p;
}

// A cache file is named by a hash of the whole texture name, alpha part and options included, in
// upper-case hex followed by .dds.
TEST(TextureCacheNames, AreTheNameHashInUpperCaseHex)
{
    const struct {
        std::string name;
        const char* file;
    } cases[] = {
        {"abc", "FB515711.dds"},
        {"", "0.dds"},
        {"textures\\logo\\sheep:sheep_a*fmt.dxt5", "C81C8CF0.dds"},
        {"\xC3\xA9", "CD94CFBD.dds"}, // bytes above 127 count as negative
    };
    for (const auto& c : cases)
        EXPECT_EQ(zov::Texture::GetCacheFileName(c.name), c.file) << c.name;
}

TEST_F(TextureTest, NamesWithoutExtensionTryDdsTgaPngJpgBmpInOrder)
{
    test::ScratchFolder dir("tex");
    const std::string tga = test::MakeTga(2, 2, test::Solid(2, 2, 0xFF00FF00));
    // The bytes are the same TGA everywhere: the file's name is what is tested.
    const struct {
        std::vector<const char*> files;
        const char* found; // null: none
    } cases[] = {
        {{"only.tga"}, "only.tga"},
        {{"both.tga", "both.dds"}, "both.dds"},
        {{"pj.jpg", "pj.png", "pj.bmp"}, "pj.png"},
        {{"jb.bmp", "jb.jpg"}, "jb.jpg"},
        {{"b.bmp"}, "b.bmp"},
        {{"other.gif", "none.gif"}, nullptr},
    };
    // The search appends .dds, .tga, .png, .jpg and .bmp in that order and takes the first file
    // that exists. So both.dds beats both.tga, and pj.png beats pj.jpg and pj.bmp. .gif is never
    // tried.
    for (const auto& c : cases) {
        for (const char* f : c.files)
            dir.Write(f, tga);
        // The probed name is the first file's name up to its '.', for example pj for pj.jpg.
        const std::string base =
            dir.Prefix() + std::string(c.files[0]).substr(0, std::strchr(c.files[0], '.') - c.files[0]);
        // The failing case probes "none": none.gif exists, but .gif is not an extension the search
        // tries.
        const std::string probe = c.found ? base : dir.Prefix() + "none";
        std::string file;
        const zov::Result r = zov::Texture::FindImageFile(probe, file);
        if (c.found) {
            EXPECT_EQ(r, zov::ZOV_OK) << probe;
            EXPECT_EQ(file, dir.Prefix() + c.found);
            // Loading the texture by the bare name must pick the same file the search found.
            boost::shared_ptr<zov::Texture> t = zov::g_textureCache.Get(base);
            ASSERT_TRUE(t);
            EXPECT_EQ(t->GetFileName(), dir.Prefix() + c.found);
        } else {
            EXPECT_EQ(r, zov::ZOV_E_NOTFOUND);
            // On failure the out-name is left as the name that was probed.
            EXPECT_EQ(file, probe);
        }
    }

    // A name with an extension is used as it stands, with or without a folder.
    dir.Write("pic.png.dds", tga);
    std::string file;
    // pic.png already has an extension, so .dds is not appended and pic.png.dds is not found.
    EXPECT_EQ(zov::Texture::FindImageFile(dir.Prefix() + "pic.png", file), zov::ZOV_E_NOTFOUND);
    dir.Write("pic.png", tga);
    zov::FileSystem::Instance()->AddSearchPath(dir.Prefix(), zov::FileSystem::kHighPriority);
    // pic.png is found through the search path, and the name comes back as given, without the
    // folder.
    EXPECT_EQ(zov::Texture::FindImageFile("pic.png", file), zov::ZOV_OK);
    EXPECT_EQ(file, "pic.png");
    // A '.' before the last '\' is no extension.
    dir.Write("v.2/img.tga", tga);
    // v.2 holds a '.', but it comes before the last '\', so .tga is still appended. The folder is
    // written with '/' and named with '\'.
    EXPECT_EQ(zov::Texture::FindImageFile(dir.Prefix() + "v.2\\img", file), zov::ZOV_OK);
    EXPECT_EQ(file, dir.Prefix() + "v.2\\img.tga");
}

TEST_F(TextureTest, ImagesArePaddedToPowersOfTwoAndTheTransformScalesOntoThem)
{
    test::ScratchFolder dir("tex");
    dir.Write("small.tga", test::MakeTga(3, 5, Ramp(3, 5)));
    dir.Write("wide.tga", test::MakeTga(100, 50, test::Solid(100, 50, 0xFF808080)));
    dir.Write("square.tga", test::MakeTga(64, 64, test::Solid(64, 64, 0xFF808080)));
    // Each side is padded to the next power of two, and the scale is the picture's size over the
    // texture's. 3 x 5 becomes 4 x 8 with 0.75 and 0.625; 100 x 50 becomes 128 x 64 with 0.78125
    // both ways; 64 x 64 needs no padding, so its transform is the identity.
    const struct {
        const char* name;
        unsigned w, h, tw, th;
        float u, v;
        bool identity;
    } cases[] = {
        {"small", 3, 5, 4, 8, 0.75f, 0.625f, false},
        {"wide", 100, 50, 128, 64, 0.78125f, 0.78125f, false},
        {"square", 64, 64, 64, 64, 1.0f, 1.0f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boost::shared_ptr<zov::Texture> t = zov::g_textureCache.Get(dir.Prefix() + c.name);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->GetWidth(), c.w);
        EXPECT_EQ(t->GetHeight(), c.h);
        EXPECT_EQ(t->GetTextureWidth(), c.tw);
        EXPECT_EQ(t->GetTextureHeight(), c.th);
        EXPECT_EQ(t->GetUScale(), c.u);
        EXPECT_EQ(t->GetVScale(), c.v);
        const zov::Mat4& m = t->GetTransform();
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                EXPECT_EQ(m.m[i][j], i != j ? 0.0f : i == 0 ? c.u : i == 1 ? c.v : 1.0f) << i << "," << j;
        EXPECT_EQ(t->IsTransformIdentity(), c.identity);
        // A freshly loaded texture has no animation transform.
        EXPECT_TRUE(t->GetAnimTransform().IsIdentity());
        D3DSURFACE_DESC desc;
        t->GetTexture2D()->GetLevelDesc(0, &desc);
        EXPECT_EQ(desc.Width, c.tw);
        EXPECT_EQ(desc.Height, c.th);
    }

    // The 3 x 5 picture sits in the top-left corner; the rest is transparent black.
    boost::shared_ptr<zov::Texture> small = zov::g_textureCache.Get(dir.Prefix() + "small");
    const std::vector<uint32_t> whole = WholeLevel(*small);
    const std::vector<uint32_t> ramp = Ramp(3, 5);
    for (unsigned y = 0; y < 8; ++y)
        for (unsigned x = 0; x < 4; ++x)
            EXPECT_EQ(whole[y * 4 + x], x < 3 && y < 5 ? ramp[y * 3 + x] : 0u) << x << "," << y;
    // Reading a level gives the picture's part only, rows without padding.
    EXPECT_EQ(Level(*small, 0), ramp);
    // Level 1 of the 3 x 5 picture is 3 >> 1 by 5 >> 1.
    EXPECT_EQ(Level(*small, 1).size(), 2u); // 1 x 2
}

TEST_F(TextureTest, AnAlphaImagesBrightnessBecomesTheAlphaChannel)
{
    test::ScratchFolder dir("tex");
    // 8 x 8 red without alpha; the 2 x 2 alpha picture covers it in 4 x 4
    // quarters, so block compression keeps each quarter's alpha exactly.
    dir.Write("base.tga", test::MakeTga(8, 8, test::Solid(8, 8, 0xFFFF0000), false));
    dir.Write("mask.tga", test::MakeTga(2, 2, {0xFFFFFFFF, 0xFF000000, 0xFF1E3C5A, 0xFFFF0000}));
    // White: 765 x 0.3333 = 254.97, so 254. 0x1E3C5A: (90 + 60 + 30) x 0.3333 = 59.99, so 59. Red:
    // 255 x 0.3333 = 84.99, so 84.
    const unsigned expected[4] = {254, 0, 59, 84}; // (b + g + r) x 0.3333, truncated

    const struct {
        const char* options;
        D3DFORMAT format;
        unsigned levels;
    } cases[] = {
        {"", D3DFMT_A8R8G8B8, 4},
        {"*fmt.dxt5*mipmaps.1", D3DFMT_DXT5, 1},
        {"*fmt.bogus**mipmaps.2*", D3DFMT_A8R8G8B8, 2}, // an unusable format: A8R8G8B8 all the same
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        // The name language: the base image, ':', the alpha image, then options separated by '*'.
        // The texture keeps the whole name as its file name.
        const std::string name = dir.Prefix() + "base:" + dir.Prefix() + "mask" + c.options;
        boost::shared_ptr<zov::Texture> t = zov::g_textureCache.Get(name);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->GetFileName(), name);
        D3DSURFACE_DESC desc;
        t->GetTexture2D()->GetLevelDesc(0, &desc);
        EXPECT_EQ(desc.Format, c.format);
        EXPECT_EQ(t->GetTexture2D()->GetLevelCount(), c.levels);
        const std::vector<uint32_t> pixels = Level(*t, 0);
        for (unsigned y = 0; y < 8; ++y)
            for (unsigned x = 0; x < 8; ++x) {
                // Each quarter of the 8 x 8 picture takes the alpha of one pixel of the 2 x 2
                // mask, at index (y / 4) x 2 + x / 4.
                EXPECT_EQ(pixels[y * 8 + x] >> 24, expected[(y / 4) * 2 + x / 4]) << x << "," << y;
                // The merge leaves the base's red untouched.
                EXPECT_EQ(pixels[y * 8 + x] & 0xFFFFFF, 0xFF0000u);
            }
    }
}

TEST_F(TextureTest, OptionsOutsideTheLanguageLeaveTheFilesFormatAndAFullChain)
{
    test::ScratchFolder dir("tex");
    dir.Write("rgb.tga", test::MakeTga(8, 4, test::Solid(8, 4, 0xFF336699), false));
    // An image without alpha stays X8R8G8B8 with its full chain: the longer side, 8, halves
    // through 8, 4, 2 and 1, giving 4 levels. None of these options is accepted by the name
    // language as written, so each gives this same result.
    for (const char* options : {"", "*fmt.r5g6b5", "*format.dxt1", "*colour.red", "*mipmaps", "*fmt.dxt1:x"}) {
        SCOPED_TRACE(options);
        boost::shared_ptr<zov::Texture> t = zov::g_textureCache.Get(dir.Prefix() + "rgb" + options);
        ASSERT_TRUE(t);
        D3DSURFACE_DESC desc;
        t->GetTexture2D()->GetLevelDesc(0, &desc);
        EXPECT_EQ(desc.Format, static_cast<D3DFORMAT>(D3DFMT_X8R8G8B8));
        EXPECT_EQ(t->GetTexture2D()->GetLevelCount(), 4u);
    }
}

TEST_F(TextureTest, MissingOrBrokenImagesAreLoggedAndBuildNothing)
{
    test::ScratchFolder dir("tex");
    test::LogCapture log;
    // good.tga loads; broken.png is a PNG signature with nothing valid after it; cut.dds becomes a
    // real DDS of the good texture, short its last 3 bytes.
    dir.Write("good.tga", test::MakeTga(2, 2, test::Solid(2, 2, 0xFFFFFFFF)));
    dir.Write("broken.png", "\x89PNG\r\n\x1a\n but nothing after");
    dir.Write("cut.dds", test::ReadFile(dir.Path("good.tga"))); // replaced below by a cut DDS
    {
        // good lives only in this block, long enough to save its D3D texture as whole.dds.
        zov::Texture good;
        ASSERT_EQ(good.LoadFile(dir.Prefix() + "good"), zov::ZOV_OK);
        ASSERT_EQ(D3DXSaveTextureToFileA(dir.Path("whole.dds").c_str(), D3DXIFF_DDS, good.GetTexture2D(), nullptr),
                  D3D_OK);
        const std::string dds = test::ReadFile(dir.Path("whole.dds"));
        dir.Write("cut.dds", dds.substr(0, dds.size() - 3));
    }

    const std::string broken = dir.Prefix() + "broken", cut = dir.Prefix() + "cut";
    // A broken image logs the failed file, with its extension, and the cache logs its own failure
    // under the bare name.
    EXPECT_FALSE(zov::g_textureCache.Get(broken));
    EXPECT_TRUE(log.HasError("Loading Texture from file \"" + broken + ".png\" failed!"));
    EXPECT_TRUE(log.HasError("Can't load resource: " + broken));
    EXPECT_FALSE(zov::g_textureCache.Get(cut));
    EXPECT_TRUE(log.HasError("Loading Texture from file \"" + cut + ".dds\" failed!"));

    const std::string missing = dir.Prefix() + "missing";
    // A missing base image and a missing alpha image each log the name that was not found, and the
    // cache returns nothing.
    EXPECT_FALSE(zov::g_textureCache.Get(missing + ":" + dir.Prefix() + "good"));
    EXPECT_TRUE(log.HasError("Can't find image file for a name " + missing));
    EXPECT_FALSE(zov::g_textureCache.Get(dir.Prefix() + "good:" + missing));
    EXPECT_TRUE(log.HasError("Can't find image file for a name " + missing));

    // An alpha image that is found but cannot be loaded fails the texture:
    // it holds no image, so it must not count as loaded.
    zov::Texture t;
    // The alpha image is found as broken.png but fails to load, so the whole load fails and no D3D
    // texture is kept.
    EXPECT_PRED1(zov::Failed, t.LoadFile(dir.Prefix() + "good:" + broken));
    EXPECT_EQ(t.GetD3DTexture(), nullptr);
    int warnings = 0;
    for (const auto& line : log.Lines())
        warnings += line.first == 2 && line.second == "Alpha file \"" + broken + ".png\" not loaded!";
    EXPECT_EQ(warnings, 1);
    // Through the cache, the same name builds nothing either.
    EXPECT_FALSE(zov::g_textureCache.Get(dir.Prefix() + "good:" + broken));
}

TEST_F(TextureTest, LevelsWrittenAreReadBack)
{
    test::ScratchFolder dir("tex");
    dir.Write("pic.tga", test::MakeTga(6, 3, Ramp(6, 3)));
    zov::Texture t;
    ASSERT_EQ(t.LoadFile(dir.Prefix() + "pic"), zov::ZOV_OK);
    // Level 1 of the 6 x 3 picture is 3 x 1: three words, or 12 bytes.
    std::vector<uint32_t> level1 = {0x11223344u, 0x55667788u, 0x99AABBCCu}; // 3 x 1
    ASSERT_EQ(t.WriteLevel(1, level1.data(), level1.size() * 4), zov::ZOV_OK);
    EXPECT_EQ(Level(t, 1), level1);
    // Writing level 1 leaves level 0 as it was loaded.
    EXPECT_EQ(Level(t, 0), Ramp(6, 3));
    // A buffer short of the level's size is refused, and nothing is copied.
    std::vector<uint32_t> shortBuffer(2, 0x01020304u);
    // 8 bytes for a 12-byte level: the read is refused, and the buffer keeps its fill.
    EXPECT_EQ(t.ReadLevel(1, shortBuffer.data(), shortBuffer.size() * 4), zov::ZOV_E_INVALID);
    EXPECT_EQ(shortBuffer, std::vector<uint32_t>(2, 0x01020304u));
    // A short write is refused too, leaving level 1 as written above.
    EXPECT_EQ(t.WriteLevel(1, shortBuffer.data(), shortBuffer.size() * 4), zov::ZOV_E_INVALID);
    EXPECT_EQ(Level(t, 1), level1);

    // A Texture that was never loaded has no D3D texture. Reading from it, merging alpha into it
    // or from it, and loading it from a null buffer are all refused.
    zov::Texture empty;
    uint32_t pixel;
    EXPECT_EQ(empty.ReadLevel(0, &pixel, sizeof(pixel)), zov::ZOV_E_INVALID);
    EXPECT_EQ(empty.ApplyAlpha(t), zov::ZOV_E_INVALID);
    EXPECT_EQ(t.ApplyAlpha(empty), zov::ZOV_E_INVALID);
    EXPECT_EQ(empty.LoadFromMemory(nullptr, 10), zov::ZOV_E_INVALID);
}

// The texture cache

class TextureCacheTest : public TextureTest {
protected:
    void SetUp() override
    {
        TextureTest::SetUp();
        zov::g_texture_cache_enable->SetValue("1");
        zov::g_texture_cache_folder->SetValue(dir.Prefix() + "cache\\");
        zov::FileSystem::Instance()->AddSearchPath(dir.Prefix() + "cache\\", zov::FileSystem::kHighPriority);
        dir.Write("pic.tga", test::MakeTga(3, 5, Ramp(3, 5)));
        name = dir.Prefix() + "pic";
        file = dir.Path("cache/" + zov::LowerName(zov::Texture::GetCacheFileName(name)));
    }

    void TearDown() override
    {
        // Restores the folder; the base TearDown turns the cache off again.
        zov::g_texture_cache_folder->SetValue(zov::g_texture_cache_folder->GetDefault());
        TextureTest::TearDown();
    }

    // Little-endian: the byte at at + 3 is the most significant.
    static uint32_t U32(const std::string& bytes, size_t at)
    {
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | static_cast<uint8_t>(bytes[at + i]);
        return v;
    }

    test::ScratchFolder dir{"texcache"};
    std::string name;
    std::string file;
};

TEST_F(TextureCacheTest, ABuiltTextureIsWrittenAndLaterTakenFromTheCacheAlone)
{
    {
        zov::Texture built;
        ASSERT_EQ(built.LoadFile(name), zov::ZOV_OK);
    }
    const std::string info = test::ReadFile(file + ".info");
    // The side file is six 32-bit words, 24 bytes, followed by the texture's name with no
    // terminator.
    ASSERT_EQ(info.size(), 24 + name.size());
    // Picture 3 x 5, texture 4 x 8, 4 levels (8, 4, 2, 1 on the longer side), then the format.
    const uint32_t values[6] = {3, 5, 4, 8, 4, D3DFMT_A8R8G8B8};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(U32(info, 4 * i), values[i]) << "value " << i;
    EXPECT_EQ(info.substr(24), name);
    ASSERT_TRUE(std::filesystem::exists(file));

    // The source image is gone: only the cache can give the texture now.
    std::filesystem::remove(dir.Path("pic.tga"));
    zov::Texture cached;
    ASSERT_EQ(cached.LoadFile(name), zov::ZOV_OK);
    // A texture taken from the cache reads no image, so its file name is empty.
    EXPECT_EQ(cached.GetFileName(), "");
    EXPECT_EQ(cached.GetWidth(), 3u);
    EXPECT_EQ(cached.GetHeight(), 5u);
    // The scales come from the sizes in the side file: 3 / 4 and 5 / 8.
    EXPECT_EQ(cached.GetTransform().m[0][0], 0.75f);
    EXPECT_EQ(cached.GetTransform().m[1][1], 0.625f);
    EXPECT_FALSE(cached.IsTransformIdentity());
    EXPECT_EQ(cached.GetTexture2D()->GetLevelCount(), 4u);
    EXPECT_EQ(Level(cached, 0), Ramp(3, 5));
}

// The default folder "TextureCache\\" has capitals: written with them, it
// must be read back through a search path that keeps them.
TEST_F(TextureCacheTest, AFolderWithCapitalsIsWrittenAndReadBack)
{
    // The default folder, capitals included, placed under the scratch folder.
    const std::string folder = dir.Prefix() + zov::g_texture_cache_folder->GetDefault();
    zov::g_texture_cache_folder->SetValue(folder);
    zov::FileSystem::Instance()->AddSearchPath(folder, zov::FileSystem::kHighPriority);
    {
        zov::Texture built;
        ASSERT_EQ(built.LoadFile(name), 0);
    }
    // Only the hash part is lower-cased; the folder keeps its capitals on disk.
    const std::string written = dir.Path("TextureCache/" + zov::LowerName(zov::Texture::GetCacheFileName(name)));
    ASSERT_TRUE(std::filesystem::exists(written));
    ASSERT_TRUE(std::filesystem::exists(written + ".info"));

    std::filesystem::remove(dir.Path("pic.tga"));
    zov::Texture cached;
    ASSERT_EQ(cached.LoadFile(name), 0);
    EXPECT_EQ(cached.GetFileName(), ""); // no image was read
    EXPECT_EQ(Level(cached, 0), Ramp(3, 5));
}

TEST_F(TextureCacheTest, AnAlphaTextureCachesItselfAndItsAlphaImage)
{
    dir.Write("mask.tga", test::MakeTga(3, 5, test::Solid(3, 5, 0xFFFFFFFF)));
    const std::string full = name + ":" + dir.Prefix() + "mask";
    zov::Texture t;
    ASSERT_EQ(t.LoadFile(full), zov::ZOV_OK);
    // Two cache entries are written: one under the full base:mask name, and one under the mask's
    // file name as found, .tga included. Each side file ends with its own name.
    for (const std::string& n : {full, dir.Prefix() + "mask.tga"}) {
        const std::string f = dir.Path("cache/" + zov::LowerName(zov::Texture::GetCacheFileName(n)));
        EXPECT_TRUE(std::filesystem::exists(f)) << n;
        EXPECT_EQ(test::ReadFile(f + ".info").substr(24), n);
    }
}

TEST_F(TextureCacheTest, ShortForeignOrOrphanedSideFilesAreMisses)
{
    {
        zov::Texture built;
        ASSERT_EQ(built.LoadFile(name), zov::ZOV_OK);
    }
    const std::string info = test::ReadFile(file + ".info");
    const std::string picture = test::ReadFile(dir.Path("pic.tga"));
    // Each side file below must be rejected: too short for the six words, empty, the right words
    // followed by another name, or the words with no name at all.
    const struct {
        const char* what;
        std::string info;
    } cases[] = {
        {"a side file cut short", info.substr(0, 23)},
        {"an empty side file", ""},
        {"the side file of another name with the same hash", info.substr(0, 24) + "someone\\else"},
        {"the side file of an older kind, without a name", info.substr(0, 24)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The bad side file replaces the good one under this texture's hash.
        dir.Write("cache/" + zov::LowerName(zov::Texture::GetCacheFileName(name)) + ".info", c.info);
        // Without its image the texture can come only from the cache: it must not.
        std::filesystem::remove(dir.Path("pic.tga"));
        zov::Texture t;
        // Without the image, the rejected side file leaves nothing to load, and no D3D texture
        // remains.
        EXPECT_PRED1(zov::Failed, t.LoadFile(name));
        EXPECT_EQ(t.GetD3DTexture(), nullptr);
        // With its image it is built afresh and written again.
        dir.Write("pic.tga", picture);
        ASSERT_EQ(t.LoadFile(name), zov::ZOV_OK);
        // Rebuilding writes the side file anew, identical to the one from the first build.
        EXPECT_EQ(test::ReadFile(file + ".info"), info);
    }

    // A side file whose DDS is gone: built from the image, with the fresh sizes.
    std::filesystem::remove(file);
    // The picture is now 6 x 2, so the rebuilt texture needs no v padding: texture height 2 and v
    // scale 1.
    dir.Write("pic.tga", test::MakeTga(6, 2, Ramp(6, 2)));
    zov::Texture t;
    ASSERT_EQ(t.LoadFile(name), zov::ZOV_OK);
    EXPECT_EQ(t.GetWidth(), 6u);
    EXPECT_EQ(t.GetTextureHeight(), 2u);
    EXPECT_EQ(t.GetTransform().m[1][1], 1.0f);
}

TEST_F(TextureCacheTest, NothingIsReadOrWrittenWhileTheCacheIsOff)
{
    zov::g_texture_cache_enable->SetValue("0");
    zov::Texture t;
    ASSERT_EQ(t.LoadFile(name), zov::ZOV_OK);
    // With the cache off, not even the cache folder is created.
    EXPECT_FALSE(std::filesystem::exists(dir.Path("cache")));

    // Cache files of another picture under this name are not looked at.
    zov::g_texture_cache_enable->SetValue("1");
    dir.Write("other.tga", test::MakeTga(2, 2, test::Solid(2, 2, 0xFF0000FF)));
    zov::Texture other;
    ASSERT_EQ(other.LoadFile(dir.Prefix() + "other"), zov::ZOV_OK);
    const std::string otherFile =
        dir.Path("cache/" + zov::LowerName(zov::Texture::GetCacheFileName(dir.Prefix() + "other")));
    std::string info = test::ReadFile(otherFile + ".info");
    // other's six words followed by this texture's name: a side file that passes the name check.
    info = info.substr(0, 24) + name;
    dir.Write("cache/" + zov::LowerName(zov::Texture::GetCacheFileName(name)) + ".info", info);
    // other's 2 x 2 DDS goes under this texture's hash beside it.
    std::filesystem::copy_file(otherFile, file);
    zov::g_texture_cache_enable->SetValue("0");
    zov::Texture fresh;
    ASSERT_EQ(fresh.LoadFile(name), zov::ZOV_OK);
    // Cache off: the texture is built from pic.tga, width 3, and the planted files are not read.
    EXPECT_EQ(fresh.GetWidth(), 3u);
    // With the cache on, those files are taken as they are.
    zov::g_texture_cache_enable->SetValue("1");
    zov::Texture cached;
    ASSERT_EQ(cached.LoadFile(name), zov::ZOV_OK);
    // Cache on: the planted side file names this texture, so its 2 x 2 DDS is taken without
    // looking at pic.tga.
    EXPECT_EQ(cached.GetWidth(), 2u);
}

// Cube textures

TEST_F(TextureTest, SixNamesFillTheFacesNegativeBeforePositive)
{
    test::ScratchFolder dir("cube");
    const uint32_t colours[6] = {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004, 0xFF000005, 0xFF000006};
    std::string name;
    // Six face files joined with '|'. Face i gets blue i + 1, so each face can be told apart.
    for (int i = 0; i < 6; ++i) {
        const std::string face = "f" + std::to_string(i);
        // The third face has another size than the first: it is left out.
        const unsigned edge = i == 2 ? 8 : 4;
        dir.Write(face + ".tga", test::MakeTga(edge, edge, test::Solid(edge, edge, colours[i])));
        // A '|' goes before every name but the first.
        name += (i ? "|" : "") + dir.Prefix() + face;
    }
    boost::shared_ptr<zov::CubemapTexture> cube = zov::g_cubemapCache.Get(name);
    ASSERT_TRUE(cube);
    EXPECT_EQ(cube->GetFileName(), name);
    // The width and 3 levels (4, 2, 1) match the 4 x 4 faces; the 8 x 8 third face does not change
    // them.
    EXPECT_EQ(cube->GetWidth(), 4u);
    EXPECT_EQ(cube->GetLevelCount(), 3u);
    EXPECT_TRUE(cube->IsTransformIdentity());
    const D3DCUBEMAP_FACES order[6] = {D3DCUBEMAP_FACE_NEGATIVE_X, D3DCUBEMAP_FACE_POSITIVE_X,
                                       D3DCUBEMAP_FACE_NEGATIVE_Y, D3DCUBEMAP_FACE_POSITIVE_Y,
                                       D3DCUBEMAP_FACE_NEGATIVE_Z, D3DCUBEMAP_FACE_POSITIVE_Z};
    for (int i = 0; i < 6; ++i) {
        D3DLOCKED_RECT locked;
        ASSERT_EQ(cube->GetCubeTexture()->LockRect(order[i], 0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        // The first texel of each face holds its name's colour, or 0 for the face that was left
        // out.
        EXPECT_EQ(*static_cast<const uint32_t*>(locked.pBits), i == 2 ? 0u : colours[i]) << "face " << i;
        cube->GetCubeTexture()->UnlockRect(order[i], 0);
    }

    test::LogCapture log;
    // All names but the last: five faces.
    const std::string five = name.substr(0, name.rfind('|'));
    EXPECT_FALSE(zov::g_cubemapCache.Get(five));
    EXPECT_TRUE(log.HasError("Cube texture needs six face names: " + five));
}

TEST_F(TextureTest, ACubeFromOneFileHasItsImageOnEveryFace)
{
    test::ScratchFolder dir("cube");
    dir.Write("sky.tga", test::MakeTga(3, 3, test::Solid(3, 3, 0xFF123456)));
    boost::shared_ptr<zov::CubemapTexture> cube = zov::g_cubemapCache.Get(dir.Prefix() + "sky");
    ASSERT_TRUE(cube);
    EXPECT_EQ(cube->GetWidth(), 3u);
    // A 3 x 3 image in a 4-texel face has scale 0.75, so the transform is not the identity.
    EXPECT_EQ(cube->GetTextureEdge(), 4u);
    EXPECT_EQ(cube->GetUVScale(), 0.75f);
    EXPECT_FALSE(cube->IsTransformIdentity());
    for (D3DCUBEMAP_FACES face = 0; face < 6; ++face) {
        D3DLOCKED_RECT locked;
        ASSERT_EQ(cube->GetCubeTexture()->LockRect(face, 0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        const uint32_t* p = static_cast<const uint32_t*>(locked.pBits);
        EXPECT_EQ(p[0], 0xFF123456u);
        // Texel 3 of the first row is padding: transparent black.
        EXPECT_EQ(p[3], 0u);
        cube->GetCubeTexture()->UnlockRect(face, 0);
    }
    // No image goes by that name, so no cube is built.
    EXPECT_FALSE(zov::g_cubemapCache.Get(dir.Prefix() + "nothing"));
}

} // namespace
