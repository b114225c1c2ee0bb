// The two ways the OpenGL device presents, on a real context (SDL's
// offscreen driver): straight into the window's framebuffer, and through a
// framebuffer object when the back buffer differs from the window (another
// size, a copying swap). Each case runs the same checks: the last presented
// frame can be read, also once the next frame is being drawn; the depth
// buffer keeps its cleared value until something writes depth; resets, also
// the one after a loss, keep the path, the pictures and the reads.
#include "support/DeviceWindowFixture.h"

#include "platform/d3d8/D3D8.h"
#include "platform/host/Platform.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

const int kWindowWidth = 64;
const int kWindowHeight = 48;

struct PathCase {
    const char* name;
    UINT width, height; // of the back buffer
    D3DSWAPEFFECT swap;
    bool direct; // the device is to draw into the window
};

void PrintTo(const PathCase& c, std::ostream* os)
{
    *os << c.name;
}

class GLPresentTest : public test::DeviceWindowTest<::testing::TestWithParam<PathCase>> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(OpenWindow(plat::WindowBackend::Sdl, plat::RenderBackend::OpenGL, "GLPresentTest",
                                           WS_OVERLAPPEDWINDOW | WS_VISIBLE, kWindowWidth, kWindowHeight));
        const PathCase& c = GetParam();
        const D3DFORMAT depth = WindowDepth();
        ASSERT_NE(depth, D3DFMT_UNKNOWN) << "the window offers none of the depth formats";
        params = Windowed(depth);
        params.BackBufferWidth = c.width;
        params.BackBufferHeight = c.height;
        params.SwapEffect = c.swap;
        ASSERT_NO_FATAL_FAILURE(CreateDevice(params));
        width = params.BackBufferWidth;
        height = params.BackBufferHeight;
        ASSERT_EQ(plat::DrawsIntoWindow(device), c.direct);
        SetStates();
    }

    // The depth format the window carries: the first with which a device of
    // the window's size draws into it.
    D3DFORMAT WindowDepth()
    {
        for (D3DFORMAT depth : {D3DFMT_D32, D3DFMT_D24S8, D3DFMT_D16}) {
            D3DPRESENT_PARAMETERS pp = Windowed(depth);
            IDirect3DDevice8* d = nullptr;
            if (d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &d) !=
                D3D_OK)
                continue;
            const bool direct = plat::DrawsIntoWindow(d);
            d->Release();
            if (direct)
                return depth;
        }
        return D3DFMT_UNKNOWN;
    }

    // 2D drawing: no depth test, so that the direct path keeps drawing into
    // the window (tests of depth turn it on).
    void SetStates()
    {
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->SetVertexShader(test::kScreenFvf);
    }

    // A rectangle of screen pixels [x0, x1) x [y0, y1) at depth z.
    void Quad(float x0, float y0, float x1, float y1, float z, D3DCOLOR color)
    {
        const test::ScreenVertex v[4] = {{x0 - 0.5f, y0 - 0.5f, z, 1, color},
                                         {x1 - 0.5f, y0 - 0.5f, z, 1, color},
                                         {x0 - 0.5f, y1 - 0.5f, z, 1, color},
                                         {x1 - 0.5f, y1 - 0.5f, z, 1, color}};
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(test::ScreenVertex)), D3D_OK);
    }

    // A frame: clear, draw, present.
    void Frame(D3DCOLOR background, float z, const std::function<void()>& draw,
               DWORD clear = D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER)
    {
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        ASSERT_EQ(device->Clear(0, nullptr, clear, background, z, 0), D3D_OK);
        draw();
        ASSERT_EQ(device->EndScene(), D3D_OK);
        ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    }

    // The last presented frame, row by row from the top, as ARGB words.
    std::vector<D3DCOLOR> Screen() { return test::ReadFrontBuffer(device, width, height); }

    // The screen is background with color in [x0, x1) x [y0, y1).
    ::testing::AssertionResult Shows(const std::vector<D3DCOLOR>& screen, D3DCOLOR background, UINT x0, UINT y0,
                                     UINT x1, UINT y1, D3DCOLOR color) const
    {
        if (screen.size() != static_cast<size_t>(width) * height)
            return ::testing::AssertionFailure() << "no picture";
        for (UINT y = 0; y < height; ++y)
            for (UINT x = 0; x < width; ++x) {
                const bool inside = x >= x0 && x < x1 && y >= y0 && y < y1;
                const D3DCOLOR expected = inside ? color : background;
                if (screen[y * width + x] != expected) {
                    char text[80];
                    std::snprintf(text, sizeof(text), "pixel %u, %u is 0x%08X, not 0x%08X", x, y,
                                  screen[y * width + x], expected);
                    return ::testing::AssertionFailure() << text;
                }
            }
        return ::testing::AssertionSuccess();
    }

    D3DPRESENT_PARAMETERS params = {};
    UINT width = 0, height = 0;
};

