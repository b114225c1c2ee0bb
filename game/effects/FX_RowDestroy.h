#pragma once

#include "game/effects/FX_Blast.h"

// The blast of a row destroyer: trails left to "left_point" and right to
// "right_point" from "middle_point", each travelling "speed" interface
// units in the 10000 ticks of travel.
class FX_RowDestroy : public FX_Blast {
public:
    FX_RowDestroy();

    void Init(const EffectParams& params) override;

private:
    void MoveHeads(float t) override;
    bool IsOver() const override;

    float mSpeed;
};
