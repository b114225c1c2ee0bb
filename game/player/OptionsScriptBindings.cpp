// The options as the options screen's scripts see them. Kept apart: the
// binding library's headers are slow to compile.
#include "game/player/OptionsScriptBindings.h"

#include "game/player/GameOptions.h"

#include <luabind/luabind.hpp>

namespace {

// A free function that reads the resolution through a const reference and serves as the read side
// of the screen_resolution property.
int GetScreenResolution(const GameOptions& options)
{
    return options.GetScreenResolution();
}

} // namespace

// Registers the class on every call, even with a null options pointer, so scripts always see the
// class and its ESR_ values. Writing screen_resolution calls ApplyVideoMode, not a plain setter,
// so a script assignment applies the video mode.
void RegisterOptionsScriptClass(lua_State* state, GameOptions* options)
{
    using namespace luabind;
    module(state)[class_<GameOptions>("GameOptions")
                      .property("music_volume", &GameOptions::GetMusicVolume, &GameOptions::SetMusicVolume)
                      .property("sound_volume", &GameOptions::GetSoundVolume, &GameOptions::SetSoundVolume)
                      .property("screen_resolution", &GetScreenResolution, &GameOptions::ApplyVideoMode)
                      .property("fullscreen", &GameOptions::GetFullscreen, &GameOptions::SetFullscreen)
                      .property("show_helps_flag", &GameOptions::GetShowHelps, &GameOptions::SetShowHelps)
                      .def("can_support_screen_resolution", &GameOptions::CanSupportScreenResolution)
                      .def("save_game_options", &GameOptions::SaveGameOptions)
                      .enum_("EScreenResolution")[value("ESR_800X600", GameOptions::ESR_800X600),
                                                  value("ESR_1024X768", GameOptions::ESR_1024X768),
                                                  value("ESR_1280X1024", GameOptions::ESR_1280X1024),
                                                  value("ESR_MAX_RESOLUTIONS", GameOptions::ESR_MAX_RESOLUTIONS)]];
    // Only a non-null pointer becomes the global; with null, any earlier gGameOptions is left
    // untouched. Scripts use the pointer itself, so the options must outlive the state's use of
    // them.
    if (options)
        globals(state)["gGameOptions"] = options;
}
