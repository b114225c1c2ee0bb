#pragma once

// The game mode a profile plays; scripts see the same values as globals.
enum EGameModeType { EGMT_ARCADE = 0, EGMT_CLASSIC = 1, EGMT_MAX_MODES = 2 };