TEST_P(GLPresentTest, ScreenshotReadsTheLastPresentedFrame)
{
    Frame(0xFF800000, 1.0f, [&] { Quad(4, 4, 20, 12, 0.5f, 0xFF00FF00); });
    EXPECT_TRUE(Shows(Screen(), 0xFF800000, 4, 4, 20, 12, 0xFF00FF00)) << "right after the present";
    Frame(0xFF000080, 1.0f, [&] { Quad(10, 2, 12, 20, 0.5f, 0xFFFFFF00); });
    // The next frame is being drawn: the read still gives the presented one.
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0), D3D_OK);
    Quad(0, 0, 8, 8, 0.5f, 0xFF0000FF);
    EXPECT_TRUE(Shows(Screen(), 0xFF000080, 10, 2, 12, 20, 0xFFFFFF00)) << "while the next frame is drawn";
    ASSERT_EQ(device->EndScene(), D3D_OK);
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_TRUE(Shows(Screen(), 0xFFFFFFFF, 0, 0, 8, 8, 0xFF0000FF)) << "that frame presented";
    EXPECT_EQ(plat::DrawsIntoWindow(device), GetParam().direct) << "frames without depth keep their path";
}

// The window has no depth buffer: one is made when a draw first tests depth,
// or a clear covers part of it, holding the value cleared to, and the
// colour drawn so far moves along. A test that always passes and writes
// nothing needs none. A reset starts without one again.
TEST_P(GLPresentTest, DepthIsMadeWhenFirstNeededWithWhatWasDrawnAndCleared)
{
    const D3DCOLOR black = 0xFF000000, red = 0xFFFF0000, green = 0xFF00FF00, blue = 0xFF0000FF;
    const bool direct = GetParam().direct;
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, black, 0.5f, 0), D3D_OK);
    Quad(0, 0, 8, 8, 0.9f, red);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    Quad(0, 8, 8, 16, 0.9f, red);
    EXPECT_EQ(plat::DrawsIntoWindow(device), direct) << "a test that always passes";
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    Quad(8, 0, 16, 8, 0.75f, green); // behind the cleared 0.5
    Quad(16, 0, 24, 8, 0.25f, blue);
    Quad(16, 0, 24, 8, 0.3f, green); // behind what the blue one wrote
    EXPECT_FALSE(plat::DrawsIntoWindow(device));
    ASSERT_EQ(device->EndScene(), D3D_OK);
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    std::vector<D3DCOLOR> screen = Screen();
    ASSERT_EQ(screen.size(), static_cast<size_t>(width) * height);
    auto at = [&](UINT x, UINT y) { return screen[y * width + x]; };
    EXPECT_EQ(at(3, 3), red) << "drawn before the depth buffer was made";
    EXPECT_EQ(at(3, 12), red);
    EXPECT_EQ(at(12, 3), black) << "behind the value cleared before the depth buffer was made";
    EXPECT_EQ(at(20, 3), blue);
    EXPECT_EQ(at(30, 3), black);

    D3DPRESENT_PARAMETERS pp = params;
    ASSERT_EQ(device->Reset(&pp), D3D_OK);
    EXPECT_EQ(plat::DrawsIntoWindow(device), direct);
    SetStates();
    // A clear of part of the depth buffer needs it at once.
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, black, 1.0f, 0), D3D_OK);
    Quad(0, 0, 4, 4, 0.5f, blue);
    const D3DRECT part = {0, 0, 16, 16};
    ASSERT_EQ(device->Clear(1, &part, D3DCLEAR_ZBUFFER, 0, 0.2f, 0), D3D_OK);
    EXPECT_FALSE(plat::DrawsIntoWindow(device));
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
    Quad(8, 8, 24, 24, 0.5f, green);
    ASSERT_EQ(device->EndScene(), D3D_OK);
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    screen = Screen();
    ASSERT_EQ(screen.size(), static_cast<size_t>(width) * height);
    EXPECT_EQ(at(1, 1), blue);
    EXPECT_EQ(at(10, 10), black) << "behind the part cleared to 0.2";
    EXPECT_EQ(at(20, 20), green) << "in front of the rest, cleared to 1";
}

