// The render device on the recording backend: the device search and its
// log, the state caches and their Direct3D 8 numbers, texture bindings,
// frames, video modes, and the reset path after a lost device.
#include "support/SavedState.h"
#include "support/TestApplication.h"

#include "engine/core/Engine.h"
#include "engine/core/EngineVars.h"
#include "engine/media/ITexture.h"
#include "engine/media/IndexBuffer.h"
#include "engine/media/Render.h"
#include "engine/media/VertexBuffer.h"
#include "engine/media/Viewport.h"
#include "engine/media/World.h"

#include "platform/host/Platform.h"
#include "platform/recording/RecordingDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

namespace {

using plat::recording::Calls;
using plat::recording::CallsStartingWith;
using plat::recording::ClearCalls;

// Application whose per-frame Render hook runs a test-supplied callback, so a test can inspect
// render state and the lock while a frame is in progress; with no callback set, a frame draws
// nothing.
class DrawingApp : public zov::Application {
public:
    std::function<void()> draw;
    void Render() override
    {
        if (draw)
            draw();
    }
};

class RenderTest : public test::RestoringTest {
protected:
    // Starts each test from an empty recording backend and message queue and points the log at a
    // fresh temporary file. It empties the three device-search variables so Init follows its
    // default lists, and zeroes wireframe and background because the frame test expects exact
    // Clear and fill-mode calls. The application must be registered before Init, which creates the
    // window the device uses.
    void SetUp() override
    {
        plat::recording::ResetAll();
        plat::ResetMessageQueue();
        logPath = test::TempPath("render.log");
        zov::g_logfile->SetValue(logPath);
        for (zov::Var* v : {zov::r_device_type, zov::r_device_depth_stencil, zov::r_device_vp})
            v->SetValue("");
        zov::r_wireframe->SetValue("0");
        zov::r_background->SetValue("0");
        test::SetApplication(&app);
        ASSERT_PRED1(zov::Succeeded, app.Init(nullptr, "", "RenderTest", "render"));
    }

    // Shuts the device down before the window is destroyed and drops the world's camera, because
    // the render and world singletons outlive the fixture and would carry state into the next
    // test.
    void TearDown() override
    {
        render->Shutdown();
        zov::World::Instance()->mCamera.reset();
        if (app.GetWindow())
            DestroyWindow(app.GetWindow());
        test::SetApplication(nullptr);
        plat::recording::ResetAll();
    }

    // Creates the device and then clears the recorded calls, so a test's expectations cover only
    // what it does afterwards and none of Init's setup traffic.
    void InitDevice()
    {
        ASSERT_EQ(render->Init(), zov::ZOV_OK);
        ASSERT_NE(render->GetDevice(), nullptr);
        ClearCalls();
    }

    // The texts of the log's lines, without time and level.
    std::vector<std::string> LogTexts() const
    {
        std::vector<std::string> texts;
        std::istringstream in(test::ReadFile(logPath));
        std::string line;
        while (std::getline(in, line)) {
            // A line counts only if it begins with "[" and holds "]  ". Its text starts after
            // those two spaces plus twelve more characters, and lines too short to reach that
            // point are dropped.
            size_t end = line.find("]  ");
            if (line.compare(0, 1, "[") == 0 && end != std::string::npos && line.size() >= end + 3 + 12)
                texts.push_back(line.substr(end + 3 + 12));
        }
        return texts;
    }

    // Each expected text appears, in this order, among the log's lines.
    ::testing::AssertionResult LogHasInOrder(const std::vector<std::string>& expected) const
    {
        const std::vector<std::string> texts = LogTexts();
        auto at = texts.begin();
        // Each search starts just past the previous match, so expected texts must appear in the
        // given order, though other lines may sit between them. A text listed twice needs two log
        // lines.
        for (const std::string& e : expected) {
            at = std::find(at, texts.end(), e);
            if (at == texts.end())
                return ::testing::AssertionFailure() << "missing or out of order in the log: \"" << e << "\"";
            ++at;
        }
        return ::testing::AssertionSuccess();
    }

    // Returns the first call at or after from that begins with prefix, or npos. Tests pass the
    // index of "Reset(" as from to look only at what followed the reset.
    static size_t IndexOf(const std::vector<std::string>& calls, const std::string& prefix, size_t from = 0)
    {
        for (size_t i = from; i < calls.size(); ++i)
            if (calls[i].compare(0, prefix.size(), prefix) == 0)
                return i;
        return std::string::npos;
    }

