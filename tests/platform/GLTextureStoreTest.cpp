// Where the OpenGL device keeps a managed texture's pixels: once drawn, GL
// alone holds them; left undrawn, they are packed; either way a lock gives
// back the very bytes written, on any thread, and after the device is gone.
// GL is given the first level alone until something samples the others.
#include "support/DeviceWindowFixture.h"

#include "platform/d3d8/D3D8.h"
#include "platform/d3d8/D3DX8.h"
#include "platform/d3d8/detail/UndrawnTextures.h"
#include "platform/host/Platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

namespace {

const int kWidth = 64;
const int kHeight = 48;

using test::kTexturedFvf;
using test::TexturedVertex;

// A level's bytes, row after row without padding.
typedef std::vector<uint8_t> Bytes;

class GLTextureStoreTest : public test::DeviceWindowTest<> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(OpenWindow(plat::WindowBackend::Sdl, plat::RenderBackend::OpenGL,
                                           "GLTextureStoreTest", WS_OVERLAPPEDWINDOW | WS_VISIBLE, kWidth,
                                           kHeight));
        D3DPRESENT_PARAMETERS pp = Windowed();
        ASSERT_NO_FATAL_FAILURE(CreateDevice(pp));
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    }

    // A managed A8R8G8B8 texture of side x side with a full chain, level 0
    // from texel(x, y) and each lower level from lower(level, x, y).
    IDirect3DTexture8* Make(unsigned side, const std::function<uint32_t(unsigned, unsigned)>& texel,
                            const std::function<uint32_t(unsigned, unsigned, unsigned)>& lower)
    {
        IDirect3DTexture8* t = nullptr;
        EXPECT_EQ(device->CreateTexture(side, side, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t), D3D_OK);
        for (DWORD level = 0; t && level < t->GetLevelCount(); ++level) {
            const unsigned s = std::max(side >> level, 1u);
            D3DLOCKED_RECT locked;
            EXPECT_EQ(t->LockRect(level, &locked, nullptr, 0), D3D_OK);
            for (unsigned y = 0; y < s; ++y)
                for (unsigned x = 0; x < s; ++x) {
                    const uint32_t c = level == 0 ? texel(x, y) : lower(level, x, y);
                    std::memcpy(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch + 4 * x, &c, 4);
                }
            t->UnlockRect(level);
        }
        return t;
    }

    static std::vector<Bytes> Read(IDirect3DTexture8* t)
    {
        std::vector<Bytes> levels;
        for (DWORD level = 0; level < t->GetLevelCount(); ++level) {
            D3DSURFACE_DESC desc;
            t->GetLevelDesc(level, &desc);
            D3DLOCKED_RECT locked;
            EXPECT_EQ(t->LockRect(level, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
            Bytes bytes(static_cast<size_t>(desc.Width) * desc.Height * 4);
            for (UINT y = 0; y < desc.Height; ++y)
                std::memcpy(&bytes[y * desc.Width * 4], static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch,
                            desc.Width * 4);
            t->UnlockRect(level);
            levels.push_back(bytes);
        }
        return levels;
    }

    // One frame drawing the texture (if any) into a size x size square at
    // the top-left corner, point-sampled, with the given mip filter.
    void Frame(IDirect3DTexture8* t, float size, DWORD mipFilter = D3DTEXF_NONE)
    {
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        if (t) {
            const float a = -0.5f, b = size - 0.5f;
            const TexturedVertex quad[4] = {{a, a, 0, 1, 0xFFFFFFFF, 0, 0},
                                            {b, a, 0, 1, 0xFFFFFFFF, 1, 0},
                                            {a, b, 0, 1, 0xFFFFFFFF, 0, 1},
                                            {b, b, 0, 1, 0xFFFFFFFF, 1, 1}};
            device->SetTexture(0, t);
            device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
            device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
            device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
            device->SetTextureStageState(0, D3DTSS_MIPFILTER, mipFilter);
            device->SetVertexShader(kTexturedFvf);
            ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TexturedVertex)), D3D_OK);
            device->SetTexture(0, nullptr);
        }
        ASSERT_EQ(device->EndScene(), D3D_OK);
        ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    }

    static size_t Ours(IDirect3DTexture8* t)
    {
        size_t system = 0, driver = 0;
        plat::GetTextureMemory(t, system, driver);
        return system;
    }
    static size_t Drivers(IDirect3DTexture8* t)
    {
        size_t system = 0, driver = 0;
        plat::GetTextureMemory(t, system, driver);
        return driver;
    }
};