// Clears of the depth buffer to the value it holds are skipped; one after
// a draw that wrote depth is not.
TEST_P(GLPresentTest, DepthKeepsItsClearedValueUntilSomethingWritesDepth)
{
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    const D3DCOLOR black = 0xFF000000, red = 0xFFFF0000, green = 0xFF00FF00;
    // Behind the cleared 0.5: hidden, frame after frame.
    for (int frame = 0; frame < 2; ++frame) {
        Frame(black, 0.5f, [&] { Quad(0, 0, 32, 24, 0.75f, red); });
        EXPECT_TRUE(Shows(Screen(), black, 0, 0, 0, 0, 0)) << "frame " << frame;
    }
    // In front: drawn, and it writes 0.25 where it lies.
    Frame(black, 0.5f, [&] { Quad(0, 0, 16, 16, 0.25f, green); });
    EXPECT_TRUE(Shows(Screen(), black, 0, 0, 16, 16, green));
    // The clear to 0.5 must undo that write: 0.4 is drawn everywhere.
    Frame(black, 0.5f, [&] { Quad(0, 0, static_cast<float>(width), static_cast<float>(height), 0.4f, red); });
    EXPECT_TRUE(Shows(Screen(), black, 0, 0, width, height, red));
    // Another value is cleared to; colour alone leaves depth as it is.
    Frame(black, 0.3f, [&] { Quad(0, 0, 16, 16, 0.4f, red); });
    EXPECT_TRUE(Shows(Screen(), black, 0, 0, 0, 0, 0));
    Frame(
        black, 1.0f, [&] { Quad(0, 0, 16, 16, 0.35f, green); }, D3DCLEAR_TARGET);
    EXPECT_TRUE(Shows(Screen(), black, 0, 0, 0, 0, 0)) << "0.35 is behind the 0.3 left by the clear before";
}

// A reset with the same parameters keeps the path; one refused because a
// default-pool buffer is alive (as after a loss) leaves the device drawing.
TEST_P(GLPresentTest, ResetKeepsThePathAndThePictures)
{
    IDirect3DVertexBuffer8* held = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(64, D3DUSAGE_DYNAMIC, 0, D3DPOOL_DEFAULT, &held), D3D_OK);
    D3DPRESENT_PARAMETERS pp = params;
    EXPECT_EQ(device->Reset(&pp), D3DERR_INVALIDCALL);
    held->Release();
    pp = params;
    ASSERT_EQ(device->Reset(&pp), D3D_OK);
    EXPECT_EQ(plat::DrawsIntoWindow(device), GetParam().direct);
    SetStates();
    Frame(0xFF204060, 1.0f, [&] { Quad(30, 20, 34, 40, 0.5f, 0xFFFFFFFF); });
    EXPECT_TRUE(Shows(Screen(), 0xFF204060, 30, 20, 34, 40, 0xFFFFFFFF));
}