    DrawingApp app;
    zov::Render* render = zov::Render::Instance();
    std::string logPath;
};

// One device-search scenario: the three variable values, the adapter script hooks, the expected
// CreateDevice calls, the result, ordered log texts, and calls that must not occur. Null hooks
// keep the recording backend's default of passing every format and creating every device, as the
// defaults case shows.
struct SearchCase {
    const char* name;
    const char* type;
    const char* depth;
    const char* vp;
    std::function<bool(D3DDEVTYPE, D3DFORMAT)> depthPasses;
    std::function<HRESULT(D3DDEVTYPE, DWORD)> create;
    std::vector<std::string> createCalls;
    zov::Result result;
    std::vector<std::string> log;
    std::vector<std::string> neverCalled;
};

TEST_F(RenderTest, DeviceSearchFollowsItsFallbackListsAndLogsEachStep)
{
    // Refuses every creation, so the search exhausts its whole list before giving up.
    auto none = [](D3DDEVTYPE, DWORD) -> HRESULT { return D3DERR_NOTAVAILABLE; };
    // CreateDevice records (adapter, device type, flags) in Direct3D 8 values: type 1 is HAL and 2
    // is REF; flags 0x40, 0x80 and 0x20 are hardware, mixed and software vertex processing, each
    // with 0x4, multithreaded. A preferred type or mode is put ahead of the default list rather
    // than moved, so REF and mixed are each tried twice. Format checks record (adapter, type, 22 =
    // X8R8G8B8, 0x2 depth-stencil usage, surface, format). In the fourth case, d24s8 passing on
    // HAL means 77 (D24X8) and 80 (D16) are never checked for it.
    const SearchCase cases[] = {
        {"defaults",
         "",
         "",
         "",
         nullptr,
         nullptr,
         {"CreateDevice(0, 1, 0x44)"},
         0,
         {"Creating D3D Device:", "...creating D3D object: OK", "...creating D3D device...",
          "...checking device format: hal d32 ... passed", "...checking depth stencil match... passed",
          "...device type: hal", "...vertex processing: hardware", "...depth\\stencil format: d32",
          "Testing device caps...", "Adapter information:", "Memory status:"},
         {}},
        {"hal in upper case leads with ref",
         "HAL",
         "",
         "",
         nullptr,
         none,
         {"CreateDevice(0, 2, 0x44)", "CreateDevice(0, 2, 0x84)", "CreateDevice(0, 2, 0x24)",
          "CreateDevice(0, 1, 0x44)", "CreateDevice(0, 1, 0x84)", "CreateDevice(0, 1, 0x24)",
          "CreateDevice(0, 2, 0x44)", "CreateDevice(0, 2, 0x84)", "CreateDevice(0, 2, 0x24)"},
         D3DERR_NOTAVAILABLE,
         {"...checking device format: ref d32 ... passed", "Failed to create device! (hr == 0x8876086A)"},
         {}},
        {"mixed leads the modes",
         "",
         "",
         "mixed",
         nullptr,
         [](D3DDEVTYPE, DWORD f) -> HRESULT { return (f & 0x20) ? D3D_OK : D3DERR_NOTAVAILABLE; },
         {"CreateDevice(0, 1, 0x84)", "CreateDevice(0, 1, 0x44)", "CreateDevice(0, 1, 0x84)",
          "CreateDevice(0, 1, 0x24)"},
         0,
         {"...device type: hal", "...vertex processing: software"},
         {}},
        {"only the first passing format of a type is tried",
         "",
         "",
         "",
         [](D3DDEVTYPE, D3DFORMAT f) { return f != D3DFMT_D32; },
         [](D3DDEVTYPE t, DWORD) -> HRESULT { return t == D3DDEVTYPE_REF ? D3D_OK : D3DERR_NOTAVAILABLE; },
         {"CreateDevice(0, 1, 0x44)", "CreateDevice(0, 1, 0x84)", "CreateDevice(0, 1, 0x24)",
          "CreateDevice(0, 2, 0x44)"},
         0,
         {"...checking device format: hal d32 ... failed", "...checking device format: hal d24s8 ... passed",
          "...checking depth stencil match... passed", "...checking device format: ref d32 ... failed",
          "...checking device format: ref d24s8 ... passed", "...device type: ref",
          "...depth\\stencil format: d24s8"},
         {"CheckDeviceFormat(0, 1, 22, 0x2, 1, 77)", "CheckDeviceFormat(0, 1, 22, 0x2, 1, 80)"}},
        // clang-format off
        {"an unknown depth name leads with d16; no format passes", "", "D32", "",
         [](D3DDEVTYPE, D3DFORMAT) { return false; }, nullptr, {}, zov::ZOV_E_DEVICE,
         // clang-format on
         {"...checking device format: hal d16 ... failed", "...checking device format: hal d32 ... failed",
          "...checking device format: ref d16 ... failed", "Failed to create device! (hr == 0x87770005)"},
         {}},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Init keeps the Direct3D object after a failed search, as checked below, so the previous
        // case's device is released here to make Init search again.
        render->ReleaseDevice();
        std::ofstream(logPath, std::ios::trunc); // each case reads its own lines
        zov::r_device_type->SetValue(c.type);
        zov::r_device_depth_stencil->SetValue(c.depth);
        zov::r_device_vp->SetValue(c.vp);
        plat::recording::AdapterScript script;
        script.depthFormatPasses = c.depthPasses;
        script.createDevice = c.create;
        // The script is in place before the calls are cleared, so the recorded calls begin with
        // this case's Init.
        plat::recording::SetScript(script);
        ClearCalls();

        EXPECT_EQ(render->Init(), c.result);
        EXPECT_EQ(CallsStartingWith("CreateDevice("), c.createCalls);
        EXPECT_TRUE(LogHasInOrder(c.log));
        // A failed search keeps the Direct3D object and no device.
        EXPECT_NE(render->GetD3D(), nullptr);
        // A device exists exactly when the search returned 0; an unknown depth name with no
        // passing format makes no CreateDevice call at all.
        EXPECT_EQ(render->GetDevice() != nullptr, c.result == 0);
        for (const std::string& call : c.neverCalled)
            EXPECT_TRUE(CallsStartingWith(call).empty()) << call;
    }
}

TEST_F(RenderTest, InitCreatesAWindowedDeviceOfTheClientSizeAndSetsItsDefaults)
{
    ASSERT_EQ(render->Init(), zov::ZOV_OK);
    const D3DPRESENT_PARAMETERS& pp = render->GetPresentParams();
    RECT rc;
    GetClientRect(app.GetWindow(), &rc);
    // The back buffer takes the window's client size rather than any configured size.
    EXPECT_EQ(pp.BackBufferWidth, static_cast<UINT>(rc.right));
    EXPECT_EQ(pp.BackBufferHeight, static_cast<UINT>(rc.bottom));
    EXPECT_EQ(pp.BackBufferFormat, static_cast<D3DFORMAT>(D3DFMT_X8R8G8B8));
    EXPECT_EQ(pp.SwapEffect, static_cast<D3DSWAPEFFECT>(D3DSWAPEFFECT_DISCARD));
    EXPECT_TRUE(pp.Windowed && pp.EnableAutoDepthStencil);
    // The defaults reach the device, and the caches agree with it.
    struct Expected {
        DWORD stage; // 8: a render state
        DWORD d3d8;
        DWORD value;
    } expected[] = {{0, D3DTSS_ALPHAOP, D3DTOP_MODULATE},
                    {0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT3},
                    {0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR},
                    {0, D3DTSS_MINFILTER, D3DTEXF_LINEAR},
                    {0, D3DTSS_MIPFILTER, D3DTEXF_LINEAR},
                    {8, D3DRS_NORMALIZENORMALS, TRUE},
                    {8, D3DRS_ALPHATESTENABLE, TRUE},
                    {8, D3DRS_ALPHAFUNC, D3DCMP_GREATER},
                    {8, D3DRS_ALPHAREF, 5},
                    {8, D3DRS_LIGHTING, FALSE}};
    for (const Expected& e : expected) {
        // 0xDEAD is a sentinel, so a getter that leaves the value unwritten fails the comparison
        // instead of matching a zero.
        DWORD value = 0xDEAD;
        if (e.stage == 8)
            render->GetDevice()->GetRenderState(e.d3d8, &value);
        else
            render->GetDevice()->GetTextureStageState(e.stage, e.d3d8, &value);
        EXPECT_EQ(value, e.value) << "state " << e.d3d8;
    }
    // The cache is read through engine state names; these two must agree with the device values
    // checked above.
    EXPECT_EQ(render->GetRenderState(zov::RS_ALPHAREF), 5u);
    EXPECT_EQ(render->GetRenderState(zov::RS_LIGHTING), 0u);
}

struct CacheCase {
    const char* name;
    std::function<void(zov::Render*)> act;
    std::vector<std::string> deviceCalls;
};

TEST_F(RenderTest, CachedStatesReachTheDeviceOnceAndInTheirDirect3D8Numbers)
{
    InitDevice();
    // Cases run in order on the caches left by earlier ones, so alpha blend starts at its initial
    // value and only the first of its two sets is a change. Expected calls use Direct3D 8 numbers:
    // render state 27 is alpha blend, and stage states 11 and 25 are texture coordinate index and
    // address W, which Direct3D 8 keeps per stage. Scissor test, stage CONSTANT and sampler
    // element index have no Direct3D 8 number and are only cached.
    const CacheCase cases[] = {
        {"STENCILREF is Direct3D 8 state 57",
         [](zov::Render* r) { r->SetRenderState(zov::RS_STENCILREF, 7); },
         {"SetRenderState(57, 7)"}},
        {"a state set twice is sent once",
         [](zov::Render* r) {
             r->SetRenderState(zov::RS_ALPHABLENDENABLE, 1);
             r->SetRenderState(zov::RS_ALPHABLENDENABLE, 1);
         },
         {"SetRenderState(27, 1)"}},
        {"the initial value is not sent", [](zov::Render* r) { r->SetRenderState(zov::RS_CLIPPING, 1); }, {}},
        {"a Direct3D 9 state stays in the cache",
         [](zov::Render* r) { r->SetRenderState(zov::RS_SCISSORTESTENABLE, 1); },
         {}},
        {"stage states",
         [](zov::Render* r) { r->SetTextureStageState(1, zov::TSS_TEXCOORDINDEX, 1); },
         {"SetTextureStageState(1, 11, 1)"}},
        {"the stage CONSTANT stays in the cache",
         [](zov::Render* r) { r->SetTextureStageState(3, zov::TSS_CONSTANT, 5); },
         {}},
        {"sampler states are stage states",
         [](zov::Render* r) { r->SetSamplerState(2, zov::SAMP_ADDRESSW, 3); },
         {"SetTextureStageState(2, 25, 3)"}},
        {"an unsupported sampler state stays in the cache",
         [](zov::Render* r) { r->SetSamplerState(0, zov::SAMP_ELEMENTINDEX, 4); },
         {}},
        {"the vertex format set twice is sent once",
         [](zov::Render* r) {
             r->SetVertexShader(0x144);
             r->SetVertexShader(0x144);
         },
         {"SetVertexShader(0x144)"}},
    };
    for (const CacheCase& c : cases) {
        SCOPED_TRACE(c.name);
        ClearCalls();
        c.act(render);
        // Only calls whose names start with Set are compared, so reads or other device traffic
        // during an action do not disturb the check.
        EXPECT_EQ(CallsStartingWith("Set"), c.deviceCalls);
    }
    // The Direct3D 9 state that was never sent is still readable from the cache.
    EXPECT_EQ(render->GetRenderState(zov::RS_SCISSORTESTENABLE), 1u);

    // A reset writes back every state Direct3D 8 has, and only those.
    ClearCalls();
    ASSERT_EQ(render->ResetDevice(), zov::ZOV_OK);
    const std::vector<std::string> calls = Calls();
    const size_t reset = IndexOf(calls, "Reset(");
    ASSERT_NE(reset, std::string::npos);
    // Only calls from the Reset onward are counted, so whatever preceded the Reset call is
    // excluded.
    std::vector<std::string> after(calls.begin() + static_cast<long>(reset), calls.end());
    auto count = [&](const std::string& prefix) {
        return std::count_if(after.begin(), after.end(),
                             [&](const std::string& s) { return s.compare(0, prefix.size(), prefix) == 0; });
    };
    // The counts pin the write-back set: 68 render states and 8 × (17 + 10) = 216 stage-state
    // calls, with sampler states written as stage states.
    EXPECT_EQ(count("SetRenderState("), 68);
    EXPECT_EQ(count("SetTextureStageState("), 8 * (17 + 10));
    // The values set before the reset are what gets written back, not the defaults.
    EXPECT_NE(std::find(after.begin(), after.end(), "SetRenderState(57, 7)"), after.end());
    EXPECT_NE(std::find(after.begin(), after.end(), "SetTextureStageState(2, 25, 3)"), after.end());
    EXPECT_NE(std::find(after.begin(), after.end(), "SetVertexShader(0x144)"), after.end());
}

// An effect pass changes the device behind the caches; naming what it
// touched keeps the caches true.
TEST_F(RenderTest, ForgottenStatesAreReadBackAndSentAgain)
{
    InitDevice();
    render->SetRenderState(zov::RS_ALPHABLENDENABLE, 1);
    render->SetTextureStageState(0, zov::TSS_COLOROP, D3DTOP_SELECTARG1);
    // Changes the device directly, behind the caches, the way an effect pass would.
    render->GetDevice()->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    render->GetDevice()->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    // Forgetting reads the device's current value back into the cache, so the cache now holds 0
    // for alpha blend and MODULATE for stage 0's colour operation.
    render->ForgetDeviceRenderState(D3DRS_ALPHABLENDENABLE);
    render->ForgetDeviceTextureStageState(0, D3DTSS_COLOROP);
    EXPECT_EQ(render->GetRenderState(zov::RS_ALPHABLENDENABLE), 0u);
    ClearCalls();
    // Setting 0 matches the read-back value and sends nothing; setting 1 then differs and is sent.
    // SELECTARG1 (2) for COLOROP (1) is sent because the read-back MODULATE no longer matches it.
    render->SetRenderState(zov::RS_ALPHABLENDENABLE, 0);
    render->SetRenderState(zov::RS_ALPHABLENDENABLE, 1);
    render->SetTextureStageState(0, zov::TSS_COLOROP, D3DTOP_SELECTARG1);
    const std::vector<std::string> expected = {"SetRenderState(27, 1)", "SetTextureStageState(0, 1, 2)"};
    EXPECT_EQ(CallsStartingWith("Set"), expected);
}

// Texture of fixed size 2 × 1 with non-identity transform and animation matrices. It takes over
// the reference returned by CreateTexture and releases it when the last shared pointer goes away.
class FakeTexture : public zov::ITexture {
public:
    explicit FakeTexture(IDirect3DTexture8* t) : mTexture(t)
    {
        // Distinct values in the two matrices let the test tell which one each device matrix entry
        // came from.
        mTransform.m[0][0] = 0.5f;
        mTransform.m[1][1] = 0.25f;
        mAnim.m[2][0] = 0.125f;
    }
    ~FakeTexture() override { mTexture->Release(); }
    unsigned GetWidth() const override { return 2; }
    unsigned GetHeight() const override { return 1; }
    const zov::Mat4& GetTransform() const override { return mTransform; }
    const zov::Mat4& GetAnimTransform() const override { return mAnim; }
    // Reporting a non-identity transform makes SetTexture load the stage's texture matrix.
    bool IsTransformIdentity() const override { return false; }
    IDirect3DBaseTexture8* GetD3DTexture() const override { return mTexture; }

private:
    IDirect3DTexture8* mTexture;
    zov::Mat4 mTransform, mAnim;
};

TEST_F(RenderTest, BindingATextureTwiceSetsItOnceButReloadsItsMatrixEachTime)
{
    InitDevice();
    IDirect3DTexture8* d3dTexture = nullptr;
    ASSERT_EQ(render->GetDevice()->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &d3dTexture),
              D3D_OK);
    boost::shared_ptr<zov::ITexture> texture(new FakeTexture(d3dTexture));
    char setTexture[64];
    // The recorded call prints the texture pointer with %p, so the expectation is built the same
    // way.
    std::snprintf(setTexture, sizeof(setTexture), "SetTexture(1, %p)", static_cast<void*>(d3dTexture));
    const std::vector<std::string> once = {setTexture};
    // Stage 1's texture matrix is transform state 17, D3DTS_TEXTURE0 plus 1.
    const std::vector<std::string> twice = {"SetTransform(17)", "SetTransform(17)"};
    const std::vector<std::string> multiplied = {"MultiplyTransform(17)", "MultiplyTransform(17)"};

