// The OpenGL backend of the drawing device on a real context (SDL's
// offscreen driver: EGL on Mesa's software renderer). The pixels are read
// back through the device's own front-buffer copy. A context that cannot be
// made fails these tests: they never pass without drawing.
#include "support/DeviceWindowFixture.h"
#include "support/SavedState.h"
#include "support/TestApplication.h"

#include "engine/core/EngineVars.h"
#include "engine/media/Render.h"
#include "engine/media/Viewport.h"

#include "platform/d3d8/D3D8.h"
#include "platform/host/Platform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <thread>
#include <vector>

namespace {

// Back-buffer size; SetUp asserts the device took it from the client area, and every read of the
// screen holds kWidth x kHeight pixels.
const int kWidth = 64;
const int kHeight = 48;

using test::kScreenFvf;
using test::kTexturedFvf;
using test::ScreenVertex;
using test::TexturedVertex;

// An untransformed position followed by a diffuse colour, the layout kWorldFvf declares; the
// device transforms it, unlike the pre-transformed screen vertices.
struct WorldVertex {
    float x, y, z;
    D3DCOLOR color;
};
const DWORD kWorldFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;

class GLDeviceTest : public test::DeviceWindowTest<> {
protected:
    void SetUp() override
    {
        // The client area is the back buffer: 64 x 48.
        ASSERT_NO_FATAL_FAILURE(OpenWindow(plat::WindowBackend::Sdl, plat::RenderBackend::OpenGL, "GLDeviceTest",
                                           WS_OVERLAPPEDWINDOW | WS_VISIBLE, kWidth, kHeight));
        // Windowed presentation with a D24S8 depth-stencil; CreateDevice fills in the back-buffer
        // size, checked against the window below.
        D3DPRESENT_PARAMETERS pp = Windowed(D3DFMT_D24S8);
        ASSERT_NO_FATAL_FAILURE(CreateDevice(pp));
        ASSERT_EQ(pp.BackBufferWidth, static_cast<UINT>(kWidth));
        ASSERT_EQ(pp.BackBufferHeight, static_cast<UINT>(kHeight));
        // With lighting off, vertex diffuse colours reach the pixels unchanged; the device starts
        // with it on, as the reset test confirms.
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    }

    // The presented image, row by row from the top, as ARGB words.
    std::vector<D3DCOLOR> Screen() { return test::ReadFrontBuffer(device, kWidth, kHeight); }

    // Draws one complete frame in the order the device requires: BeginScene, a clear of colour and
    // depth to 1.0, the caller's drawing, EndScene, Present, then a read of the presented image
    // into screen.
    void Frame(D3DCOLOR background, const std::function<void()>& draw)
    {
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, background, 1.0f, 0), D3D_OK);
        draw();
        ASSERT_EQ(device->EndScene(), D3D_OK);
        ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        screen = Screen();
        ASSERT_EQ(screen.size(), static_cast<size_t>(kWidth * kHeight));
    }

    // Row-major lookup, e.g. At(3, 2) is screen[2 * 64 + 3] = screen[131].
    D3DCOLOR At(int x, int y) const { return screen[static_cast<size_t>(y) * kWidth + x]; }

    std::vector<D3DCOLOR> screen;
};

::testing::AssertionResult Near(D3DCOLOR actual, D3DCOLOR expected)
{
    // Compares the four bytes separately and lets each differ by one, since blending rounds; e.g.
    // 0x3F against 0x40 passes, 0x3E against 0x40 fails.
    for (int shift = 0; shift < 32; shift += 8) {
        int a = (actual >> shift) & 0xFF, e = (expected >> shift) & 0xFF;
        if (a - e > 1 || e - a > 1)
            return ::testing::AssertionFailure() << std::hex << "0x" << actual << " is not near 0x" << expected;
    }
    return ::testing::AssertionSuccess();
}

TEST_F(GLDeviceTest, ClearFillsTheWholeBackBuffer)
{
    // Exact colour everywhere: a clear passes through no blending or filtering.
    Frame(0xFF336699, [] {});
    for (D3DCOLOR c : screen)
        ASSERT_EQ(c, 0xFF336699u);
}

