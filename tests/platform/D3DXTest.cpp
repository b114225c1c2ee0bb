// The helper library on the recording device: image files of every format
// (made by ImageMagick at test time) into padded textures, damaged files,
// format conversion, DDS saving, and the effect format.
#include "support/DeviceWindowFixture.h"
#include "support/FileTestUtil.h"
#include "support/ImageTestUtil.h"
#include "support/MemoryTestUtil.h"
#include "support/TestApplication.h"

#include "platform/d3d8/D3DX8.h"
#include "platform/host/Platform.h"
#include "platform/recording/RecordingDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

class D3DXTest : public test::DeviceWindowTest<> {
protected:
    void SetUp() override
    {
        plat::recording::ResetAll();
        ASSERT_NO_FATAL_FAILURE(OpenWindow(plat::WindowBackend::Null, plat::RenderBackend::Recording, "D3DXTest",
                                           WS_OVERLAPPEDWINDOW, 64, 64));
        D3DPRESENT_PARAMETERS pp = Windowed();
        ASSERT_NO_FATAL_FAILURE(CreateDevice(pp));
    }

    void TearDown() override
    {
        DeviceWindowTest::TearDown();
        plat::recording::ResetAll();
    }

    // Loads a file's bytes into a system-memory texture the way the engine does.
    HRESULT Load(const std::string& bytes, IDirect3DTexture8** texture, D3DXIMAGE_INFO* info,
                 D3DFORMAT format = D3DFMT_UNKNOWN, UINT levels = 0)
    {
        // D3DX_DEFAULT for width and height takes the size from the file, and the tests below see
        // it padded up to powers of two (6 x 5 loads as 8 x 8). Levels 0 asks for a full chain,
        // and D3DFMT_UNKNOWN keeps the file's own format. The image is loaded unfiltered, while
        // mip levels use the default filter, and a zero colour key leaves every pixel as read.
        return D3DXCreateTextureFromFileInMemoryEx(device, bytes.data(), static_cast<UINT>(bytes.size()),
                                                   D3DX_DEFAULT, D3DX_DEFAULT, levels, 0, format,
                                                   D3DPOOL_SYSTEMMEM, D3DX_FILTER_NONE, D3DX_DEFAULT, 0, info,
                                                   nullptr, texture);
    }

    // Level 0 as ARGB words through a conversion to an A8R8G8B8 surface.
    std::vector<uint32_t> Pixels(IDirect3DTexture8* texture, unsigned level = 0)
    {
        // The level's own size sets the size of the temporary A8R8G8B8 surface, so the conversion
        // copies the level one to one, with no cutting or padding.
        D3DSURFACE_DESC desc;
        texture->GetLevelDesc(level, &desc);
        IDirect3DSurface8* from = nullptr;
        IDirect3DSurface8* to = nullptr;
        texture->GetSurfaceLevel(level, &from);
        device->CreateImageSurface(desc.Width, desc.Height, D3DFMT_A8R8G8B8, &to);
        EXPECT_EQ(D3DXLoadSurfaceFromSurface(to, nullptr, nullptr, from, nullptr, nullptr, D3DX_FILTER_NONE, 0),
                  D3D_OK);
        D3DLOCKED_RECT locked;
        to->LockRect(&locked, nullptr, D3DLOCK_READONLY);
        // Rows are copied one at a time because the locked pitch may be wider than Width * 4; the
        // result is packed with no gaps, so texel (x, y) sits at index y * Width + x.
        std::vector<uint32_t> pixels(static_cast<size_t>(desc.Width) * desc.Height);
        for (unsigned y = 0; y < desc.Height; ++y)
            std::memcpy(&pixels[static_cast<size_t>(y) * desc.Width],
                        static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch, desc.Width * 4);
        // Both surface references taken above are released before returning; the texture stays
        // with the caller.
        to->UnlockRect();
        to->Release();
        from->Release();
        return pixels;
    }
};

// Splits both words into four bytes and is true only when every pair differs by at most tolerance;
// for example 0xFF808080 and 0xFF7F8081 are near at tolerance 1, but 0xFF808080 and 0xFF808082 are
// not.
bool Near(uint32_t a, uint32_t b, int tolerance)
{
    for (int shift = 0; shift < 32; shift += 8) {
        const int x = static_cast<int>((a >> shift) & 0xFF), y = static_cast<int>((b >> shift) & 0xFF);
        if (x - y > tolerance || y - x > tolerance)
            return false;
    }
    return true;
}

// The 6 x 5 picture every format carries: red and green ramps, blue 200,
// the right half half-transparent.
uint32_t Picture(unsigned x, unsigned y)
{
    // Alpha is 255 for columns 0 to 2 and 128 for 3 to 5, red is x * 40, green y * 50 and blue
    // 200, all within a byte for 6 x 5; for example Picture(4, 2) is 0x80A064C8.
    return (static_cast<uint32_t>(x < 3 ? 255 : 128) << 24) | ((x * 40) << 16) | ((y * 50) << 8) | 200;
}

