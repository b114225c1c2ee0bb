// The script class "Application" and its global "gApplication". Kept apart:
// the binding library's headers are slow to compile.
#include "game/app/Application.h"

#include "game/base/StateManager.h"
#include "game/player/OptionsScriptBindings.h"
#include "game/player/ProfileManager.h"
#include "game/player/ProfileScriptBindings.h"

#include "engine/core/LuaScript.h"
#include "engine/media/Audio.h"
#include "engine/media/Sample.h"
#include "engine/ui/UIInterface.h"

#include <luabind/luabind.hpp>

void Application::RegisterScriptClass()
{
    // The main thread runs state machines and interface handlers meanwhile.
    zov::LuaScript::ScopedLock lock;
    lua_State* state = zov::LuaScript::Instance()->GetState();
    if (!state)
        return;
    using namespace luabind;
    module(state)[class_<Application>("Application")
                      .def("pause_game", &Application::PauseGame)
                      .def("activate_game_state", &Application::ActivateGameState)
                      .def("get_interface", &Application::GetInterface)
                      .def("play_sample_from_file", &Application::PlaySampleFromFile)
                      .def("exit_game", &Application::ExitGame)];
    globals(state)["gApplication"] = this;
    RegisterProfileScriptClasses(state, ProfileManager::Instance());
    RegisterOptionsScriptClass(state, mOptions.get());
}

void Application::ActivateGameState(int index)
{
    StateManager::Instance()->RequestState(index, 0);
}

void Application::PlaySampleFromFile(const std::string& name)
{
    // A random one of the sample's waves.
    (void)zov::Audio::Instance()->PlaySample(zov::g_sampleCache.Get(name), 1);
}

void Application::ExitGame()
{
    PostQuitMessage(0);
}
