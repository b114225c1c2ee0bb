// A small engine program for the keyboard and mouse tests on a real X
// server: it runs its arguments as console commands, enables key bindings
// and logs every character and left button press its window procedure
// hands to the interface. Its mouse is not exclusive, as in a menu.
#include "engine/core/Application.h"
#include "engine/core/Cmd.h"
#include "engine/core/Log.h"
#include "engine/media/Input.h"
#include "engine/ui/UIInterface.h"
#include "engine/ui/UIObject.h"

#include <boost/make_shared.hpp>

namespace {

// The whole screen: one control that logs what reaches it.
class ProbeControl : public zov::UIObject {
public:
    void Render(const zov::ARGB&, const zov::Vec2&, const zov::Vec2&) override {}
    void OnKey(wchar_t ch) override { zov::LogInfo("probe character %d", static_cast<int>(ch)); }
    bool OnMouse(float x, float y, unsigned message, unsigned) override
    {
        if (message == WM_LBUTTONDOWN)
            zov::LogInfo("probe left button at %.0f %.0f", x, y);
        return false;
    }
};

class Probe : public zov::Application {
public:
    Probe()
    {
        auto root = boost::make_shared<ProbeControl>();
        mInterface.mRoot = root;
        mInterface.SetFocus(root);
    }
    zov::UIInterface* GetInterface() override { return &mInterface; }
    void Update() override
    {
        // The script types only once the loop reads input.
        if (!mRunning)
            zov::LogInfo("probe running");
        mRunning = true;
        mTimer.Update();
    }
    void Render() override {}

private:
    zov::UIInterface mInterface;
    bool mRunning = false;
};

Probe& TheProbe()
{
    static Probe probe;
    return probe;
}

} // namespace

zov::Application* zov::GetApplication()
{
    return &TheProbe();
}

int main(int argc, char** argv)
{
    zov::Cmd::Instance();
    Probe& probe = TheProbe();
    if (zov::Failed(probe.Init(nullptr, "", "ZOV_InputProbe", "Input probe")))
        return 1;
    for (int i = 1; i < argc; ++i)
        zov::Cmd::Instance()->Execute(argv[i]);
    if (zov::Failed(probe.InitRender()))
        return 1;
    zov::Input::Instance()->EnableBindings(true);
    // As a menu screen does: the system cursor, window coordinates.
    const bool exclusive = false;
    zov::Input::Instance()->SetMouseExclusive(exclusive);
    probe.MainLoop();
    probe.Shutdown();
    return 0;
}
