// The menu's script class. Kept apart: the binding library's headers are
// slow to compile.
#include "game/screens/MainMenuBindings.h"

#include "game/screens/MainMenu.h"

#include "engine/core/Log.h"
#include "engine/core/LuaScript.h"
#include "engine/ui/UIRepository.h"

#include <luabind/luabind.hpp>

#include <exception>

void RegisterMainMenuBindings(lua_State* state)
{
    // Without a Lua state there is nothing to register.
    if (!state)
        return;
    zov::LuaScript::ScopedLock lock;
    using namespace luabind;
    // Each script-side name calls the MainMenu method of the same meaning on whatever object the
    // script holds, usually gMainMenu.
    module(state)[class_<MainMenu>("MainMenu")
                      .def("update_welcome_label", &MainMenu::UpdateWelcomeLabel)
                      .def("activate_highscores", &MainMenu::ActivateHighscores)
                      .def("activate_backgrounds", &MainMenu::ActivateBackgrounds)
                      .def("activate_trophies", &MainMenu::ActivateTrophies)
                      .def("activate_credits", &MainMenu::ActivateCredits)
                      .def("deactivate_results_room", &MainMenu::DeactivateResultsRoom)
                      .def("select_background", &MainMenu::SelectBackground)
                      .def("hide_background", &MainMenu::HideBackground)
                      .def("set_background_as_wallpaper", &MainMenu::SetBackgroundAsWallpaper)
                      .def("change_highscores_mode", &MainMenu::ChangeHighscoresMode)];
    // Lookup and assignment through luabind can throw; the error is logged so the class stays
    // registered without its repository.
    try {
        object menuClass = globals(state)["MainMenu"];
        // Scripts reach the menu's controls as MainMenu.repository, the one shared repository.
        menuClass["repository"] = &MainMenu::GetRepository();
    } catch (const std::exception& e) {
        zov::LogError("Can't give the script class MainMenu its repository: %s", e.what());
    }
}

void SetMainMenuGlobal(MainMenu* menu)
{
    zov::LuaScript::ScopedLock lock;
    // The state is read under the lock so registration and assignment happen together.
    lua_State* state = zov::LuaScript::Instance()->GetState();
    if (!state)
        return;
    try {
        // A nil MainMenu global means the class was never registered in this state, so it is
        // registered before the global is set.
        if (luabind::type(luabind::globals(state)["MainMenu"]) == LUA_TNIL)
            RegisterMainMenuBindings(state);
        // Scripts get the menu object itself.
        luabind::globals(state)["gMainMenu"] = menu;
    } catch (const std::exception& e) {
        zov::LogError("Can't set the script global gMainMenu: %s", e.what());
    }
}