// Bytes go R, G, B, A per pixel, rows top to bottom, which is the layout the converter's rgba:
// input reads with -depth 8 below.
std::string PictureRgba(unsigned width, unsigned height, uint32_t (*pixel)(unsigned, unsigned))
{
    std::string raw;
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x) {
            const uint32_t c = pixel(x, y);
            raw += static_cast<char>((c >> 16) & 0xFF);
            raw += static_cast<char>((c >> 8) & 0xFF);
            raw += static_cast<char>(c & 0xFF);
            raw += static_cast<char>(c >> 24);
        }
    return raw;
}

// Two 4 x 4 blocks of colours that block compression keeps exactly.
uint32_t Blocks(unsigned x, unsigned y)
{
    // The left four columns are opaque red and the right four half-transparent blue, so each half
    // fills one whole 4 x 4 block.
    return x < 4 ? 0xFFFF0000u : 0x800000FFu;
}

TEST_F(D3DXTest, ImagesOfEveryFormatLoadPaddedWithTheirPixels)
{
    test::ScratchFolder dir("images");
    dir.Write("picture.rgba", PictureRgba(6, 5, &Picture));
    dir.Write("blocks.rgba", PictureRgba(8, 4, &Blocks));
    struct Case {
        const char* file;
        const char* convert; // how it is made from the raw picture
        bool blocks;         // the block picture instead of the ramps
        D3DXIMAGE_FILEFORMAT type;
        D3DFORMAT format;
        bool alpha;
        int tolerance;
    };
    const Case cases[] = {
        {"p.png", "", false, D3DXIFF_PNG, D3DFMT_A8R8G8B8, true, 0},
        // Without an orientation convert marks the rows bottom-up but writes them top-down.
        {"p.tga", "-orient TopLeft ", false, D3DXIFF_TGA, D3DFMT_A8R8G8B8, true, 0},
        {"p.bmp", "-alpha off BMP3:", false, D3DXIFF_BMP, D3DFMT_X8R8G8B8, false, 0},
        {"p.jpg", "-alpha off -quality 100 -sampling-factor 1x1 ", false, D3DXIFF_JPG, D3DFMT_X8R8G8B8, false, 12},
        {"p.dds", "-define dds:compression=none ", false, D3DXIFF_DDS, D3DFMT_A8R8G8B8, true, 0},
        {"b1.dds", "-alpha off -define dds:compression=dxt1 -define dds:mipmaps=0 ", true, D3DXIFF_DDS,
         D3DFMT_DXT1, false, 0},
        {"b5.dds", "-define dds:compression=dxt5 -define dds:mipmaps=0 ", true, D3DXIFF_DDS, D3DFMT_DXT5, true, 0},
    };
    // Each case converts one of the two raw pictures into its own file, then loads it and checks
    // header, padding and every texel.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The ramp picture is 6 x 5; the block picture is 8 x 4 so both compressed blocks are
        // whole.
        const unsigned w = c.blocks ? 8 : 6, h = c.blocks ? 4 : 5;
        const std::string source = dir.Path(c.blocks ? "blocks.rgba" : "picture.rgba");
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        // The conversion is expected to report nothing; any text back fails the case before a load
        // is tried.
        ASSERT_EQ(test::Convert("-size " + size + " -depth 8 rgba:" + source + " " + c.convert + dir.Path(c.file)),
                  "");

        IDirect3DTexture8* texture = nullptr;
        D3DXIMAGE_INFO info = {};
        // info describes the file as stored (its own width, height, file type and format), while
        // the level description below shows the padded texture.
        ASSERT_EQ(Load(test::ReadFile(dir.Path(c.file)), &texture, &info), D3D_OK);
        EXPECT_EQ(info.Width, w);
        EXPECT_EQ(info.Height, h);
        EXPECT_EQ(info.ImageFileFormat, c.type);
        EXPECT_EQ(info.Format, c.format);
        D3DSURFACE_DESC desc;
        texture->GetLevelDesc(0, &desc);
        // Width pads to 8 in both pictures; height 5 pads to 8, while the block picture's 4 is
        // already a power of two.
        EXPECT_EQ(desc.Width, 8u);
        EXPECT_EQ(desc.Height, c.blocks ? 4u : 8u);
        EXPECT_EQ(desc.Format, c.format);
        // Four levels either way: 8 x 8, 4 x 4, 2 x 2, 1 x 1 for the ramps and 8 x 4, 4 x 2, 2 x
        // 1, 1 x 1 for the blocks.
        EXPECT_EQ(texture->GetLevelCount(), 4u);
        const std::vector<uint32_t> pixels = Pixels(texture);
        for (unsigned y = 0; y < desc.Height; ++y)
            for (unsigned x = 0; x < desc.Width; ++x) {
                uint32_t expected = 0; // the padding: transparent black
                // Inside the picture a format without alpha expects the picture's colour made
                // opaque; for the BMP, Picture(4, 2) expects 0xFFA064C8 instead of 0x80A064C8.
                if (x < w && y < h) {
                    expected = c.blocks ? Blocks(x, y) : Picture(x, y);
                    if (!c.alpha)
                        expected |= 0xFF000000u;
                }
                // Formats without alpha read back opaque, padding included.
                if (!c.alpha && !(x < w && y < h))
                    expected = 0xFF000000u;
                // Only the JPEG case is allowed a difference, 12 per channel, since its
                // compression is lossy; every other case must match exactly.
                EXPECT_TRUE(Near(pixels[y * desc.Width + x], expected, c.tolerance))
                    << std::hex << "pixel " << std::dec << x << "," << y << ": 0x" << std::hex
                    << pixels[y * desc.Width + x] << " expected 0x" << expected;
            }
        texture->Release();
    }
}