    ClearCalls();
    render->SetTexture(texture, 1);
    render->SetTexture(texture, 1);
    // The second bind of the same texture to the same stage skips SetTexture, but the matrix is
    // set and multiplied again on each bind.
    EXPECT_EQ(CallsStartingWith("SetTexture("), once);
    EXPECT_EQ(CallsStartingWith("SetTransform("), twice);
    EXPECT_EQ(CallsStartingWith("MultiplyTransform("), multiplied);
    // The stage's matrix is the transform times the animation transform.
    D3DMATRIX m;
    render->GetDevice()->GetTransform(D3DTS_TEXTURE0 + 1, &m);
    EXPECT_FLOAT_EQ(m.m[0][0], 0.5f);
    EXPECT_FLOAT_EQ(m.m[1][1], 0.25f);
    EXPECT_FLOAT_EQ(m.m[2][0], 0.125f);

    // A reset empties the slots: the same texture is set again.
    ASSERT_EQ(render->ResetDevice(), zov::ZOV_OK);
    ClearCalls();
    render->SetTexture(texture, 1);
    EXPECT_EQ(CallsStartingWith("SetTexture("), once);
}

TEST_F(RenderTest, AFrameClearsBeginsDrawsInWireframeEndsAndPresents)
{
    InitDevice();
    // ARGB background that must appear unchanged as the Clear colour.
    zov::r_background->SetValue("0xFF102030");
    zov::r_wireframe->SetValue("1");
    DWORD fillDuringFrame = 0;
    bool lockedDuringFrame = false;
    app.draw = [&] {
        // Read inside the draw callback, while the wireframe fill mode is in force.
        fillDuringFrame = render->GetRenderState(zov::RS_FILLMODE);
        // The frame holds the render lock: another thread cannot take it.
        std::thread other([&] {
            // The probe runs on a second thread because the question is whether other threads are
            // kept out. If try_lock succeeds, the lock is given back at once so the frame is not
            // held up.
            lockedDuringFrame = !render->GetLock().try_lock();
            if (!lockedDuringFrame)
                render->GetLock().unlock();
        });
        other.join();
    };
    zov::Viewport::Instance()->Render();
    // Clear flags 0x3 clear target and depth, with depth 1 and stencil 0. Fill mode is render
    // state 8: wireframe (2) is set after BeginScene and solid (3) is restored before EndScene.
    const std::vector<std::string> expected = {"Clear(0, 0x3, 0xFF102030, 1, 0)",
                                               "BeginScene()",
                                               "SetRenderState(8, 2)",
                                               "SetRenderState(8, 3)",
                                               "EndScene()",
                                               "Present() = 0x0"};
    EXPECT_EQ(Calls(), expected);
    EXPECT_EQ(fillDuringFrame, static_cast<DWORD>(D3DFILL_WIREFRAME));
    EXPECT_EQ(render->GetRenderState(zov::RS_FILLMODE), static_cast<DWORD>(D3DFILL_SOLID));
    EXPECT_TRUE(lockedDuringFrame);
}

