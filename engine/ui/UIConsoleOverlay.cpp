/*
 * Loads an interface file into a repository of its own and takes its control named "console" as
 * both the root of a private interface and the engine's console sink. Unload, and the next Load,
 * drop all of it again. IsActive compares the engine's current console with this one, so once a
 * screen sets another console, Update, Render and GetInterface do nothing. HoldsKeyboard adds that
 * the console is not closed.
 */
#include "engine/ui/UIConsoleOverlay.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/UIStandardConsole.h"

namespace zov {

const char* const UIConsoleOverlay::kFileName = "console.interface";

UIConsoleOverlay::UIConsoleOverlay()
{
}

UIConsoleOverlay::~UIConsoleOverlay()
{
    // The engine itself may be going: its sink is its own to drop.
    mInterface.mRoot.reset();
}

Result UIConsoleOverlay::Load(const std::string& fileName)
{
    // Unloading first makes a second Load replace the old console instead of keeping both.
    Unload();
    Result r = mRepository.LoadFile(fileName);
    if (Failed(r)) {
        LogError("Can't load the console interface \"%s\" (hr == 0x%X)", fileName.c_str(),
                 static_cast<unsigned>(r));
        mRepository.Clear();
        return r;
    }
    const auto& controls = mRepository.GetControls();
    auto it = controls.find("console");
    // A "console" control of another class counts as missing.
    mConsole = it != controls.end() ? boost::dynamic_pointer_cast<UIStandardConsole>(it->second)
                                    : boost::shared_ptr<UIStandardConsole>();
    if (!mConsole) {
        LogError("The console interface \"%s\" has no console control named \"console\"", fileName.c_str());
        mRepository.Clear();
        return ZOV_E_NOTFOUND;
    }
    mConsole->SetFocusInterface(&mInterface);
    mInterface.mRoot = mConsole;
    Engine::Instance()->SetConsole(mConsole);
    return ZOV_OK;
}

void UIConsoleOverlay::Unload()
{
    if (!mConsole)
        return;
    // When a screen has since set another console, the engine keeps that one.
    if (IsActive())
        Engine::Instance()->SetConsole(boost::shared_ptr<Console>());
    mInterface.SetFocus(boost::shared_ptr<UIFocusable>());
    mInterface.mRoot.reset();
    mConsole.reset();
    mRepository.Clear();
}

bool UIConsoleOverlay::IsActive() const
{
    return mConsole && Engine::Instance()->GetConsole() == mConsole;
}

bool UIConsoleOverlay::HoldsKeyboard() const
{
    return IsActive() && mConsole->GetState() != UIStandardConsole::ECS_CLOSED;
}

void UIConsoleOverlay::Update(int64_t dt)
{
    if (IsActive())
        mInterface.Update(dt);
}

void UIConsoleOverlay::Render()
{
    if (IsActive())
        mInterface.Render(Vec2(0, 0), Vec2(1, 1));
}

UIInterface* UIConsoleOverlay::GetInterface()
{
    return IsActive() ? &mInterface : nullptr;
}

} // namespace zov