TEST_F(D3DXTest, MipLevelsAreBoxFilteredFromThePaddedImage)
{
    // A 2 x 2 checker of white and black: its 1 x 1 level is the mean grey.
    const std::string tga = test::MakeTga(2, 2, {0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFFFFFFFF});
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(Load(tga, &texture, nullptr), D3D_OK);
    // Two levels, 2 x 2 and 1 x 1, because 2 x 2 needs no padding.
    ASSERT_EQ(texture->GetLevelCount(), 2u);
    // Two white and two black texels average to 127.5 per channel, so 0x7F or 0x80 both pass at
    // tolerance 1, with alpha staying 255.
    EXPECT_TRUE(Near(Pixels(texture, 1)[0], 0xFF808080u, 1));
    texture->Release();

    // An explicit count and format are kept.
    ASSERT_EQ(Load(tga, &texture, nullptr, D3DFMT_R5G6B5, 1), D3D_OK);
    EXPECT_EQ(texture->GetLevelCount(), 1u);
    D3DSURFACE_DESC desc;
    texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Format, static_cast<D3DFORMAT>(D3DFMT_R5G6B5));
    // R5G6B5 has no alpha bits, so the black texel at (1, 0) reads back with alpha 255 after
    // conversion.
    EXPECT_EQ(Pixels(texture)[1], 0xFF000000u);
    texture->Release();
}