TEST_F(RenderTest, LostDeviceIsResetOnceResettableAndDynamicBuffersAreMadeAgain)
{
    InitDevice();
    zov::VertexBuffer vertices;
    // Dynamic buffer of 1024 vertices of 28 bytes with vertex format 0x144, to be recreated on
    // reset; the 16-bit index buffer is static and must survive as it is.
    ASSERT_EQ(vertices.Create(28, 1024, 0x144, true, 0), zov::ZOV_OK);
    zov::IndexBuffer indices;
    ASSERT_EQ(indices.Create(false, 6, false), zov::ZOV_OK);
    const uint16_t quad[6] = {0, 1, 2, 2, 1, 3};
    std::memcpy(indices.Lock(0, 6, false), quad, sizeof(quad));
    indices.Unlock();
    // Filled with 0xAB so the recreated buffer, which must read back as zeros, can be told from
    // the old one.
    std::memset(vertices.Lock(0, 1024, true), 0xAB, 28 * 1024);
    vertices.Unlock();
    IDirect3DIndexBuffer8* staticBuffer = indices.GetBuffer();
    // A cached state and the current vertex format, both of which the reset must write back.
    render->SetRenderState(zov::RS_STENCILREF, 9);
    vertices.Set(0);

    std::vector<std::string> events;
    // Records each reset phase together with whether the dynamic buffer exists, showing the buffer
    // is gone before the reset and back after it.
    boost::signals2::scoped_connection listener = render->mDeviceReset.connect([&](bool before) {
        events.push_back(before ? "before" : "after");
        events.push_back(vertices.GetBuffer() ? "buffer" : "no buffer");
    });

    // Here, losing with 1 makes the first frame see 0x88760868 (D3DERR_DEVICELOST) and leave the
    // device alone; the following frame finds it resettable.
    plat::recording::LoseDevice(1);
    ClearCalls();
    zov::Viewport::Instance()->Render(); // lost, not yet resettable: left alone
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(CallsStartingWith("TestCooperativeLevel"),
              std::vector<std::string>{"TestCooperativeLevel() = 0x88760868"});
    EXPECT_TRUE(CallsStartingWith("Reset(").empty());

    ClearCalls();
    zov::Viewport::Instance()->Render(); // resettable now
    const std::vector<std::string> order = {"before", "no buffer", "after", "buffer"};
    EXPECT_EQ(events, order);
    EXPECT_TRUE(LogHasInOrder({"Device lost"}));
    const std::vector<std::string> calls = Calls();
    const size_t reset = IndexOf(calls, "Reset(");
    ASSERT_NE(reset, std::string::npos);
    // 28672 bytes is 28 × 1024; usage 0x208 is dynamic plus write-only, in pool 0, the default
    // pool. No CreateIndexBuffer call shows the static buffer was kept.
    EXPECT_NE(IndexOf(calls, "CreateVertexBuffer(28672, 0x208, 0x144, 0)", reset), std::string::npos);
    EXPECT_NE(IndexOf(calls, "SetRenderState(57, 9)", reset), std::string::npos);
    EXPECT_NE(IndexOf(calls, "SetVertexShader(0x144)", reset), std::string::npos);
    EXPECT_TRUE(CallsStartingWith("CreateIndexBuffer(").empty());

    // The new dynamic buffer is empty; the static one is the same, contents kept.
    const uint8_t* fresh = static_cast<const uint8_t*>(vertices.Lock(0, 1024, true));
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(std::all_of(fresh, fresh + 28 * 1024, [](uint8_t b) { return b == 0; }));
    vertices.Unlock();
    EXPECT_EQ(indices.GetBuffer(), staticBuffer);
    EXPECT_EQ(std::memcmp(indices.Lock(0, 6, false), quad, sizeof(quad)), 0);
    indices.Unlock();

    events.clear();
    ClearCalls();
    // A frame after a successful reset presents normally and fires no reset events.
    zov::Viewport::Instance()->Render();
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(CallsStartingWith("Present"), std::vector<std::string>{"Present() = 0x0"});
}

