/*
 * Holds the text names of egg kinds, egg bonuses and help topics, each indexed by its enum value.
 * It finds a kind or bonus from its name with a linear exact-match search.
 */
#include "game/field/GameNames.h"

const std::string CellKindNames[MAX_EGGS] = {
    "phuktu", "silvecur", "gotion", "cavor", "clifur", "mivoha", "glorus", "kideur", "evalon",
};

const std::string EggBonusNames[MAX_BONUSES] = {
    "default", "bomb",    "lock",        "recolor",     "new_bonus",    "lighting",      "link",
    "stone",   "reflect", "row_destroy", "col_destroy", "link_destroy", "stone_destroy", "lock_destroy",
};

const std::string HelpTopicKeys[kHelpTopicCount] = {
    "basic_move",
    "first_stone",
    "first_link",
    "first_lock",
    "bonus_level_desc",
    "game_bonuses",
    "allow_power_egg",
    "power_phuktu",
    "power_silvecur",
    "power_gotion",
    "power_cavor",
    "power_clifur",
    "power_mivoha",
    "power_glorus",
    "power_kideur",
    "power_evalon",
    "allow_bonus_level_game",
    "bad_good_part1",
    "bad_good_part2",
    "progress_decrease",
    "assemble_image",
    "no_moves",
    "trophy_8_eggs",
    "trophy_lock_master",
    "trophy_combo_x10",
    "trophy_all_trophies",
    "trophy_no_hint",
    "trophy_all_eggs_in_bonus_level",
    "trophy_15_eggs_in_bonus_level",
    "trophy_speed",
    "trophy_half_more_eggs",
    "trophy_cross_bonus",
};

namespace {

// Returns the first index whose name matches, or N when none does, so callers compare the result
// against the array size.
template <size_t N>
int IndexOf(const std::string (&names)[N], const std::string& name)
{
    for (size_t i = 0; i < N; ++i)
        if (names[i] == name)
            return static_cast<int>(i);
    // A name that differs only in case, such as "Cavor", finds nothing, so EggTypeFromName returns
    // MAX_EGGS for it.
    return static_cast<int>(N);
}

} // namespace

int EggTypeFromName(const std::string& name)
{
    return IndexOf(CellKindNames, name);
}

int EggBonusFromName(const std::string& name)
{
    return IndexOf(EggBonusNames, name);
}