// What a lost device goes through: its default-pool buffers go (the reset
// is refused while one is held), the reset succeeds and new ones are made,
// while managed textures and index buffers live on. Afterwards frames draw
// from old and new resources, and the last presented frame is read as
// before the loss: right after its present, and after frames nobody read.
TEST_P(GLPresentTest, AfterALossAndResetFramesDrawPresentAndReadAsBefore)
{
    const D3DCOLOR background = 0xFF202020, cyan = 0xFF00FFFF;
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            std::memcpy(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch + 4 * x, &cyan, 4);
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    IDirect3DIndexBuffer8* indices = nullptr;
    ASSERT_EQ(device->CreateIndexBuffer(6 * 2, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices),
              D3D_OK);
    BYTE* data = nullptr;
    ASSERT_EQ(indices->Lock(0, 0, &data, 0), D3D_OK);
    const uint16_t quad[6] = {0, 1, 2, 2, 1, 3};
    std::memcpy(data, quad, sizeof(quad));
    ASSERT_EQ(indices->Unlock(), D3D_OK);

    IDirect3DVertexBuffer8* vertices = nullptr;
    auto makeVertices = [&] {
        ASSERT_EQ(device->CreateVertexBuffer(4 * sizeof(test::TexturedVertex),
                                             D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, test::kTexturedFvf,
                                             D3DPOOL_DEFAULT, &vertices),
                  D3D_OK);
    };
    // The texture over [x0, x1) x [y0, y1), from the buffers.
    auto sprite = [&](float x0, float y0, float x1, float y1) {
        BYTE* v = nullptr;
        ASSERT_EQ(vertices->Lock(0, 0, &v, D3DLOCK_DISCARD), D3D_OK);
        const test::TexturedVertex corners[4] = {{x0 - 0.5f, y0 - 0.5f, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                                                 {x1 - 0.5f, y0 - 0.5f, 0.5f, 1, 0xFFFFFFFF, 1, 0},
                                                 {x0 - 0.5f, y1 - 0.5f, 0.5f, 1, 0xFFFFFFFF, 0, 1},
                                                 {x1 - 0.5f, y1 - 0.5f, 0.5f, 1, 0xFFFFFFFF, 1, 1}};
        std::memcpy(v, corners, sizeof(corners));
        ASSERT_EQ(vertices->Unlock(), D3D_OK);
        device->SetTexture(0, texture);
        device->SetVertexShader(test::kTexturedFvf);
        device->SetStreamSource(0, vertices, sizeof(test::TexturedVertex));
        device->SetIndices(indices, 0);
        ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2), D3D_OK);
    };

    makeVertices();
    Frame(background, 1.0f, [&] { sprite(2, 2, 10, 10); });
    EXPECT_TRUE(Shows(Screen(), background, 2, 2, 10, 10, cyan)) << "before the loss";

    // The loss: the buffer is still held, so the reset is refused.
    D3DPRESENT_PARAMETERS pp = params;
    EXPECT_EQ(device->Reset(&pp), D3DERR_INVALIDCALL);
    vertices->Release();
    vertices = nullptr;
    pp = params;
    ASSERT_EQ(device->Reset(&pp), D3D_OK);
    EXPECT_EQ(plat::DrawsIntoWindow(device), GetParam().direct);

    SetStates();
    makeVertices();
    Frame(background, 1.0f, [&] { sprite(20, 10, 30, 22); });
    EXPECT_TRUE(Shows(Screen(), background, 20, 10, 30, 22, cyan)) << "the first frame after the reset";
    for (int frame = 0; frame < 4; ++frame)
        Frame(background, 1.0f, [&] { sprite(static_cast<float>(frame), 0, 16, 16); });
    EXPECT_TRUE(Shows(Screen(), background, 3, 0, 16, 16, cyan)) << "the last of frames nobody read";

    device->SetTexture(0, nullptr);
    device->SetStreamSource(0, nullptr, 0);
    device->SetIndices(nullptr, 0);
    vertices->Release();
    indices->Release();
    texture->Release();
}

