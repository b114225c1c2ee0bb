#pragma once

#include "game/effects/FX_Bolt.h"

// The blue bolt of the field's and the bonus level's bonus actions: one
// second, with glows along it and a spiky tip.
class FX_Electro : public FX_Bolt {
public:
    FX_Electro();
};