// A dynamic buffer left alive in the default pool makes a reset fail, as
// Direct3D's does; a failed reset is returned and the listeners stay released.
TEST_F(RenderTest, AResetFailsWhileADefaultPoolBufferIsHeldElsewhere)
{
    InitDevice();
    IDirect3DVertexBuffer8* stray = nullptr;
    // Created directly on the device, outside the engine, so no reset listener releases it before
    // a reset.
    ASSERT_EQ(render->GetDevice()->CreateVertexBuffer(64, D3DUSAGE_DYNAMIC, 0, D3DPOOL_DEFAULT, &stray), D3D_OK);
    zov::VertexBuffer vertices;
    ASSERT_EQ(vertices.Create(16, 4, 0x42, true, 0), zov::ZOV_OK);
    // Resize resets the device; the stray default-pool buffer makes it fail. The engine's dynamic
    // buffer, released before the reset, is not made again.
    EXPECT_EQ(render->Resize(320, 200), D3DERR_INVALIDCALL);
    EXPECT_EQ(vertices.GetBuffer(), nullptr);
    stray->Release();
    // Once the stray buffer is released, the same resize succeeds and the dynamic buffer is
    // recreated.
    EXPECT_EQ(render->Resize(320, 200), zov::ZOV_OK);
    EXPECT_NE(vertices.GetBuffer(), nullptr);
}

