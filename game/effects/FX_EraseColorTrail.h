#pragma once

#include "game/effects/FX_Bolt.h"

// The orange bolt of the erase-colour game bonus, one to every egg of the
// chosen colour: wider toward its end, strongly bent, 0.6 seconds.
class FX_EraseColorTrail : public FX_Bolt {
public:
    FX_EraseColorTrail();
};