// Screen vertices with the half-pixel offset the engine puts on sprite
// corners cover exactly the pixels from the first corner up to, not
// including, the second; the colour is blended with the background.
TEST_F(GLDeviceTest, BlendedScreenQuadLandsOnExactPixels)
{
    const D3DCOLOR half = 0x80FF0000;
    // Moving each corner back half a pixel puts the edges between pixel centres, so pixels 10 to
    // 19 across and 5 to 14 down are covered: ten by ten.
    const float x0 = 10 - 0.5f, y0 = 5 - 0.5f, x1 = 20 - 0.5f, y1 = 15 - 0.5f;
    // Clockwise on screen: drawn. The same triangle anticlockwise: culled.
    const ScreenVertex quad[6] = {{x0, y0, 0, 1, half}, {x1, y0, 0, 1, half}, {x0, y1, 0, 1, half},
                                  {x1, y0, 0, 1, half}, {x1, y1, 0, 1, half}, {x0, y1, 0, 1, half}};
    // Drawn with the default cull mode, which removes this winding; its white must not appear
    // anywhere, which the full-screen check below enforces.
    const ScreenVertex culled[3] = {{40, 5, 0, 1, 0xFFFFFFFF},
                                    {40, 20, 0, 1, 0xFFFFFFFF},
                                    {55, 5, 0, 1, 0xFFFFFFFF}};
    Frame(0xFF000080, [&] {
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device->SetVertexShader(kScreenFvf);
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, quad, sizeof(ScreenVertex)), D3D_OK);
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, culled, sizeof(ScreenVertex)), D3D_OK);
    });
    const D3DCOLOR blended = 0xFF80003F; // red 255 x 128/255 over blue 128 x 127/255
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const bool inside = x >= 10 && x < 20 && y >= 5 && y < 15;
            // Near absorbs the rounding of 128 x 127 / 255 = 63.75 down to 0x3F.
            ASSERT_TRUE(Near(At(x, y), inside ? blended : 0xFF000080)) << "pixel " << x << ", " << y;
        }
    }
}

TEST_F(GLDeviceTest, WireframeTriangleDrawsItsEdgesOnly)
{
    // Integer corners put the top edge on row 8 and the left edge on column 8, with no half-pixel
    // offset.
    const ScreenVertex tri[3] = {{8, 8, 0, 1, 0xFF00FF00}, {40, 8, 0, 1, 0xFF00FF00}, {8, 40, 0, 1, 0xFF00FF00}};
    Frame(0xFF000000, [&] {
        device->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
        device->SetVertexShader(kScreenFvf);
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, tri, sizeof(ScreenVertex)), D3D_OK);
    });
    EXPECT_EQ(At(20, 8), 0xFF00FF00u) << "top edge";
    EXPECT_EQ(At(8, 20), 0xFF00FF00u) << "left edge";
    // The interior keeps the background, and the pixels one step outside the edges show the lines
    // are one pixel thick on that side.
    EXPECT_EQ(At(16, 16), 0xFF000000u) << "inside";
    EXPECT_EQ(At(20, 7), 0xFF000000u) << "above the top edge";
    EXPECT_EQ(At(7, 20), 0xFF000000u) << "left of the left edge";
}

// Vertices the device transforms: identity matrices put the clip-space
// square x -1..0, y 0..1 on the top-left quarter of the buffer.
TEST_F(GLDeviceTest, TransformedQuadFollowsTheViewportMapping)
{
    // Strip order top-left, top-right, bottom-left, bottom-right; x -1 maps to pixel 0 and 0 to
    // 32, y 1 maps to row 0 and 0 to row 24, so exactly the top-left 32 x 24 pixels turn yellow.
    const WorldVertex quad[4] = {{-1, 1, 0.5f, 0xFFFFFF00},
                                 {0, 1, 0.5f, 0xFFFFFF00},
                                 {-1, 0, 0.5f, 0xFFFFFF00},
                                 {0, 0, 0.5f, 0xFFFFFF00}};
    Frame(0xFF000000, [&] {
        // Culling is off, so the result does not depend on the strip's winding after the mapping
        // flips y.
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->SetVertexShader(kWorldFvf);
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(WorldVertex)), D3D_OK);
    });
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            ASSERT_EQ(At(x, y), x < kWidth / 2 && y < kHeight / 2 ? 0xFFFFFF00u : 0xFF000000u)
                << "pixel " << x << ", " << y;
}