// A lost device whose reset fails is reported and stays lost: the next
// frame tries the reset again.
TEST_F(RenderTest, AFailedResetOfALostDeviceIsLoggedAndTriedAgainNextFrame)
{
    InitDevice();
    IDirect3DVertexBuffer8* stray = nullptr;
    ASSERT_EQ(render->GetDevice()->CreateVertexBuffer(64, D3DUSAGE_DYNAMIC, 0, D3DPOOL_DEFAULT, &stray), D3D_OK);
    // With 0, the device is resettable at the first frame. That frame makes exactly one Reset,
    // which fails while the stray buffer is alive; 0x8876086C is D3DERR_INVALIDCALL.
    plat::recording::LoseDevice(0);
    zov::Viewport::Instance()->Render();
    EXPECT_EQ(CallsStartingWith("Reset(").size(), 1u);
    EXPECT_TRUE(LogHasInOrder({"Device lost", "Device reset failed (hr == 0x8876086C); trying again next frame"}));

    stray->Release();
    ClearCalls();
    // The next frame tries again and succeeds, and the frame after it presents.
    zov::Viewport::Instance()->Render();
    EXPECT_EQ(CallsStartingWith("Reset(").size(), 1u);
    ClearCalls();
    zov::Viewport::Instance()->Render();
    EXPECT_EQ(CallsStartingWith("Present"), std::vector<std::string>{"Present() = 0x0"});
}

// The window procedure cannot hand a failed resize on: it logs it.
TEST_F(RenderTest, AFailedResizeFromTheWindowIsLogged)
{
    InitDevice();
    IDirect3DVertexBuffer8* stray = nullptr;
    ASSERT_EQ(render->GetDevice()->CreateVertexBuffer(64, D3DUSAGE_DYNAMIC, 0, D3DPOOL_DEFAULT, &stray), D3D_OK);
    RECT rc = {0, 0, 0, 0};
    GetClientRect(app.GetWindow(), &rc);
    ASSERT_GT(rc.right, 0);
    ASSERT_GT(rc.bottom, 0);
    // WM_SIZE is sent with lParam 0, yet the logged size is the client rectangle's, so the handler
    // takes the size from the window. It still returns 0 after the failure.
    EXPECT_EQ(zov::Engine::Instance()->WndProc(app.GetWindow(), WM_SIZE, 0, 0), 0);
    stray->Release();
    const std::string text = "Can't resize the device to " + std::to_string(rc.right) + "x" +
                             std::to_string(rc.bottom) + " (hr == 0x8876086C)";
    EXPECT_TRUE(LogHasInOrder({text}));
}

