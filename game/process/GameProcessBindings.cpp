// The play screen's script classes. Kept apart: the binding library's
// headers are slow to compile.
#include "game/process/GameProcessBindings.h"

#include "game/base/AppCalls.h"
#include "game/field/GameScriptConstants.h"
#include "game/process/PlayerInfo.h"

#include "engine/core/Log.h"
#include "engine/core/LuaScript.h"
#include "engine/ui/UIRepository.h"

#include <luabind/luabind.hpp>

#include <exception>

namespace {

// Takes the message type as a plain int so scripts can pass the numeric constants; the cast maps
// it onto the enum. luabind passes the PlayerInfo object as the first argument, so this is bound
// as a method.
bool IsHelpMessageShown(const GameProcess::PlayerInfo& info, int type)
{
    return info.IsHelpMessageShown(static_cast<EHelpMessageType>(type));
}

// Same as IsHelpMessageShown, but records the flag; passing false clears a message so it can be
// shown again.
void MarkHelpMessageShown(GameProcess::PlayerInfo& info, int type, bool shown)
{
    info.MarkHelpMessageShown(static_cast<EHelpMessageType>(type), shown);
}

// The background of the location being played.
void SetBackgroundAsWallpaper(const GameProcess& process)
{
    // Bound as a GameProcess method, so luabind passes the object the script calls it on as the
    // first argument.
    app::SetWallpaper(process.GetLocation());
}

// A class registered through luabind's module becomes a global of its name, so a nil global means
// the class has not been registered in this state yet.
bool HasClass(lua_State* state, const char* name)
{
    return luabind::type(luabind::globals(state)[name]) != LUA_TNIL;
}

// Holds the script lock for the whole call, including any registration it triggers. Registering
// first ensures luabind knows T before the assignment. Any luabind exception is logged and leaves
// the global unset.
template <class T>
void SetGlobal(const char* name, T* object)
{
    zov::LuaScript::ScopedLock lock;
    lua_State* state = zov::LuaScript::Instance()->GetState();
    if (!state)
        return;
    try {
        // Only "GameProcess" is tested because RegisterGameProcessBindings registers "PlayerInfo"
        // at its end, so one check covers both pointer types.
        if (!HasClass(state, "GameProcess"))
            RegisterGameProcessBindings(state);
        // A raw pointer makes luabind hold a reference, so the object must outlive the script's
        // use of the global.
        luabind::globals(state)[name] = object;
    } catch (const std::exception& e) {
        zov::LogError("Can't set the script global %s: %s", name, e.what());
    }
}

} // namespace

// Runs in this order: the game's constants, the GameProcess class, its repository field, then
// PlayerInfo.
void RegisterGameProcessBindings(lua_State* state)
{
    if (!state)
        return;
    RegisterGameScriptConstants(state);
    zov::LuaScript::ScopedLock lock;
    using namespace luabind;
    // The methods in their registration order; the help window's and the
    // diary's join with them.
    module(state)[class_<GameProcess>("GameProcess")
                      .def("select_game_bonus", &GameProcess::SelectGameBonus)
                      .def("is_bonus_level_active", &GameProcess::IsBonusLevelActive)
                      .def("show_help_window", &GameProcess::ShowHelpWindow)
                      .def("hide_help_window", &GameProcess::HideHelpWindow)
                      .def("end_bonus_level", &GameProcess::EndBonusLevel)
                      .def("show_hint", &GameProcess::ShowHint)
                      .def("can_show_help_window_now", &GameProcess::CanShowHelpWindowNow)
                      .def("on_hint_ball_on", &GameProcess::OnHintBallOn)
                      .def("on_hint_ball_out", &GameProcess::OnHintBallOut)
                      .def("use_good_power_bonuses", &GameProcess::UseGoodPowerBonuses)
                      .def("activate_bonus_level", &GameProcess::ActivateBonusLevel)
                      .def("set_background_as_wallpaper", &SetBackgroundAsWallpaper)
                      .def("new_diary_note", &GameProcess::NewDiaryNote)
                      .def("set_diary_text", &GameProcess::SetDiaryText)
                      .def("select_next_diary_note", &GameProcess::SelectNextDiaryNote)
                      .def("select_prev_diary_note", &GameProcess::SelectPrevDiaryNote)
                      .def("diary_close", &GameProcess::DiaryClose)
    ];
    // Indexing a luabind object can throw. A failure here is logged, and the class stays
    // registered without its repository field.
    try {
        object gameProcessClass = globals(state)["GameProcess"];
        // Stored on the class table, so scripts reach it as GameProcess.repository without needing
        // an instance.
        gameProcessClass["repository"] = &GameProcess::GetRepository();
    } catch (const std::exception& e) {
        zov::LogError("Can't give the script class GameProcess its repository: %s", e.what());
    }
    // Registered from inside this call, so a single registration gives the state both classes.
    RegisterPlayerInfoBindings(state);
}

void RegisterPlayerInfoBindings(lua_State* state)
{
    zov::LuaScript::ScopedLock lock;
    using namespace luabind;
    module(state)[class_<GameProcess::PlayerInfo>("PlayerInfo")
                      .def("is_help_message_shown", &IsHelpMessageShown)
                      .def("mark_help_message_shown", &MarkHelpMessageShown)];
}

void SetGameProcessGlobal(GameProcess* process)
{
    SetGlobal("gGameProcess", process);
}

void SetPlayerInfoGlobal(GameProcess::PlayerInfo* info)
{
    SetGlobal("gPlayerInfo", info);
}

// Does nothing without a Lua state. Otherwise it pushes the boolean and pops it into the global.
void SetWaitForHelpWindow(bool wait)
{
    zov::LuaScript::ScopedLock lock;
    lua_State* state = zov::LuaScript::Instance()->GetState();
    if (!state)
        return;
    lua_pushboolean(state, wait ? 1 : 0);
    lua_setglobal(state, "wait_for_help_window");
}

// Three outcomes, so a missing or non-boolean value can be told apart from false. The single pop
// leaves the Lua stack as it was found.
WaitFlag ReadWaitForHelpWindow()
{
    zov::LuaScript::ScopedLock lock;
    lua_State* state = zov::LuaScript::Instance()->GetState();
    if (!state)
        return WaitFlag::NotBoolean;
    lua_getglobal(state, "wait_for_help_window");
    WaitFlag flag = WaitFlag::NotBoolean;
    // lua_isboolean rejects nil, numbers and strings, so a script value of 1 or "true" reads as
    // NotBoolean, not True.
    if (lua_isboolean(state, -1))
        flag = lua_toboolean(state, -1) ? WaitFlag::True : WaitFlag::False;
    lua_pop(state, 1);
    return flag;
}