const PathCase kPaths[] = {
    {"IntoTheWindow", kWindowWidth, kWindowHeight, D3DSWAPEFFECT_DISCARD, true},
    {"ThroughATargetOfAnotherSize", 32, 24, D3DSWAPEFFECT_DISCARD, false},
    {"ThroughATargetForACopyingSwap", kWindowWidth, kWindowHeight, D3DSWAPEFFECT_COPY, false},
};

INSTANTIATE_TEST_SUITE_P(Paths, GLPresentTest, ::testing::ValuesIn(kPaths),
                         [](const ::testing::TestParamInfo<PathCase>& info) {
                             return std::string(info.param.name);
                         });

class GLWindowSizeTest : public GLPresentTest {};

// The path follows the window: resized away from the back buffer's size the
// device presents through a target (scaled into the window), and resized
// back it draws into the window again. Headless, the device's surface
// follows the window to sizes other than its first.
TEST_P(GLWindowSizeTest, PathFollowsTheWindowsSize)
{
    Frame(0xFF102030, 1.0f, [&] { Quad(1, 1, 5, 5, 0.5f, 0xFFFF00FF); });
    ASSERT_TRUE(SetWindowPos(window, nullptr, 0, 0, 200, 150, SWP_NOMOVE | SWP_NOZORDER));
    Frame(0xFF102030, 1.0f, [&] { Quad(60, 40, 64, 48, 0.5f, 0xFFFF00FF); });
    EXPECT_TRUE(Shows(Screen(), 0xFF102030, 60, 40, 64, 48, 0xFFFF00FF))
        << "the frame presented as the window grew";
    Frame(0xFF102030, 1.0f, [&] { Quad(0, 0, 64, 1, 0.5f, 0xFFFF00FF); });
    EXPECT_FALSE(plat::DrawsIntoWindow(device));
    EXPECT_TRUE(Shows(Screen(), 0xFF102030, 0, 0, 64, 1, 0xFFFF00FF));

    // A back buffer of the new size draws into the larger window.
    D3DPRESENT_PARAMETERS pp = params;
    pp.BackBufferWidth = 200;
    pp.BackBufferHeight = 150;
    ASSERT_EQ(device->Reset(&pp), D3D_OK);
    EXPECT_TRUE(plat::DrawsIntoWindow(device));
    width = 200;
    height = 150;
    SetStates();
    Frame(0xFF102030, 1.0f, [&] { Quad(190, 140, 200, 150, 0.5f, 0xFFFFFFFF); });
    EXPECT_TRUE(Shows(Screen(), 0xFF102030, 190, 140, 200, 150, 0xFFFFFFFF)) << "the far corner of the window";

    // Back to the first size without a reset: through a target again.
    ASSERT_TRUE(SetWindowPos(window, nullptr, 0, 0, kWindowWidth, kWindowHeight, SWP_NOMOVE | SWP_NOZORDER));
    Frame(0xFF102030, 1.0f, [&] {});
    Frame(0xFF102030, 1.0f, [&] { Quad(100, 100, 150, 120, 0.5f, 0xFF00FFFF); });
    EXPECT_FALSE(plat::DrawsIntoWindow(device));
    EXPECT_TRUE(Shows(Screen(), 0xFF102030, 100, 100, 150, 120, 0xFF00FFFF));
}

INSTANTIATE_TEST_SUITE_P(Paths, GLWindowSizeTest, ::testing::Values(kPaths[0]),
                         [](const ::testing::TestParamInfo<PathCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