TEST_F(D3DXTest, DamagedFilesFailWithoutATexture)
{
    const std::string tga = test::MakeTga(4, 4, test::Solid(4, 4, 0xFF102030));
    IDirect3DTexture8* saved = nullptr;
    // A real DDS is made by saving a loaded texture, so the damaged cases start from bytes the
    // loader accepts.
    ASSERT_EQ(Load(tga, &saved, nullptr), D3D_OK);
    test::ScratchFolder dir("dds");
    ASSERT_EQ(D3DXSaveTextureToFileA(dir.Path("t.dds").c_str(), D3DXIFF_DDS, saved, nullptr), D3D_OK);
    saved->Release();
    const std::string dds = test::ReadFile(dir.Path("t.dds"));
    // The file must be longer than the 4-byte magic plus the 124-byte header, so cutting its last
    // 10 bytes lands in pixel data, not in the header.
    ASSERT_GT(dds.size(), 128u);

    // Ends right after the header chunk's fields; the case below uses sizeof - 1 to drop the
    // terminator the literal adds, and the explicit length keeps the embedded zero bytes.
    static const char png[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10\x08\x06\0\0\0";
    // The wrong-header-size case keeps every byte except the one right after the 4-byte magic, the
    // low byte of the header's own size field.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"random bytes", std::string(300, '\x5A')},
        {"a DDS cut inside its pixels", dds.substr(0, dds.size() - 10)},
        {"a DDS cut inside its header", dds.substr(0, 100)},
        {"a DDS with a wrong header size", std::string("DDS \x10") + dds.substr(5)},
        {"a PNG cut after its header", std::string(png, sizeof(png) - 1)},
        {"one byte", "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The output starts as a non-null sentinel, so the check below proves a failed load writes
        // null rather than leaving the pointer untouched.
        IDirect3DTexture8* texture = reinterpret_cast<IDirect3DTexture8*>(1);
        EXPECT_EQ(Load(c.bytes, &texture, nullptr), D3DXERR_INVALIDDATA);
        EXPECT_EQ(texture, nullptr);
    }
}

// A 62-byte PNG whose data chunk claims half a gigabyte is refused before
// the decoder makes a buffer of that size.
TEST_F(D3DXTest, APngChunkLongerThanTheFileIsRefusedWithoutItsBuffer)
{
    // The length 33 is given because the literal holds zero bytes that would end a C string early;
    // 33 + 8 + 21 bytes make the 62 asserted below.
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10\x08\x06\0\0\0\0\0\0\0", 33);
    png += std::string("\x20\0\0\x1a"
                       "IDAT",
                       8) +
           std::string(21, '\x78');
    ASSERT_EQ(png.size(), 62u);
    // Taken before the load, so Growth below counts only what the load adds.
    const test::AddressSpacePeak peak;
    // If the peak already sits more than 128 MiB above the current size, a large buffer could fit
    // under it and raise nothing, so the check would prove nothing.
    if (peak.Headroom() > (128u << 20))
        GTEST_SKIP() << "earlier work left the address space peak too far above its size to see a rise";
    IDirect3DTexture8* texture = reinterpret_cast<IDirect3DTexture8*>(1);
    EXPECT_EQ(Load(png, &texture, nullptr), D3DXERR_INVALIDDATA);
    EXPECT_EQ(texture, nullptr);
    // A buffer sized from the chunk's claimed length would push growth past this 256 MiB bound.
    EXPECT_LT(peak.Growth(), 256u << 20);
}

TEST_F(D3DXTest, PicturesAsSmallAsTheirFormatsAllowStillLoad)
{
    // Headers that claim more pixels than their files can hold are refused:
    // flat pictures, compressed as far as each format goes, must still pass.
    test::ScratchFolder dir("flat");
    const struct {
        const char* file;
        const char* convert;
        uint32_t pixel;
    } cases[] = {
        {"bilevel.png", "xc:black -type Bilevel -define png:compression-level=9 ", 0xFF000000u},
        {"grey.jpg", "xc:white -colorspace Gray -quality 1 ", 0xFFFFFFFFu},
        {"progressive.jpg", "xc:white -interlace Plane -quality 1 ", 0xFFFFFFFFu},
        {"cmyk.jpg", "xc:red -colorspace CMYK -quality 90 ", 0xFFFF0000u},
        {"rle.tga", "xc:white -compress RLE ", 0xFFFFFFFFu},
        {"bilevel.bmp", "xc:black -type Bilevel ", 0xFF000000u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Each picture is 1024 x 1024 and flat, and the flags push compression as far as the
        // format goes, so the file is tiny next to its pixel count.
        ASSERT_EQ(test::Convert("-size 1024x1024 " + std::string(c.convert) + dir.Path(c.file)), "");
        const std::string bytes = test::ReadFile(dir.Path(c.file));
        D3DXIMAGE_INFO header = {};
        // The header alone must already report the full size, before any pixels are decoded.
        ASSERT_EQ(D3DXGetImageInfoFromFileInMemory(bytes.data(), static_cast<UINT>(bytes.size()), &header),
                  D3D_OK);
        EXPECT_EQ(header.Width, 1024u);
        EXPECT_EQ(header.Height, 1024u);
        IDirect3DTexture8* texture = nullptr;
        D3DXIMAGE_INFO info = {};
        // One level only, so the load decodes just the full-size picture.
        ASSERT_EQ(Load(bytes, &texture, &info, D3DFMT_UNKNOWN, 1), D3D_OK);
        EXPECT_EQ(info.Width, 1024u);
        EXPECT_EQ(info.ImageFileFormat, header.ImageFileFormat);
        const uint32_t first = Pixels(texture)[0];
        // Only the first texel is checked, within 8 per channel, which leaves room for low-quality
        // JPEG and the CMYK round trip.
        EXPECT_TRUE(Near(first, c.pixel, 8)) << std::hex << first;
        texture->Release();
    }
}

TEST_F(D3DXTest, SavedDdsKeepsEveryLevelAndCompressedBytesUnchanged)
{
    test::ScratchFolder dir("dds");
    std::vector<uint32_t> picture;
    for (unsigned i = 0; i < 16 * 8; ++i)
        picture.push_back(i % 3 ? 0xFF20C040u : 0x80FF8000u);
    const std::string tga = test::MakeTga(16, 8, picture);
    for (D3DFORMAT format :
         std::vector<D3DFORMAT>{D3DFMT_A8R8G8B8, D3DFMT_DXT5, D3DFMT_DXT1, D3DFMT_A4R4G4B4, D3DFMT_L8}) {
        SCOPED_TRACE(format);
        IDirect3DTexture8* original = nullptr;
        ASSERT_EQ(Load(tga, &original, nullptr, format), D3D_OK);
        // 16 x 8 gives five levels: 16 x 8, 8 x 4, 4 x 2, 2 x 1 and 1 x 1.
        ASSERT_EQ(original->GetLevelCount(), 5u);
        const std::string path = dir.Path("saved.dds");
        ASSERT_EQ(D3DXSaveTextureToFileA(path.c_str(), D3DXIFF_DDS, original, nullptr), D3D_OK);
        IDirect3DTexture8* again = nullptr;
        D3DXIMAGE_INFO info = {};
        // Reloaded without a format request, so info.Format and info.MipLevels are what the saved
        // file records.
        ASSERT_EQ(Load(test::ReadFile(path), &again, &info), D3D_OK);
        EXPECT_EQ(info.Format, format);
        EXPECT_EQ(info.MipLevels, 5u);
        ASSERT_EQ(again->GetLevelCount(), 5u);
        for (UINT level = 0; level < 5; ++level) {
            D3DLOCKED_RECT a, b;
            D3DSURFACE_DESC desc;
            original->GetLevelDesc(level, &desc);
            ASSERT_EQ(original->LockRect(level, &a, nullptr, D3DLOCK_READONLY), D3D_OK);
            ASSERT_EQ(again->LockRect(level, &b, nullptr, D3DLOCK_READONLY), D3D_OK);
            // desc.Size bytes from the start of each level are compared; for DXT1 and DXT5 this
            // shows the saved blocks are the loaded blocks, not decoded and compressed again.
            EXPECT_EQ(std::memcmp(a.pBits, b.pBits, desc.Size), 0) << "level " << level;
            original->UnlockRect(level);
            again->UnlockRect(level);
        }
        original->Release();
        again->Release();
    }
}

TEST_F(D3DXTest, SurfaceCopiesConvertCutAndPad)
{
    IDirect3DSurface8* big = nullptr;
    IDirect3DSurface8* small = nullptr;
    ASSERT_EQ(device->CreateImageSurface(4, 4, D3DFMT_A8R8G8B8, &big), D3D_OK);
    ASSERT_EQ(device->CreateImageSurface(2, 2, D3DFMT_A1R5G5B5, &small), D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(big->LockRect(&locked, nullptr, 0), D3D_OK);
    // The top-left 2 x 2 is opaque red; everything else is white with alpha 0.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch)[x] =
                x < 2 && y < 2 ? 0xFFFF0000u : 0x00FFFFFFu;
    big->UnlockRect();
    // Big into small: cut to the top-left corner, converted.
    ASSERT_EQ(D3DXLoadSurfaceFromSurface(small, nullptr, nullptr, big, nullptr, nullptr, D3DX_FILTER_NONE, 0),
              D3D_OK);
    ASSERT_EQ(small->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    // Opaque red in A1R5G5B5 is the alpha bit 0x8000 plus red 31 << 10 = 0x7C00, giving 0xFC00.
    EXPECT_EQ(*static_cast<uint16_t*>(locked.pBits), 0xFC00);
    small->UnlockRect();
    // Small back into big: the rest becomes transparent black.
    ASSERT_EQ(D3DXLoadSurfaceFromSurface(big, nullptr, nullptr, small, nullptr, nullptr, D3DX_FILTER_NONE, 0),
              D3D_OK);
    ASSERT_EQ(big->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    const uint32_t* row0 = static_cast<const uint32_t*>(locked.pBits);
    const uint32_t* row3 =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(locked.pBits) + 3 * locked.Pitch);
    // The red widens back to 0xFFFF0000 as 5-bit 31 becomes 255. row0[2] and row3[3] lie outside
    // the 2 x 2 source and held 0x00FFFFFF before, so reading 0 shows they were overwritten, not
    // left.
    EXPECT_EQ(row0[1], 0xFFFF0000u);
    EXPECT_EQ(row0[2], 0u);
    EXPECT_EQ(row3[3], 0u);
    big->UnlockRect();
    big->Release();
    small->Release();
}

// Effects

struct Listener : ID3DXEffectStateListener {
    // Each callback appends one line, so told keeps the order in which the effect writes states.
    std::vector<std::string> told;
    void OnRenderState(D3DRENDERSTATETYPE s) override { told.push_back("rs " + std::to_string(s)); }
    void OnTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE s) override
    {
        told.push_back("tss " + std::to_string(stage) + " " + std::to_string(s));
    }
    void OnTexture(DWORD stage) override { told.push_back("tex " + std::to_string(stage)); }
    void OnVertexShader() override { told.push_back("vs"); }
};

// NeedsEightStages writes stage 7 and so needs eight blend stages. Sprite's first pass takes
// values from a named constant, a parameter in angle brackets, a bare parameter, a texture
// parameter, a flag combination and a vertex format, and Sprite has a second pass.
const char* const kEffect = R"(
// parameters by exact names
texture DiffuseTex;
float Fade = 0.5;
dword Ref = 0x20;
vector Tint = {1, 0.5, 0.25, 1};
matrix M;

technique NeedsEightStages
{
    pass P0 { ColorOp[7] = Disable; }
}
technique Sprite
{
    pass P0
    {
        AlphaBlendEnable = True;
        SrcBlend = SrcAlpha;
        AlphaRef = <Ref>;
        FogStart = Fade;
        Texture[0] = DiffuseTex;
        ColorArg1[0] = Texture | Complement;
        VertexShader = XYZRHW | Diffuse | Tex1;
    }
    pass P1 { ZEnable = False; }
}
)";

TEST_F(D3DXTest, EffectsParseParametersAndChooseTheFirstValidTechnique)
{
    plat::recording::AdapterScript script;
    script.caps.MaxTextureBlendStages = 4;
    // The script is set after the fixture's device exists, and only the second device, made below,
    // is expected to report four blend stages.
    plat::recording::SetScript(script);
    IDirect3DDevice8* fewStages = nullptr;
    D3DPRESENT_PARAMETERS pp = {};
    pp.Windowed = TRUE;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &fewStages),
              D3D_OK);
    // The same effect text runs on both devices; only the first valid technique differs.
    for (IDirect3DDevice8* dev : {device, fewStages}) {
        ID3DXEffect* fx = nullptr;
        ASSERT_EQ(D3DXCreateEffect(dev, kEffect, static_cast<UINT>(std::strlen(kEffect)), &fx, nullptr), D3D_OK);
        D3DXTECHNIQUE_DESC desc;
        // A null start searches from the first technique. Naming one starts after it, so after
        // Sprite, the last, nothing is left and E_FAIL follows.
        ASSERT_EQ(fx->FindNextValidTechnique(nullptr, &desc), D3D_OK);
        EXPECT_STREQ(desc.Name, dev == device ? "NeedsEightStages" : "Sprite");
        ASSERT_EQ(fx->FindNextValidTechnique("NeedsEightStages", &desc), D3D_OK);
        EXPECT_STREQ(desc.Name, "Sprite");
        EXPECT_EQ(desc.Passes, 2u);
        EXPECT_EQ(fx->FindNextValidTechnique("Sprite", &desc), E_FAIL);

        float f = 0;
        DWORD d = 0;
        D3DXVECTOR4 v;
        D3DXMATRIX m;
        EXPECT_EQ(fx->GetFloat("Fade", &f), D3D_OK);
        EXPECT_EQ(f, 0.5f);
        EXPECT_EQ(fx->GetDword("Ref", &d), D3D_OK);
        EXPECT_EQ(d, 0x20u);
        EXPECT_EQ(fx->GetVector("Tint", &v), D3D_OK);
        EXPECT_EQ(v.z, 0.25f);
        EXPECT_EQ(fx->GetMatrix("M", &m), D3D_OK);
        // M has no initialiser in the text yet reads back with 1 at m[3][3].
        EXPECT_EQ(m.m[3][3], 1.0f);
        // Exact names and types only.
        EXPECT_EQ(fx->SetFloat("fade", 1.0f), D3DERR_INVALIDCALL);
        // Fade exists but is a float, so a dword write to it fails just like a misspelt name.
        EXPECT_EQ(fx->SetDword("Fade", 1), D3DERR_INVALIDCALL);
        EXPECT_EQ(fx->SetTexture("Missing", nullptr), D3DERR_INVALIDCALL);
        fx->Release();
    }
    fewStages->Release();
}