// A texture made and filled on another thread (as the game's loading
// thread does) is uploaded when it is first drawn; texel centres fall on
// pixel centres.
TEST_F(GLDeviceTest, TextureFilledOnAnotherThreadIsDrawnTexelForPixel)
{
    // A 2 x 2 texture: red and green on the first row, blue and white on the second.
    const D3DCOLOR texels[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    IDirect3DTexture8* texture = nullptr;
    // The loader creates, locks and fills the texture; join completes all of that before this
    // thread draws with it.
    std::thread loader([&] {
        ASSERT_EQ(device->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
        D3DLOCKED_RECT locked;
        ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        for (int y = 0; y < 2; ++y)
            std::memcpy(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch, texels + 2 * y, 8);
        ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    });
    loader.join();
    ASSERT_NE(texture, nullptr);
    // The quad spans 29.5 to 31.5, so pixel 30's centre at 30.5 lies at u 0.25, the first texel's
    // centre, and pixel 31's at 0.75, the second's; each pixel gets one texel unmixed.
    const float x0 = 30 - 0.5f, y0 = 20 - 0.5f, x1 = 32 - 0.5f, y1 = 22 - 0.5f;
    // A white diffuse colour, modulated in stage 0, leaves the texel colours as they are.
    const TexturedVertex quad[4] = {{x0, y0, 0, 1, 0xFFFFFFFF, 0, 0},
                                    {x1, y0, 0, 1, 0xFFFFFFFF, 1, 0},
                                    {x0, y1, 0, 1, 0xFFFFFFFF, 0, 1},
                                    {x1, y1, 0, 1, 0xFFFFFFFF, 1, 1}};
    Frame(0xFF000000, [&] {
        device->SetTexture(0, texture);
        device->SetVertexShader(kTexturedFvf);
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TexturedVertex)), D3D_OK);
    });
    EXPECT_EQ(At(30, 20), texels[0]);
    EXPECT_EQ(At(31, 20), texels[1]);
    EXPECT_EQ(At(30, 21), texels[2]);
    EXPECT_EQ(At(31, 21), texels[3]);
    EXPECT_EQ(At(32, 20), 0xFF000000u);
    // Unbound before the release so the device holds no texture the test has let go.
    device->SetTexture(0, nullptr);
    texture->Release();
}