// Noise that packs badly, so that what comes back is surely what went in.
uint32_t Noise(unsigned x, unsigned y)
{
    uint32_t h = x * 73856093u ^ y * 19349663u;
    h ^= h >> 13;
    return h * 2654435761u;
}

// Lower levels that are no halvings of the level above.
uint32_t OwnLevel(unsigned level, unsigned x, unsigned y)
{
    return Noise(x, y + level);
}

TEST_F(GLTextureStoreTest, DrawnTextureIsHeldByGLAloneAndLocksReadTheSameBytesOnAnyThread)
{
    // Levels that are not halvings of the first: GL is given them all.
    IDirect3DTexture8* t = Make(32, Noise, OwnLevel);
    ASSERT_NE(t, nullptr);
    const std::vector<Bytes> written = Read(t);
    const size_t whole = Ours(t);
    // Our copy goes at the present of the frame that gave GL the pixels.
    Frame(t, 32);
    EXPECT_EQ(Ours(t), 0u);
    EXPECT_EQ(Drivers(t), whole);

    EXPECT_EQ(Read(t), written);
    EXPECT_EQ(Ours(t), 0u) << "a lock that only read leaves the pixels to GL";
    std::vector<Bytes> elsewhere;
    std::thread([&] { elsewhere = Read(t); }).join();
    EXPECT_EQ(elsewhere, written);
    t->Release();
}