TEST_F(D3DXTest, EffectPassesSetStatesAndBeginSavesThemUnlessAskedNot)
{
    ID3DXEffect* fx = nullptr;
    ASSERT_EQ(D3DXCreateEffect(device, kEffect, static_cast<UINT>(std::strlen(kEffect)), &fx, nullptr), D3D_OK);
    ASSERT_EQ(fx->SetTechnique("Sprite"), D3D_OK);
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
    ASSERT_EQ(fx->SetTexture("DiffuseTex", texture), D3D_OK);
    // AlphaRef = <Ref> takes the parameter's value when the pass is applied, so 77 must reach the
    // device rather than the 0x20 written in the text.
    ASSERT_EQ(fx->SetDword("Ref", 77), D3D_OK);
    Listener listener;
    fx->SetStateListener(&listener);

    // Both rounds start from the same device state: with 0, End is expected to restore it; with
    // D3DXFX_DONOTSAVESTATE, the pass values are expected to stay.
    for (DWORD flags : {DWORD(0), DWORD(D3DXFX_DONOTSAVESTATE)}) {
        SCOPED_TRACE(flags);
        // These differ from every value the pass writes, so a restored state and a leftover one
        // can be told apart.
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        device->SetRenderState(D3DRS_ALPHAREF, 5);
        device->SetTexture(0, nullptr);
        device->SetVertexShader(D3DFVF_XYZ);
        listener.told.clear();
        UINT passes = 0;
        ASSERT_EQ(fx->Begin(&passes, flags), D3D_OK);
        ASSERT_EQ(passes, 2u);
        ASSERT_EQ(fx->Pass(0), D3D_OK);
        DWORD value = 0;
        device->GetRenderState(D3DRS_ALPHABLENDENABLE, &value);
        EXPECT_EQ(value, 1u);
        device->GetRenderState(D3DRS_ALPHAREF, &value);
        EXPECT_EQ(value, 77u);
        device->GetRenderState(D3DRS_FOGSTART, &value);
        EXPECT_EQ(value, 0x3F000000u); // the float 0.5
        device->GetTextureStageState(0, D3DTSS_COLORARG1, &value);
        EXPECT_EQ(value, static_cast<DWORD>(D3DTA_TEXTURE | D3DTA_COMPLEMENT));
        device->GetVertexShader(&value);
        EXPECT_EQ(value, static_cast<DWORD>(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1));
        // GetTexture hands back a reference, which is released here and again after the second
        // read below.
        IDirect3DBaseTexture8* bound = nullptr;
        device->GetTexture(0, &bound);
        EXPECT_EQ(bound, texture);
        if (bound)
            bound->Release();
        ASSERT_EQ(fx->Pass(1), D3D_OK);
        // Sprite has only passes 0 and 1.
        EXPECT_EQ(fx->Pass(2), D3DERR_INVALIDCALL);
        ASSERT_EQ(fx->End(), D3D_OK);

        device->GetRenderState(D3DRS_ALPHABLENDENABLE, &value);
        EXPECT_EQ(value, flags ? 1u : 0u);
        device->GetRenderState(D3DRS_ALPHAREF, &value);
        EXPECT_EQ(value, flags ? 77u : 5u);
        device->GetVertexShader(&value);
        EXPECT_EQ(value, flags ? static_cast<DWORD>(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1)
                               : static_cast<DWORD>(D3DFVF_XYZ));
        device->GetTexture(0, &bound);
        EXPECT_EQ(bound, flags ? texture : nullptr);
        if (bound)
            bound->Release();
        // The listener hears every write: 7 states of the first pass and 1 of
        // the second, and once more each of the 8 when End restores them.
        EXPECT_EQ(listener.told.size(), flags ? 8u : 16u);
        // The indices follow the order of Sprite's first pass: AlphaBlendEnable first, Texture[0]
        // fifth, ColorArg1[0] sixth and VertexShader seventh.
        EXPECT_EQ(listener.told[0], "rs 27");
        EXPECT_EQ(listener.told[4], "tex 0");
        EXPECT_EQ(listener.told[5], "tss 0 2");
        EXPECT_EQ(listener.told[6], "vs");
    }
    // Unbinds the texture before the effect and the texture are released.
    device->SetTexture(0, nullptr);
    fx->Release();
    texture->Release();
}

