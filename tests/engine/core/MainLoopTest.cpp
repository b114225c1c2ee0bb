#include "support/FileTestUtil.h"
#include "support/SavedState.h"
#include "support/TestApplication.h"

#include "engine/core/Engine.h"
#include "engine/core/EngineVars.h"
#include "engine/core/LuaCall.h"
#include "engine/core/ProfileManager.h"
#include "engine/ui/UIConsoleOverlay.h"
#include "engine/ui/UIInterface.h"
#include "engine/ui/UIObject.h"
#include "engine/ui/UIStandardConsole.h"

#include <boost/make_shared.hpp>

#include "platform/host/CloseRequest.h"
#include "platform/host/Platform.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// The whole screen: a root control that records what reaches it and holds
// the focus.
struct RecordingControl : zov::UIObject {
    std::vector<std::string>* events = nullptr;
    void Render(const zov::ARGB&, const zov::Vec2&, const zov::Vec2&) override {}
    void OnKey(wchar_t ch) override
    {
        std::ostringstream s;
        s << "key " << static_cast<int>(ch);
        events->push_back(s.str());
    }
    bool OnMouse(float x, float y, unsigned message, unsigned wParam) override
    {
        std::ostringstream s;
        s << "mouse " << x << " " << y << " 0x" << std::hex << message << " " << wParam;
        events->push_back(s.str());
        return true;
    }
};

// Records what each frame does; a script may act at the start of a frame.
class ScriptedApp : public zov::Application {
public:
    int frame = 0;
    std::vector<std::string> events;
    std::function<void(int)> script;
    zov::UIInterface ui;
    bool withInterface = false;

    ScriptedApp()
    {
        auto root = boost::make_shared<RecordingControl>();
        root->events = &events;
        ui.mRoot = root;
        ui.SetFocus(root);
    }

    void Update() override
    {
        ++frame;
        events.push_back("update " + std::to_string(frame));
        if (script)
            script(frame);
        mTimer.Update();
    }
    void Render() override { events.push_back("render " + std::to_string(frame)); }
    zov::UIInterface* GetInterface() override { return withInterface ? &ui : nullptr; }
    LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_USER || message == WM_DESTROY || message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN ||
            message == WM_KEYDOWN) {
            std::ostringstream s;
            s << "msg 0x" << std::hex << message << std::dec << " " << frame;
            events.push_back(s.str());
        }
        return zov::Application::WndProc(hwnd, message, wParam, lParam);
    }
    void Run() { MainLoop(); }
};

class MainLoopTest : public test::RestoringTest {
protected:
    void SetUp() override
    {
        plat::ResetMessageQueue();
        savedLogfile = zov::g_logfile->GetValue();
        zov::g_logfile->SetValue(test::TempPath("mainloop.log"));
        test::SetApplication(&app);
        ASSERT_PRED1(zov::Succeeded, app.Init(nullptr, "", "MainLoopTest", "main loop"));
        ASSERT_NE(app.GetWindow(), nullptr);
        app.GetTimer().Update();
        app.events.clear();
    }
    void TearDown() override
    {
        if (app.GetWindow())
            DestroyWindow(app.GetWindow());
        test::SetApplication(nullptr);
        // Small sums never decay away: a later test reads the loop's sections from zero.
        zov::ProfileManager::Instance()->ClearSums();
        zov::g_logfile->SetValue(savedLogfile);
    }
    ScriptedApp app;
    std::string savedLogfile;
};

TEST_F(MainLoopTest, OneMessagePerFrameAndTheLoopEndsOnQuit)
{
    HWND w = app.GetWindow();
    // Two consecutive mouse moves merge into the newest, as the window system does.
    plat::PostInputMessage(w, WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
    plat::PostInputMessage(w, WM_MOUSEMOVE, 0, MAKELPARAM(5, 6));
    plat::PostInputMessage(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 6));
    app.script = [&](int frame) {
        if (frame == 4) {
            PostMessageA(w, WM_CLOSE, 0, 0);
            PostMessageA(nullptr, WM_USER, 0, 0); // a thread message, taken after the window is gone
        }
        if (frame > 20)
            PostQuitMessage(1); // a runaway loop ends the test instead of hanging it
    };
    app.Run();
    std::vector<std::string> expected = {
        "update 1", "render 1",    "msg 0x200 1", "update 2",
        "render 2", "msg 0x201 2", "update 3",    "render 3", // no message: the loop goes on
        "update 4", "render 4",    "msg 0x2 4",               // WM_CLOSE taken: the window is destroyed
        "update 5",                                           // no drawing without a window
        "update 6",                                           // WM_QUIT taken: the loop ends after this frame
    };
    EXPECT_EQ(app.events, expected);
    EXPECT_EQ(app.GetWindow(), nullptr);
}

TEST_F(MainLoopTest, FrameWeightFollowsProfileFrameRate)
{
    struct Row {
        const char* rate;
        bool fromDelta;
        int32_t weight;
    } rows[] = {{"50", false, 200}, {"0", true, 0}, {"-1", true, 0}, {"3", false, 3333}};
    for (const Row& r : rows) {
        zov::g_profile_frame_rate->SetValue(r.rate);
        app.script = [](int) { PostQuitMessage(0); };
        app.Run();
        int32_t expected = r.fromDelta ? app.GetTimer().mDelta : r.weight;
        EXPECT_EQ(zov::ProfileManager::Instance()->GetFrameWeight(), expected) << r.rate;
    }
    zov::g_profile_frame_rate->SetValue("-1");
}

