/*
 * Publishes the game's enum values to Lua as global numbers, so scripts can name egg kinds,
 * bonuses, game bonuses, help messages and game modes. kConstants pairs each global name with its
 * value, and RegisterGameScriptConstants pushes every entry into the given state.
 */
#include "game/field/GameScriptConstants.h"

#include "game/base/GameEnums.h"
#include "game/base/GameModeType.h"

#include "engine/core/LuaScript.h"

#include <lua.hpp>

namespace {

// One Lua global: the name it is set under and its integer value.
struct Constant {
    const char* name;
    int value;
};

// Help messages 23 to 32 have no constant: scripts reach the trophies from
// EHMT_TROPHY_FIRST.
const Constant kConstants[] = {
    {"EET_PHUKTU", EET_PHUKTU},
    {"EET_SILVECUR", EET_SILVECUR},
    {"EET_GOTION", EET_GOTION},
    {"EET_CAVOR", EET_CAVOR},
    {"EET_CLIFUR", EET_CLIFUR},
    {"EET_MIVOHA", EET_MIVOHA},
    {"EET_GLORUS", EET_GLORUS},
    {"EET_KIDEUR", EET_KIDEUR},
    {"EET_EVALON", EET_EVALON},
    {"MAX_EGGS", MAX_EGGS},

    {"EBT_DEFAULT", EBT_DEFAULT},
    {"EBT_BOMB", EBT_BOMB},
    {"EBT_LOCK", EBT_LOCK},
    {"EBT_RECOLOR", EBT_RECOLOR},
    {"EBT_NEW_BONUS", EBT_NEW_BONUS},
    {"EBT_LIGHTING", EBT_LIGHTING},
    {"EBT_LINK", EBT_LINK},
    {"EBT_STONE", EBT_STONE},
    {"EBT_REFLECT", EBT_REFLECT},
    {"EBT_ROW_DESTROY", EBT_ROW_DESTROY},
    {"EBT_COL_DESTROY", EBT_COL_DESTROY},
    {"EBT_LINK_DESTROY", EBT_LINK_DESTROY},
    {"EBT_STONE_DESTROY", EBT_STONE_DESTROY},
    {"EBT_LOCK_DESTROY", EBT_LOCK_DESTROY},
    {"MAX_BONUSES", MAX_BONUSES},

    {"EGBT_ERASE_COLOR", EGBT_ERASE_COLOR},
    {"EGBT_SHUFFLE", EGBT_SHUFFLE},
    {"EGBT_MAGIC_DUST", EGBT_MAGIC_DUST},
    {"MAX_GAME_BONUSES", MAX_GAME_BONUSES},

    {"EHMT_BASIC_MOVE", EHMT_BASIC_MOVE},
    {"EHMT_FIRST_STONE", EHMT_FIRST_STONE},
    {"EHMT_FIRST_LINK", EHMT_FIRST_LINK},
    {"EHMT_FIRST_LOCK", EHMT_FIRST_LOCK},
    {"EHMT_BONUS_LEVEL_DESC", EHMT_BONUS_LEVEL_DESC},
    {"EHMT_GAME_BONUSES", EHMT_GAME_BONUSES},
    {"EHMT_ALLOW_POWER_EGG", EHMT_ALLOW_POWER_EGG},
    {"EHMT_POWER_PHUKTU", EHMT_POWER_PHUKTU},
    {"EHMT_POWER_SILVECUR", EHMT_POWER_SILVECUR},
    {"EHMT_POWER_GOTION", EHMT_POWER_GOTION},
    {"EHMT_POWER_CAVOR", EHMT_POWER_CAVOR},
    {"EHMT_POWER_CLIFUR", EHMT_POWER_CLIFUR},
    {"EHMT_POWER_MIVOHA", EHMT_POWER_MIVOHA},
    {"EHMT_POWER_GLORUS", EHMT_POWER_GLORUS},
    {"EHMT_POWER_KIDEUR", EHMT_POWER_KIDEUR},
    {"EHMT_POWER_EVALON", EHMT_POWER_EVALON},
    {"EHMT_ALLOW_BONUS_LEVEL_GAME", EHMT_ALLOW_BONUS_LEVEL_GAME},
    {"EHMT_BAD_GOOD_PART1", EHMT_BAD_GOOD_PART1},
    {"EHMT_BAD_GOOD_PART2", EHMT_BAD_GOOD_PART2},
    {"EHMT_PROGRESS_DECREASE", EHMT_PROGRESS_DECREASE},
    {"EHMT_ASSEMBLE_IMAGE", EHMT_ASSEMBLE_IMAGE},
    {"EHMT_NO_MOVES", EHMT_NO_MOVES},
    {"EHMT_MAX_HELP_MESSAGES", EHMT_MAX_HELP_MESSAGES},
    {"EHMT_TROPHY_FIRST", EHMT_TROPHY_FIRST},

    {"EGMT_ARCADE", EGMT_ARCADE},
    {"EGMT_CLASSIC", EGMT_CLASSIC},
    {"EGMT_MAX_MODES", EGMT_MAX_MODES},
};

} // namespace

void RegisterGameScriptConstants(lua_State* state)
{
    // A null state is ignored and nothing is registered.
    if (!state)
        return;
    // The ScopedLock is held across every push and set in the loop.
    zov::LuaScript::ScopedLock lock;
    for (const Constant& c : kConstants) {
        // Each value goes in as a Lua number, and lua_setglobal pops it into the global of that
        // name, so the stack ends as it began; a name listed twice would keep its last value.
        lua_pushnumber(state, c.value);
        lua_setglobal(state, c.name);
    }
}