// A float parameter on a whole-number state is truncated; values beyond what
// the state holds are clamped rather than converted out of range.
TEST_F(D3DXTest, FloatParametersOnWholeNumberStatesAreClamped)
{
    const char* const text = "float Ref = 0;\ntechnique T { pass P { AlphaRef = Ref; } }";
    ID3DXEffect* fx = nullptr;
    ASSERT_EQ(D3DXCreateEffect(device, text, static_cast<UINT>(std::strlen(text)), &fx, nullptr), D3D_OK);
    // The cases expect -1.0 to become -1, stored as 0xFFFFFFFF, and -1e30 to clamp to the lowest
    // signed value, 0x80000000. Large positive values such as 1e30 and 5e9 become 0xFFFFFFFF,
    // 300.7 truncates to 300, and NaN gives 0.
    const struct {
        float value;
        DWORD state;
    } cases[] = {
        {300.7f, 300u},        {-1.0f, 0xFFFFFFFFu}, {1e30f, 0xFFFFFFFFu},
        {-1e30f, 0x80000000u}, {5e9f, 0xFFFFFFFFu},  {std::nanf(""), 0u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        ASSERT_EQ(fx->SetFloat("Ref", c.value), D3D_OK);
        UINT passes = 0;
        ASSERT_EQ(fx->Begin(&passes, D3DXFX_DONOTSAVESTATE), D3D_OK);
        ASSERT_EQ(fx->Pass(0), D3D_OK);
        // Starts at a value no case expects, so a state the pass never wrote would show.
        DWORD state = 12345;
        device->GetRenderState(D3DRS_ALPHAREF, &state);
        EXPECT_EQ(state, c.state);
        ASSERT_EQ(fx->End(), D3D_OK);
    }
    fx->Release();
}

TEST_F(D3DXTest, BrokenEffectsReportTheirLineAndReason)
{
    // Each message names the line where parsing stopped and why; state names come out upper-case
    // whatever spelling the text used.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"texture T;\ntechnique A { pass { Bogus = 1; } }", "line 2: unknown state 'Bogus'"},
        {"technique A {\n pass {\n  SrcBlend = Sideways;\n } }",
         "line 3: unknown value 'Sideways' for state 'SRCBLEND'"},
        {"float F = 1;\ntechnique A { pass { Texture[0] = F; } }",
         "line 2: parameter 'F' has the wrong type for state 'TEXTURE'"},
        {"technique A { pass { ColorOp[9] = Modulate; } }", "line 1: a stage from 0 to 7 expected, found '9'"},
        {"technique A { pass { ZEnable = True } }", "line 1: ';' expected after the state's value, found '}'"},
        {"texture T;\ntexture T;", "line 2: parameter 'T' declared twice"},
        {"technique A { pass {", "line 1: a state name expected, found 'end of file'"},
        {"shader { }", "line 1: unknown parameter type 'shader'"},
        {"technique A { pass { AlphaRef = <Nothing>; } }", "line 1: unknown parameter 'Nothing'"},
        {"\x01", "line 1: unexpected character '\x01'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A non-null sentinel again: a failed parse must null it while filling the error buffer.
        ID3DXEffect* fx = reinterpret_cast<ID3DXEffect*>(1);
        ID3DXBuffer* errors = nullptr;
        EXPECT_EQ(D3DXCreateEffect(device, c.text, static_cast<UINT>(std::strlen(c.text)), &fx, &errors),
                  D3DXERR_INVALIDDATA);
        EXPECT_EQ(fx, nullptr);
        ASSERT_NE(errors, nullptr);
        EXPECT_STREQ(static_cast<const char*>(errors->GetBufferPointer()), c.message);
        errors->Release();
    }
}

} // namespace