TEST_F(MainLoopTest, KeysAndMouseReachTheInterfaceOnlyWhenThereIsOne)
{
    HWND w = app.GetWindow();
    plat::PostInputMessage(w, WM_KEYDOWN, 'A', 0x1E << 16, L'a'); // no interface: dropped
    app.script = [&](int frame) {
        if (frame == 2) {
            app.withInterface = true;
            plat::PostInputMessage(w, WM_KEYDOWN, 'A', 0x1E << 16, L'a');
            plat::PostInputMessage(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(0, 0));
            plat::PostInputMessage(w, WM_MOUSEMOVE, 0, MAKELPARAM(640, 480));
        }
        if (frame == 6)
            PostQuitMessage(0);
    };
    app.Run();
    std::vector<std::string> seen;
    for (const std::string& e : app.events)
        if (e.rfind("key", 0) == 0 || e.rfind("mouse", 0) == 0)
            seen.push_back(e);
    std::vector<std::string> expected = {
        "key 97",
        "mouse -320 240 0x201 1", // the client area's top-left corner
        "mouse 320 -240 0x200 0", // its bottom-right corner
    };
    EXPECT_EQ(seen, expected);
}

TEST_F(MainLoopTest, KeysTypedWhileTheEnginesConsoleSlidesOpenReachNoControl)
{
    test::ScratchFolder folder("slide_keys");
    std::ofstream(folder.Name() + "/console.interface")
        << "interface { width 800 height 600 control console { base.name console } }";
    const boost::shared_ptr<zov::Console> before = zov::Engine::Instance()->GetConsole();
    zov::UIConsoleOverlay& overlay = zov::Engine::Instance()->GetConsoleOverlay();
    ASSERT_EQ(overlay.Load(folder.Prefix() + "console.interface"), zov::ZOV_OK);
    HWND w = app.GetWindow();
    app.script = [&](int frame) {
        if (frame == 2) {
            app.withInterface = true;
            // The frames here do not move the slide on: it stays half open.
            overlay.GetConsole()->Toggle();
            plat::PostInputMessage(w, WM_KEYDOWN, 'A', 0x1E << 16, L'a');
        }
        if (frame == 5)
            PostQuitMessage(0);
    };
    app.Run();
    const bool sliding = overlay.GetConsole()->GetState() == zov::UIStandardConsole::ECS_OPENING;
    const std::wstring prompt = overlay.GetConsole()->GetPromptEdit().GetText();
    overlay.Unload();
    zov::Engine::Instance()->SetConsole(before);
    EXPECT_TRUE(sliding);
    for (const std::string& e : app.events)
        EXPECT_NE(e.rfind("key", 0), 0u) << e;
    EXPECT_EQ(prompt, L"");
}

// SIGTERM while a state machine's state never returns: the script is stopped,
// the window closes, the loop ends and takes the close, and the shut-down's
// scripts then run to their end.
TEST_F(MainLoopTest, ACloseRequestFromAnotherThreadEndsALoopStuckInAScript)
{
    test::LogCapture log;
    std::atomic<bool> started{false};
    lua_State* L = zov::LuaScript::Instance()->mState;
    {
        zov::LuaScript::ScopedLock lock;
        lua_pushlightuserdata(L, &started);
        lua_pushcclosure(L, [](lua_State* state) {
            static_cast<std::atomic<bool>*>(lua_touserdata(state, lua_upvalueindex(1)))->store(true);
            return 0;
        }, 1);
        lua_setglobal(L, "started");
        // The loop ends by itself after some seconds: a fault shows as a loop that goes on.
        const char* script = "SM_Run({ start = function(id) return 'spin' end,"
                             "  spin = function(id) started() for i = 1, 4e8 do end return '' end }, 0)"
                             "function leave() n = 0 for i = 1, 1e6 do n = n + 1 end end";
        ASSERT_EQ(luaL_dostring(L, script), LUA_OK);
    }
    std::thread closer([&] {
        while (!started)
            std::this_thread::yield();
        plat::RaiseCloseRequest();
    });
    app.script = [&](int frame) {
        if (frame > 20)
            PostQuitMessage(1); // a runaway loop ends the test instead of hanging it
    };
    app.Run();
    closer.join();
    const bool pending = plat::IsCloseRequestPending();
    plat::CloseRequestTaken();

    EXPECT_FALSE(pending);
    EXPECT_EQ(app.GetWindow(), nullptr);
    EXPECT_LT(app.frame, 6);
    EXPECT_TRUE(log.HasError("Call to state machine function failed, reason: lua runtime error, last SM state: spin"));
    log.Clear();
    zov::CallLua("leave");
    zov::LuaScript::ScopedLock lock;
    lua_getglobal(L, "n");
    EXPECT_EQ(lua_tonumber(L, -1), 1e6);
    lua_pop(L, 1);
    EXPECT_TRUE(log.Lines().empty());
}

// The window system may already be open in this process (an earlier test
// drew with it), and then no setting makes it fail: the failure is provoked
// in a fresh process that runs this test alone.
TEST(ApplicationInit, WindowCreationFailureIsReported)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto initFails = [] {
        test::ScopedWindowBackend sdl(plat::WindowBackend::Sdl);
        test::ScopedEnv driver("SDL_VIDEODRIVER", "no-such-driver");
        test::ScopedEnv display("DISPLAY", nullptr); // the failure's message box goes to standard error
        zov::g_logfile->SetValue(test::TempPath("fail.log"));
        zov::Application app;
        const bool failed = zov::Failed(app.Init(nullptr, "", "FailClass", "fail")) && app.GetWindow() == nullptr;
        std::_Exit(failed ? 0 : 1);
    };
    EXPECT_EXIT(initFails(), ::testing::ExitedWithCode(0), "The window \"fail\" could not be created.");
}

} // namespace