// The buffer paths of the batched drawing: screen quads from a dynamic
// vertex buffer indexed by a static index buffer (drawn from memory and from
// a GL buffer), and a static vertex buffer of world vertices.
TEST_F(GLDeviceTest, IndexedQuadsAndStaticBuffersDrawLikeUserMemory)
{
    IDirect3DVertexBuffer8* sprites = nullptr;
    // Room for two quads of four screen vertices in the default pool, filled the way the batched
    // drawing fills them.
    ASSERT_EQ(device->CreateVertexBuffer(8 * sizeof(ScreenVertex), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY,
                                         kScreenFvf, D3DPOOL_DEFAULT, &sprites),
              D3D_OK);
    IDirect3DIndexBuffer8* indices = nullptr;
    // Twelve 16-bit indices: six per quad.
    ASSERT_EQ(device->CreateIndexBuffer(12 * 2, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices),
              D3D_OK);
    IDirect3DVertexBuffer8* world = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(4 * sizeof(WorldVertex), D3DUSAGE_WRITEONLY, kWorldFvf, D3DPOOL_MANAGED,
                                         &world),
              D3D_OK);
    BYTE* data = nullptr;
    // Offset and size 0 lock the whole buffer; discard means the old contents need not be kept.
    ASSERT_EQ(sprites->Lock(0, 0, &data, D3DLOCK_DISCARD), D3D_OK);
    // Writes a quad's corners top-left, top-right, bottom-left, bottom-right, the order the
    // indices 0, 1, 2, 2, 1, 3 turn into two triangles.
    auto quad = [](ScreenVertex* v, float x0, float y0, float x1, float y1, D3DCOLOR c) {
        v[0] = {x0, y0, 0, 1, c};
        v[1] = {x1, y0, 0, 1, c};
        v[2] = {x0, y1, 0, 1, c};
        v[3] = {x1, y1, 0, 1, c};
    };
    // Red over pixels 2 to 5 both ways, since edges at 1.5 and 5.5 fall between pixel centres.
    quad(reinterpret_cast<ScreenVertex*>(data), 1.5f, 1.5f, 5.5f, 5.5f, 0xFFFF0000);
    // Green over pixels 10 to 13 across and 2 to 5 down, as vertices 4 to 7.
    quad(reinterpret_cast<ScreenVertex*>(data) + 4, 9.5f, 1.5f, 13.5f, 5.5f, 0xFF00FF00);
    sprites->Unlock();
    ASSERT_EQ(indices->Lock(0, 0, &data, 0), D3D_OK);
    // The second quad's indices are the first's plus four.
    const uint16_t order[12] = {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7};
    std::memcpy(data, order, sizeof(order));
    indices->Unlock();
    // The right half of the lower half of the clip square.
    ASSERT_EQ(world->Lock(0, 0, &data, 0), D3D_OK);
    // x 0 to 1 and y 0 to -1 map to pixels 32 to 63 across and rows 24 to 47, the bottom-right
    // quarter.
    const WorldVertex corners[4] = {{0, 0, 0.5f, 0xFF0000FF},
                                    {1, 0, 0.5f, 0xFF0000FF},
                                    {0, -1, 0.5f, 0xFF0000FF},
                                    {1, -1, 0.5f, 0xFF0000FF}};
    std::memcpy(data, corners, sizeof(corners));
    world->Unlock();

    for (int frame = 0; frame < 2; ++frame) { // the second frame reuses the uploaded GL buffers
        // Labels any failure with its frame, so a fault of the second pass, on reused GL buffers,
        // is told apart from the first.
        SCOPED_TRACE(frame);
        Frame(0xFF000000, [&] {
            device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
            device->SetStreamSource(0, sprites, sizeof(ScreenVertex));
            device->SetIndices(indices, 0);
            device->SetVertexShader(kScreenFvf);
            // The second sprite only, as the batched drawing asks for it.
            ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 4, 4, 6, 2), D3D_OK);
            device->SetStreamSource(0, world, sizeof(WorldVertex));
            device->SetVertexShader(kWorldFvf);
            ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
        });
        // Background at (3, 3), inside the red quad's area, shows only the requested quad was
        // drawn; (14, 5), (31, 24) and (32, 23) sit just past the edges of the green and blue
        // areas.
        EXPECT_EQ(At(3, 3), 0xFF000000u) << "the first sprite is not drawn";
        EXPECT_EQ(At(10, 2), 0xFF00FF00u);
        EXPECT_EQ(At(13, 5), 0xFF00FF00u);
        EXPECT_EQ(At(14, 5), 0xFF000000u);
        EXPECT_EQ(At(32, 24), 0xFF0000FFu);
        EXPECT_EQ(At(63, 47), 0xFF0000FFu);
        EXPECT_EQ(At(31, 24), 0xFF000000u);
        EXPECT_EQ(At(32, 23), 0xFF000000u);
    }
    // Indices past the end of the stream are refused rather than read.
    const uint16_t wild[3] = {0, 1, 900};
    // Locks only the first six bytes, the first three indices, leaving the rest as they were.
    ASSERT_EQ(indices->Lock(0, 6, &data, 0), D3D_OK);
    std::memcpy(data, wild, sizeof(wild));
    indices->Unlock();
    device->SetStreamSource(0, sprites, sizeof(ScreenVertex));
    device->SetVertexShader(kScreenFvf);
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    // Refused as an invalid call instead of drawn, inside a scene opened just for it.
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 3, 0, 1), D3DERR_INVALIDCALL);
    ASSERT_EQ(device->EndScene(), D3D_OK);
    // Stream and indices are unbound before the releases, so the device keeps no pointer to a
    // released buffer.
    device->SetStreamSource(0, nullptr, 0);
    device->SetIndices(nullptr, 0);
    sprites->Release();
    indices->Release();
    world->Release();
}