TEST_F(RenderTest, BuffersLockWithTheFlagsOfTheirKindAndConnectOnce)
{
    InitDevice();
    // Slot count before any buffers, so growth is measured apart from whatever other listeners
    // exist.
    const size_t slots = render->mDeviceReset.num_slots();
    zov::VertexBuffer dynamicBuffer;
    ASSERT_EQ(dynamicBuffer.Create(28, 10, 0x144, true, 0), zov::ZOV_OK);
    // Creating a dynamic buffer again makes a new device buffer but adds no second listener. The
    // static vertex buffer adds none; the dynamic index buffer adds one.
    ASSERT_EQ(dynamicBuffer.Create(28, 10, 0x144, true, 0), zov::ZOV_OK);
    EXPECT_EQ(render->mDeviceReset.num_slots(), slots + 1);
    zov::VertexBuffer staticBuffer;
    ASSERT_EQ(staticBuffer.Create(16, 10, 0x42, false, 0), zov::ZOV_OK);
    zov::IndexBuffer dynamicIndices;
    ASSERT_EQ(dynamicIndices.Create(true, 8, true), zov::ZOV_OK);
    EXPECT_EQ(render->mDeviceReset.num_slots(), slots + 2);
    // Sizes are count × stride: 280 = 10 × 28, 160 = 10 × 16, and 32 = 8 × 4 with format 102,
    // 32-bit indices. Dynamic buffers use usage 0x208 in pool 0; the static one uses 0x8,
    // write-only, in pool 1, the managed pool.
    EXPECT_EQ(CallsStartingWith("Create"), (std::vector<std::string>{"CreateVertexBuffer(280, 0x208, 0x144, 0)",
                                                                     "CreateVertexBuffer(280, 0x208, 0x144, 0)",
                                                                     "CreateVertexBuffer(160, 0x8, 0x42, 1)",
                                                                     "CreateIndexBuffer(32, 0x208, 102, 0)"}));

    ClearCalls();
    dynamicBuffer.Lock(2, 3, false);
    dynamicBuffer.Unlock();
    dynamicBuffer.Lock(0, 10, true);
    dynamicBuffer.Unlock();
    staticBuffer.Lock(0, 10, false);
    staticBuffer.Unlock();
    dynamicIndices.Lock(8, 2, false); // the offset is in bytes, unscaled
    dynamicIndices.Unlock();
    // Vertex offsets and sizes are scaled by the stride: vertices 2 to 4 of 28 bytes give offset
    // 56 and size 84. Dynamic locks use 0x1800 (no-overwrite plus no-syslock), or 0x2800 (discard
    // plus no-syslock) when discarding; the static buffer locks with 0. The index lock scales only
    // the count: 2 × 4 = 8 bytes at byte offset 8.
    const std::vector<std::string> locks = {"VertexBuffer::Lock(56, 84, 0x1800)",
                                            "VertexBuffer::Lock(0, 280, 0x2800)",
                                            "VertexBuffer::Lock(0, 160, 0x0)", "IndexBuffer::Lock(8, 8, 0x1800)"};
    EXPECT_EQ(Calls(), locks);

    // Releasing disconnects the listeners, and a released buffer's Lock returns null.
    dynamicBuffer.Release();
    dynamicIndices.Release();
    EXPECT_EQ(render->mDeviceReset.num_slots(), slots);
    EXPECT_EQ(dynamicBuffer.Lock(0, 1, true), nullptr);
}

