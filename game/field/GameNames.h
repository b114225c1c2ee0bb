#pragma once

#include "game/base/GameEnums.h"

#include <string>

// The names by which configuration files refer to egg kinds and bonuses, and
// the message keys of the help topics, in value order.
extern const std::string CellKindNames[MAX_EGGS];
extern const std::string EggBonusNames[MAX_BONUSES];
extern const std::string HelpTopicKeys[kHelpTopicCount];

// The kind whose name equals name byte for byte (case matters), or MAX_EGGS.
[[nodiscard]] int EggTypeFromName(const std::string& name);
// The bonus whose name equals name byte for byte, or MAX_BONUSES.
[[nodiscard]] int EggBonusFromName(const std::string& name);
