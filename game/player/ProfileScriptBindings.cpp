// The profiles as scripts see them. Kept apart: the binding library's
// headers are slow to compile.
#include "game/player/ProfileScriptBindings.h"

#include "game/player/ProfileManager.h"

#include "engine/core/LuaScript.h"
#include "engine/ui/UIBindingValues.h"

#include <luabind/luabind.hpp>

#include <stdexcept>
#include <string>

namespace {

std::wstring GetPlayerName(const PlayerProfile& profile)
{
    return profile.GetPlayerName();
}

// A message book's text or a plain string.
void SetPlayerName(PlayerProfile& profile, const luabind::object& name)
{
    profile.SetPlayerName(zov::ui_binding::WideText(name));
}

// A script asking for a slot not in use gets an error, never a profile.
PlayerProfile* GetProfile(ProfileManager& manager, int index)
{
    PlayerProfile* profile = manager.GetProfile(index);
    if (!profile)
        throw std::out_of_range("get_profile: no profile " + std::to_string(index) + " among " +
                                std::to_string(manager.GetProfilesCount()));
    return profile;
}

bool TryAddProfile(ProfileManager& manager, const luabind::object& name)
{
    return manager.TryAddProfile(zov::ui_binding::WideText(name));
}

} // namespace

void RegisterProfileScriptClasses(lua_State* state, ProfileManager* manager)
{
    using namespace luabind;
    module(state)[class_<PlayerProfile>("PlayerProfile").property("player_name", &GetPlayerName, &SetPlayerName),
                  class_<ProfileManager>("ProfileManager")
                      .property("profiles_count", &ProfileManager::GetProfilesCount)
                      .property("current_profile_index", &ProfileManager::GetCurrentProfileIndex)
                      .def("get_profile", &GetProfile)
                      .def("try_add_profile", &TryAddProfile)
                      .def("select_profile", &ProfileManager::SelectProfile)
                      .def("delete_profile", &ProfileManager::DeleteProfile)];
    globals(state)["gProfileManager"] = manager;
}