namespace {

TEST_F(D3DXTest, SurfaceSavedAsBitmapHasBottomUpPaddedRowsOfItsRectangle)
{
    IDirect3DSurface8* surface = nullptr;
    ASSERT_EQ(device->CreateImageSurface(4, 3, D3DFMT_A8R8G8B8, &surface), D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(surface->LockRect(&locked, nullptr, 0), D3D_OK);
    // Texel (x, y) is opaque, with red x * 0x10, green y * 0x10 and blue 1; for example (3, 2) is
    // 0xFF302001.
    for (unsigned y = 0; y < 3; ++y)
        for (unsigned x = 0; x < 4; ++x)
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch)[x] =
                0xFF000000u | (x * 0x10u) << 16 | (y * 0x10u) << 8 | 0x01u;
    surface->UnlockRect();

    const std::string path = test::TempPath("surface.bmp");
    const RECT rect = {1, 1, 4, 3}; // 3 x 2: rows of 9 bytes padded to 12
    ASSERT_EQ(D3DXSaveSurfaceToFileA(path.c_str(), D3DXIFF_BMP, surface, nullptr, &rect), D3D_OK);
    const std::string bytes = test::ReadFile(path);
    // The 14-byte file header and 40-byte info header make 54 bytes, followed by two rows of 12
    // bytes.
    ASSERT_EQ(bytes.size(), 54u + 24u);
    auto u32 = [&](size_t at) {
        return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) |
               static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 8 |
               static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 16 |
               static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3])) << 24;
    };
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_EQ(u32(2), 78u);  // file size
    EXPECT_EQ(u32(10), 54u); // pixels start
    EXPECT_EQ(u32(18), 3u);
    EXPECT_EQ(u32(22), 2u); // positive: the last row first
    // 24 bits per pixel, so the surface's alpha is not written.
    EXPECT_EQ(static_cast<uint8_t>(bytes[28]), 24u);
    // The first row in the file is the rectangle's bottom row (y 2), blue green red.
    const unsigned char expected[] = {0x01, 0x20, 0x10, 0x01, 0x20, 0x20, 0x01, 0x20, 0x30, 0, 0, 0,
                                      0x01, 0x10, 0x10, 0x01, 0x10, 0x20, 0x01, 0x10, 0x30, 0, 0, 0};
    // Each texel is stored blue, green, red; the rows carry x 1 to 3 (red 0x10 to 0x30), with
    // green 0x20 for y 2 first and 0x10 for y 1 second, each row ending in three zero bytes of
    // padding.
    EXPECT_EQ(bytes.substr(54), std::string(reinterpret_cast<const char*>(expected), sizeof(expected)));

    // The right edge 5 lies beyond the surface's width of 4, so this save is refused.
    const RECT outside = {0, 0, 5, 3};
    EXPECT_EQ(D3DXSaveSurfaceToFileA(path.c_str(), D3DXIFF_BMP, surface, nullptr, &outside), D3DERR_INVALIDCALL);
    // Saving a surface as DDS is refused, even with no rectangle given.
    EXPECT_EQ(D3DXSaveSurfaceToFileA(path.c_str(), D3DXIFF_DDS, surface, nullptr, nullptr), D3DERR_INVALIDCALL);
    surface->Release();
    std::remove(path.c_str());
}

} // namespace
