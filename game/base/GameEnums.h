#pragma once

// The enumerations the field, the cells, the effects and the play screen
// share. They are plain 32-bit integers everywhere: in memory, in the Lua
// state (as global numbers, see GameScriptConstants.h) and in save archives.
// Their underlying type is fixed, so any number read from a script or a
// save is a value of the enumeration that the code can judge (a kind of
// -1 is no kind), not undefined behaviour.

#include <cstdint>

// The kind of an egg; each kind has its own cell class.
enum EEggType : int32_t {
    EET_PHUKTU = 0,
    EET_SILVECUR = 1,
    EET_GOTION = 2,
    EET_CAVOR = 3,
    EET_CLIFUR = 4,
    EET_MIVOHA = 5,
    EET_GLORUS = 6,
    EET_KIDEUR = 7,
    EET_EVALON = 8,
    // The count of kinds, and the answer for a name that is no kind.
    MAX_EGGS = 9
};

// The bonus an egg carries; 0 is none.
enum EEggBonusType : int32_t {
    EBT_DEFAULT = 0,
    EBT_BOMB = 1,
    EBT_LOCK = 2,
    EBT_RECOLOR = 3,
    EBT_NEW_BONUS = 4,
    EBT_LIGHTING = 5,
    EBT_LINK = 6,
    EBT_STONE = 7,
    EBT_REFLECT = 8,
    EBT_ROW_DESTROY = 9,
    EBT_COL_DESTROY = 10,
    EBT_LINK_DESTROY = 11,
    EBT_STONE_DESTROY = 12,
    EBT_LOCK_DESTROY = 13,
    // The count of bonuses, and the answer for a name that is no bonus.
    MAX_BONUSES = 14
};

// A game bonus (rune) a cell can carry and the player can spend.
enum EGameBonusType : int32_t {
    EGBT_ERASE_COLOR = 0,
    EGBT_SHUFFLE = 1,
    EGBT_MAGIC_DUST = 2,
    // The count, and "none" on a cell: 0 is a bonus, not "none".
    MAX_GAME_BONUSES = 3
};

// A help window or trophy message; its key is HelpTopicKeys[value].
enum EHelpMessageType : int32_t {
    EHMT_BASIC_MOVE = 0,
    EHMT_FIRST_STONE = 1,
    EHMT_FIRST_LINK = 2,
    EHMT_FIRST_LOCK = 3,
    EHMT_BONUS_LEVEL_DESC = 4,
    EHMT_GAME_BONUSES = 5,
    EHMT_ALLOW_POWER_EGG = 6,
    EHMT_POWER_PHUKTU = 7,
    EHMT_POWER_SILVECUR = 8,
    EHMT_POWER_GOTION = 9,
    EHMT_POWER_CAVOR = 10,
    EHMT_POWER_CLIFUR = 11,
    EHMT_POWER_MIVOHA = 12,
    EHMT_POWER_GLORUS = 13,
    EHMT_POWER_KIDEUR = 14,
    EHMT_POWER_EVALON = 15,
    EHMT_ALLOW_BONUS_LEVEL_GAME = 16,
    EHMT_BAD_GOOD_PART1 = 17,
    EHMT_BAD_GOOD_PART2 = 18,
    EHMT_PROGRESS_DECREASE = 19,
    EHMT_ASSEMBLE_IMAGE = 20,
    EHMT_NO_MOVES = 21,
    // The ten trophies are 22 to 31, reached as EHMT_TROPHY_FIRST plus an
    // offset; 32 has neither constant nor key and is never requested.
    EHMT_TROPHY_FIRST = 22,
    // The count of bits in a set of shown messages is 33; as a request to
    // the help image this value clears its picture.
    EHMT_MAX_HELP_MESSAGES = 33
};

// Help topics that have a key (0 to 31).
const int kHelpTopicCount = 32;
// Positions in a set of shown help messages.
const int kHelpMessageBits = 33;

// The class of a bonus event; no script constants.
enum EEggBonusClass : int32_t { EEBC_BAD = 0, EEBC_GOOD = 1, EEBC_POWER = 2 };