// The texture-stage setups the engine draws with, on the generated programs
// and on fixed function: a filtered texture over a quad of four diffuse
// colours, alpha tested and blended over the background.
struct StageCase {
    const char* name;
    D3DFORMAT format; // D3DFMT_UNKNOWN: no texture, the stage disabled
    // Stage 0 colour and alpha operations and their arguments, set exactly as given in Draw.
    DWORD colorOp, colorArg1, colorArg2, alphaOp, alphaArg1, alphaArg2;
    DWORD shade; // D3DSHADE_*
};

void PrintTo(const StageCase& c, std::ostream* os)
{
    *os << c.name;
}

// Reuses the device fixture and adds the parameter, so each case gets a fresh window and device.
class GLStageProgramTest : public GLDeviceTest, public ::testing::WithParamInterface<StageCase> {
protected:
    // A 4 x 4 texture whose texels differ in every channel.
    IDirect3DTexture8* MakeTexture(D3DFORMAT format)
    {
        IDirect3DTexture8* texture = nullptr;
        EXPECT_EQ(device->CreateTexture(4, 4, 1, 0, format, D3DPOOL_MANAGED, &texture), D3D_OK);
        // On a failed creation the expectation above has already recorded the failure; the caller
        // then draws untextured.
        if (!texture)
            return nullptr;
        D3DLOCKED_RECT locked;
        EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                uint8_t* at = static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch;
                // Every channel varies with position, e.g. texel x 1, y 2 has alpha 90, red 135,
                // green 120, blue 190; at x 3, y 3 the values (230, 75, 240, 140) stay in byte
                // range.
                const uint32_t a = 20 + 70 * x, r = 255 - 60 * y, g = 40 * (x + y), b = 200 - 30 * x + 10 * y;
                if (format == D3DFMT_L8) {
                    // The luminance byte runs from 30 to 210, e.g. 100 at x 1, y 2.
                    at[x] = static_cast<uint8_t>(30 + 50 * x + 10 * y);
                } else {
                    const D3DCOLOR c = a << 24 | r << 16 | g << 8 | b;
                    std::memcpy(at + 4 * x, &c, 4);
                }
            }
        texture->UnlockRect(0);
        return texture;
    }

    // The frame of the case, drawn through programs or fixed function.
    std::vector<D3DCOLOR> Draw(bool programs)
    {
        // Chooses generated stage programs or fixed function for this frame; the choice is set
        // back to programs before returning.
        plat::SetStagePrograms(programs);
        const StageCase& c = GetParam();
        // With D3DFMT_UNKNOWN no texture is made and null is bound, matching the disabled stage.
        IDirect3DTexture8* texture = c.format == D3DFMT_UNKNOWN ? nullptr : MakeTexture(c.format);
        // Pixel centres 8 to 50 across and 6 to 39 down are covered, 43 x 34 = 1462 pixels, above
        // the 1000 the test requires.
        const float x0 = 7.5f, y0 = 5.5f, x1 = 50.5f, y1 = 39.5f;
        // Four different diffuse colours and alphas, so Gouraud and flat shading give different
        // pixels.
        const TexturedVertex quad[4] = {{x0, y0, 0, 1, 0xFFFFFFFF, 0, 0},
                                        {x1, y0, 0, 1, 0x80FF8040, 1, 0},
                                        {x0, y1, 0, 1, 0xC040A0FF, 0, 1},
                                        {x1, y1, 0, 1, 0x10FFFF00, 1, 1}};
        Frame(0xFF305070, [&] {
            device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
            device->SetRenderState(D3DRS_SHADEMODE, c.shade);
            device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
            device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
            device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
            // Fragments with alpha at or below 5 are discarded, so both paths must agree on which
            // pixels survive as well as on their colour.
            device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
            device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
            device->SetRenderState(D3DRS_ALPHAREF, 5);
            device->SetTexture(0, texture);
            // Linear filtering blends neighbouring texels, so the two paths must filter
            // identically to match exactly.
            device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
            device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
            device->SetTextureStageState(0, D3DTSS_COLOROP, c.colorOp);
            device->SetTextureStageState(0, D3DTSS_COLORARG1, c.colorArg1);
            device->SetTextureStageState(0, D3DTSS_COLORARG2, c.colorArg2);
            device->SetTextureStageState(0, D3DTSS_ALPHAOP, c.alphaOp);
            device->SetTextureStageState(0, D3DTSS_ALPHAARG1, c.alphaArg1);
            device->SetTextureStageState(0, D3DTSS_ALPHAARG2, c.alphaArg2);
            device->SetVertexShader(kTexturedFvf);
            ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TexturedVertex)), D3D_OK);
            // Unbound within the frame, so no texture stays set on the device after Draw.
            device->SetTexture(0, nullptr);
        });
        if (texture)
            texture->Release();
        plat::SetStagePrograms(true);
        return screen;
    }
};