TEST_F(RenderTest, VideoModesChangeTheWindowAndResetTheDevice)
{
    // Without a device the call is refused; a zero width is refused too.
    EXPECT_EQ(render->SetVideoMode(false, 800, 600, nullptr, nullptr), zov::ZOV_E_INVALID);
    InitDevice();
    EXPECT_EQ(render->SetVideoMode(false, 0, 600, nullptr, nullptr), zov::ZOV_E_INVALID);

    // Windowed: the client area gets the size asked for.
    const D3DFORMAT format = D3DFMT_A8R8G8B8;
    // The log shows the format as 0x15, the value of D3DFMT_A8R8G8B8, and a later call without a
    // format keeps it.
    ASSERT_EQ(render->SetVideoMode(false, 800, 600, nullptr, &format), zov::ZOV_OK);
    RECT rc;
    GetClientRect(app.GetWindow(), &rc);
    EXPECT_EQ(rc.right - rc.left, 800);
    EXPECT_EQ(rc.bottom - rc.top, 600);
    // Windowed mode restores the style the engine saved.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(app.GetWindow(), GWL_STYLE)),
              zov::Engine::Instance()->GetSavedStyle());
    std::vector<std::string> resets = CallsStartingWith("Reset(");
    ASSERT_FALSE(resets.empty());
    EXPECT_EQ(resets.back(), "Reset(800x600, windowed 1, depth 80)");
    EXPECT_TRUE(LogHasInOrder({"Setting videomode: windowed, 800x600@0, 0x15"}));

    // Full screen: the window has no frame and stays on top; immediate
    // presentation when the caps offer it.
    const unsigned refresh = 75;
    // Full screen drops every style bit but WS_VISIBLE and makes the window topmost. The default
    // script's caps offer immediate presentation, so that interval is chosen.
    ASSERT_EQ(render->SetVideoMode(true, 1024, 768, &refresh, nullptr), zov::ZOV_OK);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(app.GetWindow(), GWL_STYLE)), static_cast<DWORD>(WS_VISIBLE));
    EXPECT_TRUE(GetWindowLongA(app.GetWindow(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(render->GetPresentParams().FullScreen_PresentationInterval, D3DPRESENT_INTERVAL_IMMEDIATE);
    EXPECT_EQ(CallsStartingWith("Reset(").back(), "Reset(1024x768, windowed 0, depth 80)");
    EXPECT_TRUE(LogHasInOrder({"Setting videomode: fullscreen, 1024x768@75, 0x15"}));

    // Resizing is for windowed devices only.
    ClearCalls();
    // In full screen, Resize succeeds without resetting, and the back buffer stays 1024 wide.
    EXPECT_EQ(render->Resize(640, 480), zov::ZOV_OK);
    EXPECT_TRUE(CallsStartingWith("Reset(").empty());
    EXPECT_EQ(render->GetPresentParams().BackBufferWidth, 1024u);

    ClearCalls();
    ASSERT_EQ(render->SetVideoMode(false, 640, 400, nullptr, nullptr), zov::ZOV_OK);
    // Going back to windowed drops the topmost flag; Resize then resets to the new size, and the
    // viewport follows it.
    EXPECT_FALSE(GetWindowLongA(app.GetWindow(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    ClearCalls();
    EXPECT_EQ(render->Resize(500, 300), zov::ZOV_OK);
    EXPECT_EQ(CallsStartingWith("Reset("), std::vector<std::string>{"Reset(500x300, windowed 1, depth 80)"});
    unsigned w = 0, h = 0;
    render->GetViewportSize(w, h);
    EXPECT_EQ(w, 500u);
    EXPECT_EQ(h, 300u);
}

TEST_F(RenderTest, FullScreenWithoutImmediatePresentationUsesTheDefaultInterval)
{
    plat::recording::AdapterScript script;
    // Caps offering only interval one make full screen fall back to D3DPRESENT_INTERVAL_DEFAULT.
    script.caps.PresentationIntervals = D3DPRESENT_INTERVAL_ONE;
    plat::recording::SetScript(script);
    InitDevice();
    ASSERT_EQ(render->SetVideoMode(true, 800, 600, nullptr, nullptr), zov::ZOV_OK);
    EXPECT_EQ(render->GetPresentParams().FullScreen_PresentationInterval, D3DPRESENT_INTERVAL_DEFAULT);
}

TEST_F(RenderTest, WorldTouchesPointScaleOnlyWhenTheCameraFieldOfViewChanges)
{
    InitDevice();
    zov::World* world = zov::World::Instance();
    world->OnDeviceReset(); // no camera: nothing happens
    EXPECT_TRUE(Calls().empty());

    boost::shared_ptr<zov::Camera> camera(new zov::Camera);
    camera->mNear = 1.0f;
    camera->mFar = 100.0f;
    world->mCamera = camera;
    world->OnDeviceReset(); // fov 0, as remembered: the camera is applied, no point scale
    EXPECT_TRUE(CallsStartingWith("SetRenderState(160").empty());
    // Projection (transform 3) is set before view (2).
    EXPECT_EQ(CallsStartingWith("SetTransform("),
              (std::vector<std::string>{"SetTransform(3)", "SetTransform(2)"}));

    camera->mFov = 1.0f;
    ClearCalls();
    // The first reset after the field of view goes from 0 to 1 sends point scale C (render state
    // 160) once. The second reset sees the remembered value and sends nothing.
    world->OnDeviceReset();
    world->OnDeviceReset();
    const std::vector<std::string> sets = CallsStartingWith("SetRenderState(160, ");
    ASSERT_EQ(sets.size(), 1u);
    unsigned bits = 0;
    // The float travels as its bit pattern in the DWORD, so the bits are copied back into a float;
    // with fov 1 the value is tan(0.5)² ≈ 0.298.
    std::sscanf(sets[0].c_str(), "SetRenderState(160, %u)", &bits);
    float c;
    std::memcpy(&c, &bits, 4);
    EXPECT_NEAR(c, std::tan(0.5f) * std::tan(0.5f), 1e-5f);
}

struct BoxCase {
    const char* name;
    zov::Vec3 origin;
    bool visible;
};

TEST_F(RenderTest, CameraCullsBoxesWhollyBehindOnePlane)
{
    InitDevice();
    zov::Camera camera;
    // Close to π/2, a 90-degree vertical field of view.
    camera.mFov = 1.5707964f;
    camera.mNear = 1.0f;
    camera.mFar = 100.0f;
    camera.Update(false);
    // Unit boxes; the camera at the origin looks along +z, 90 degrees up and
    // down, 4:3 across (the 640 x 480 window).
    const BoxCase cases[] = {
        {"ahead", zov::Vec3(-0.5f, -0.5f, 10.0f), true},
        {"across the left plane", zov::Vec3(-27.0f, 0.0f, 20.0f), true},
        {"wholly left", zov::Vec3(-40.0f, 0.0f, 20.0f), false},
        {"wholly above", zov::Vec3(0.0f, 40.0f, 20.0f), false},
        {"behind the eye", zov::Vec3(0.0f, 0.0f, -5.0f), false},
        {"between the eye and the near plane", zov::Vec3(-0.5f, -0.5f, -0.5f), false},
        {"beyond the far plane", zov::Vec3(0.0f, 0.0f, 150.0f), false},
        {"across the far plane", zov::Vec3(0.0f, 0.0f, 99.5f), true},
    };
    // At depth 20 the planes sit at y = ±20 and x = ±26.67 (20 × 4/3). A unit box at x −27 reaches
    // across −26.67, while one at −40 is wholly outside and one at y 40 wholly above. A box
    // reaching no further than z 0.5 lies before the near plane at 1, and one at 150 lies beyond
    // 100. One starting at 99.5 crosses the far plane and stays visible.
    for (const BoxCase& c : cases) {
        zov::Primitives::OBB box;
        box.mOrigin = c.origin;
        box.mE0 = zov::Vec3(1, 0, 0);
        box.mE1 = zov::Vec3(0, 1, 0);
        box.mE2 = zov::Vec3(0, 0, 1);
        EXPECT_EQ(camera.IsVisible(box), c.visible) << c.name;
    }
}

TEST_F(RenderTest, ViewportSizeSignalFiresAlsoForTheSameSize)
{
    zov::Viewport* viewport = zov::Viewport::Instance();
    int fired = 0;
    boost::signals2::scoped_connection c = viewport->mSizeChanged.connect([&] { ++fired; });
    // The signal fires on every call, even when the size repeats.
    viewport->SetSize(1024, 768);
    viewport->SetSize(1024, 768);
    EXPECT_EQ(fired, 2);
    // The inverse width follows the size set: 1/1024.
    EXPECT_FLOAT_EQ(viewport->GetInvWidth(), 1.0f / 1024.0f);
}

} // namespace