TEST_F(GLTextureStoreTest, UndrawnTextureIsPackedAndUnpacksItsLevelsByteForByte)
{
    const auto checker = [](unsigned x, unsigned y) { return (x + y) % 2 ? 0xFFFFFFFFu : 0xFF000000u; };
    const auto gray = [](unsigned, unsigned, unsigned) { return 0xFF808080u; };
    struct Case {
        const char* name;
        std::function<uint32_t(unsigned, unsigned, unsigned)> lower;
    } cases[] = {{"lower levels halvings of the first", gray},
                 {"lower levels of their own",
                  [](unsigned level, unsigned x, unsigned y) { return Noise(x, level); }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IDirect3DTexture8* t = Make(64, checker, c.lower);
        ASSERT_NE(t, nullptr);
        const std::vector<Bytes> written = Read(t);
        const size_t whole = Ours(t);
        // Unchanged over a whole frame, then packed.
        Frame(nullptr, 0);
        Frame(nullptr, 0);
        EXPECT_LT(Ours(t), whole / 4);
        EXPECT_EQ(Drivers(t), 0u);
        EXPECT_EQ(Read(t), written);
        std::vector<Bytes> elsewhere;
        std::thread([&] { elsewhere = Read(t); }).join();
        EXPECT_EQ(elsewhere, written);
        EXPECT_LT(Ours(t), whole / 4) << "a lock that only read leaves the texture packed";
        t->Release();
    }
}

TEST_F(GLTextureStoreTest, SamplingTheLowerLevelsGivesGLTheirHalvings)
{
    // A one-texel checker: point-sampled at half size, level 1 shows flat grey.
    const auto checker = [](unsigned x, unsigned y) { return (x + y) % 2 ? 0xFFFFFFFFu : 0xFF000000u; };
    IDirect3DTexture8* t = Make(32, checker, [](unsigned, unsigned, unsigned) { return 0xFF808080u; });
    ASSERT_NE(t, nullptr);
    for (bool packedFirst : {false, true}) {
        SCOPED_TRACE(packedFirst ? "from the packed texture" : "from the plain texture");
        if (packedFirst) {
            t->Release();
            t = Make(32, checker, [](unsigned, unsigned, unsigned) { return 0xFF808080u; });
            Frame(nullptr, 0);
            Frame(nullptr, 0);
        }
        Frame(t, 32);
        const size_t first = Drivers(t);
        EXPECT_EQ(first, 32u * 32 * 4) << "GL holds the first level alone";
        Frame(t, 16, D3DTEXF_POINT);
        const std::vector<D3DCOLOR> screen = test::ReadFrontBuffer(device, kWidth, kHeight);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                ASSERT_EQ(screen[y * kWidth + x], 0xFF808080u) << x << "," << y;
        EXPECT_GT(Drivers(t), first);
    }
    t->Release();
}

TEST_F(GLTextureStoreTest, DeviceLeftToItsCallerSettlesTexturesOnlyWhenTheCallerAsks)
{
    // The game presents under a lock its loading thread takes for every
    // texture: the packing comes after, out of the lock.
    plat::LeaveSettlingToCaller(device);
    const auto checker = [](unsigned x, unsigned y) { return (x + y) % 2 ? 0xFFFFFFFFu : 0xFF000000u; };
    IDirect3DTexture8* undrawn = Make(64, checker, [](unsigned, unsigned, unsigned) { return 0xFF808080u; });
    IDirect3DTexture8* drawn = Make(32, Noise, OwnLevel);
    ASSERT_NE(undrawn, nullptr);
    ASSERT_NE(drawn, nullptr);
    const std::vector<Bytes> written = Read(undrawn);
    const size_t whole = Ours(undrawn), drawnWhole = Ours(drawn);
    Frame(drawn, 32);
    Frame(nullptr, 0);
    Frame(nullptr, 0);
    EXPECT_EQ(Ours(undrawn), whole) << "presents alone pack nothing";
    EXPECT_EQ(Ours(drawn), drawnWhole) << "presents alone keep our copy";

    plat::SettleDevice(device);
    EXPECT_EQ(Ours(drawn), 0u);
    plat::SettleDevice(device);
    EXPECT_LT(Ours(undrawn), whole / 4);
    EXPECT_EQ(Read(undrawn), written);
    undrawn->Release();
    drawn->Release();
}

TEST_F(GLTextureStoreTest, UndrawnTexturesWaitUnpackedWithinABoundHoweverOftenTheCallerSettles)
{
    // A start from the texture cache makes its pictures far faster than
    // frames settle them; what waits unpacked must not grow with them.
    plat::LeaveSettlingToCaller(device);
    const unsigned side = 256;
    const auto checker = [](unsigned x, unsigned y) { return (x / 8 + y / 8) % 2 ? 0xFFFFFFFFu : 0xFF204060u; };
    const auto gray = [](unsigned, unsigned, unsigned) { return 0xFF808080u; };
    // Between two settles more is made than a present packs by itself.
    struct Case {
        const char* name;
        size_t settleEvery; // textures; 0: never
        size_t bound;
    } cases[] = {{"the caller never settles", 0, plat::d3d::UndrawnTextures::kWhenMaking},
                 {"the caller settles now and then", 64, plat::d3d::UndrawnTextures::kAfterPresent}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<IDirect3DTexture8*> made;
        size_t most = 0, texture = 0;
        while (made.size() * texture < 3 * plat::d3d::UndrawnTextures::kWhenMaking) {
            IDirect3DTexture8* t = Make(side, checker, gray);
            ASSERT_NE(t, nullptr);
            made.push_back(t);
            texture = std::max(texture, Ours(t));
            // Presents come, now and then, and settle only when asked.
            if (made.size() % 16 == 0)
                Frame(nullptr, 0);
            if (c.settleEvery && made.size() % c.settleEvery == 0)
                plat::SettleDevice(device);
            size_t unpacked = 0;
            for (IDirect3DTexture8* m : made)
                unpacked += Ours(m) == texture ? texture : 0;
            most = std::max(most, unpacked);
        }
        EXPECT_LE(most, c.bound + std::max<size_t>(c.settleEvery, 1) * texture);
        // The oldest were packed and give back what was written.
        const std::vector<Bytes> written = Read(made.back());
        EXPECT_LT(Ours(made.front()), texture / 4);
        EXPECT_EQ(Read(made.front()), written);
        std::vector<Bytes> elsewhere;
        std::thread([&] { elsewhere = Read(made.front()); }).join();
        EXPECT_EQ(elsewhere, written);
        // One drawn now is drawn from its packed pixels.
        Frame(made.front(), 32);
        EXPECT_EQ(test::ReadFrontBuffer(device, kWidth, kHeight)[0], 0xFF204060u);
        for (IDirect3DTexture8* t : made)
            t->Release();
    }
}

TEST_F(GLTextureStoreTest, WriteAfterTheCopyWentIsDrawnAndTheTextureOutlivesItsDevice)
{
    IDirect3DTexture8* t = Make(
        4, [](unsigned, unsigned) { return 0xFF0000FFu; }, OwnLevel);
    ASSERT_NE(t, nullptr);
    Frame(t, 4);
    ASSERT_EQ(Ours(t), 0u);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(t->LockRect(0, &locked, nullptr, 0), D3D_OK);
    const uint32_t red = 0xFFFF0000u;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            std::memcpy(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch + 4 * x, &red, 4);
    ASSERT_EQ(t->UnlockRect(0), D3D_OK);
    Frame(t, 4);
    EXPECT_EQ(test::ReadFrontBuffer(device, kWidth, kHeight)[0], red);
    ASSERT_EQ(Ours(t), 0u);
    const std::vector<Bytes> drawn = Read(t);

    // The device goes first: the texture takes its pixels back.
    device->Release();
    device = nullptr;
    EXPECT_EQ(Read(t), drawn);
    t->Release();
}

} // namespace