TEST_P(GLStageProgramTest, GeneratedProgramDrawsTheSamePixelsAsFixedFunction)
{
    // Fixed function first, then programs; each call builds its own texture and frame and returns
    // a copy of it.
    const std::vector<D3DCOLOR> fixed = Draw(false);
    const std::vector<D3DCOLOR> generated = Draw(true);
    ASSERT_EQ(fixed.size(), generated.size());
    int drawn = 0;
    for (size_t i = 0; i < fixed.size(); ++i) {
        // Exact equality: the generated program must reproduce fixed function bit for bit.
        ASSERT_EQ(generated[i], fixed[i]) << std::hex << "pixel " << std::dec << i % kWidth << ", " << i / kWidth;
        // Counts pixels differing from the 0xFF305070 background, to prove the quad was visible at
        // all.
        drawn += fixed[i] != 0xFF305070u;
    }
    EXPECT_GT(drawn, 1000) << "the quad was not drawn";
}

// The setups cover modulate and select operations, flat shading, a texture without alpha
// (X8R8G8B8), a luminance texture and a disabled stage.
const StageCase kStageCases[] = {
    {"SpriteTextureTimesDiffuse", D3DFMT_A8R8G8B8, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_MODULATE,
     D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DSHADE_GOURAUD},
    {"FlatShadedSprite", D3DFMT_A8R8G8B8, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_MODULATE,
     D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DSHADE_FLAT},
    {"OpaqueTextureTimesDiffuse", D3DFMT_X8R8G8B8, D3DTOP_MODULATE, D3DTA_DIFFUSE, D3DTA_TEXTURE,
     D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_TEXTURE, D3DSHADE_GOURAUD},
    {"LuminanceTimesDiffuse", D3DFMT_L8, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_MODULATE,
     D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DSHADE_GOURAUD},
    {"TextureAlone", D3DFMT_A8R8G8B8, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG1,
     D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DSHADE_GOURAUD},
    {"OpaqueTextureWithDiffuseAlpha", D3DFMT_X8R8G8B8, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE,
     D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DSHADE_GOURAUD},
    {"DiffuseAlone", D3DFMT_UNKNOWN, D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_DISABLE, D3DTA_TEXTURE,
     D3DTA_DIFFUSE, D3DSHADE_GOURAUD},
};

INSTANTIATE_TEST_SUITE_P(Setups, GLStageProgramTest, ::testing::ValuesIn(kStageCases),
                         [](const ::testing::TestParamInfo<StageCase>& info) { return info.param.name; });

