// How far the play screen's gates stand closed (0 open, 1 closed) at a time
// of the state that moves them, and the level caption's fade.
#pragma once

#include "game/process/GameProcessState.h"

#include <cstdint>

namespace gates {

// The field gates of a state; shown is false when the state has none.
[[nodiscard]] float FieldGates(EGameProcessState state, uint32_t t, bool& shown);
// The big gates in the first half of an intro, and in its second half.
[[nodiscard]] float BigGatesClosing(uint32_t t);
[[nodiscard]] float BigGatesOpening(uint32_t t);
[[nodiscard]] float CaptionAlpha(uint32_t t);

} // namespace gates