// A reset gives a back buffer of the new size and the device's starting
// state; a default-pool buffer still held makes it fail.
TEST_F(GLDeviceTest, ResetMakesABackBufferOfTheNewSize)
{
    IDirect3DVertexBuffer8* held = nullptr;
    // A default-pool buffer, which has to be released before a reset succeeds.
    ASSERT_EQ(device->CreateVertexBuffer(64, D3DUSAGE_DYNAMIC, 0, D3DPOOL_DEFAULT, &held), D3D_OK);
    D3DPRESENT_PARAMETERS pp = {};
    pp.BackBufferWidth = 32;
    pp.BackBufferHeight = 24;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.Windowed = TRUE;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D16;
    EXPECT_EQ(device->Reset(&pp), D3DERR_INVALIDCALL);
    held->Release();
    ASSERT_EQ(device->Reset(&pp), D3D_OK);
    D3DVIEWPORT8 vp;
    // The viewport follows the new back buffer: 32 x 24.
    device->GetViewport(&vp);
    EXPECT_EQ(vp.Width, 32u);
    EXPECT_EQ(vp.Height, 24u);
    DWORD lighting = 0;
    device->GetRenderState(D3DRS_LIGHTING, &lighting);
    // Lighting is back at its starting TRUE, undoing SetUp's FALSE.
    EXPECT_EQ(lighting, static_cast<DWORD>(TRUE));
    Frame(0xFF00FF00, [] {});
    EXPECT_EQ(At(31, 23), 0xFF00FF00u);
    // At still steps rows by 64 because Screen reads 64 x 48; column 32 of row 0 lies outside the
    // 32-wide buffer and reads zero.
    EXPECT_EQ(At(32, 0), 0u) << "beyond the 32 x 24 buffer the surface stays untouched";
}

// The engine's device on GL: frames clear to "r_background", and the
// window and back buffer follow full-screen and windowed modes, also back
// from full screen (where the window system restores an older size).
TEST(GLRenderTest, FramesAndVideoModesOnTheEngineDevice)
{
    test::SavedVars vars;
    test::ScopedWindowBackend sdl(plat::WindowBackend::Sdl);
    // The engine's log goes to a temporary file.
    zov::g_logfile->SetValue(test::TempPath("glrender.log"));
    // The clear colour later checked on the front buffer.
    zov::r_background->SetValue("0xFF204060");
    zov::Application app;
    test::SetApplication(&app);
    ASSERT_PRED1(zov::Succeeded, app.Init(nullptr, "", "GLRenderTest", "gl render"));
    zov::Render* render = zov::Render::Instance();
    ASSERT_EQ(render->Init(), zov::ZOV_OK) << "no OpenGL device; see the log and standard error";
    // Ten passes, each dispatching at most one waiting message and rendering a frame, give mode
    // changes time to reach the window and the device.
    auto frames = [&] {
        MSG msg;
        for (int i = 0; i < 10; ++i) {
            if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&msg);
            zov::Viewport::Instance()->Render();
        }
    };
    auto viewport = [&] {
        unsigned w = 0, h = 0;
        render->GetViewportSize(w, h);
        return std::make_pair(w, h);
    };
    frames();
    // The starting mode is 640 x 480.
    EXPECT_EQ(viewport(), std::make_pair(640u, 480u));
    IDirect3DSurface8* surface = nullptr;
    // A surface of the same size receives a copy of the presented image.
    ASSERT_EQ(render->GetDevice()->CreateImageSurface(640, 480, D3DFMT_A8R8G8B8, &surface), D3D_OK);
    ASSERT_EQ(render->GetDevice()->GetFrontBuffer(surface), D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    const uint32_t* pixels = static_cast<const uint32_t*>(locked.pBits);
    EXPECT_EQ(pixels[0], 0xFF204060u);
    // Row 479 starts at 479 x Pitch / 4 words, so this is the bottom-right pixel; together with
    // the top-left it shows the whole frame was cleared.
    EXPECT_EQ(pixels[479 * locked.Pitch / 4 + 639], 0xFF204060u);
    surface->UnlockRect();
    surface->Release();

    // Full screen at 800 x 600, then back to windowed at a size different from the first.
    ASSERT_EQ(render->SetVideoMode(true, 800, 600, nullptr, nullptr), zov::ZOV_OK);
    frames();
    EXPECT_EQ(viewport(), std::make_pair(800u, 600u));
    ASSERT_EQ(render->SetVideoMode(false, 1024, 700, nullptr, nullptr), zov::ZOV_OK);
    frames();
    EXPECT_EQ(viewport(), std::make_pair(1024u, 700u));
    RECT rc;
    // The window's client area must match as well, not only the back buffer.
    GetClientRect(app.GetWindow(), &rc);
    EXPECT_EQ(rc.right, 1024);
    EXPECT_EQ(rc.bottom, 700);

    // The device is shut down before its window is destroyed and the application cleared.
    render->Shutdown();
    DestroyWindow(app.GetWindow());
    test::SetApplication(nullptr);
}

} // namespace
