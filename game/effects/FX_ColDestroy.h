#pragma once

#include "game/effects/FX_Blast.h"

// The blast of a column destroyer: trails up to "top_point" and down to
// "bottom_point" from "middle_point" (interface units, y downwards).
class FX_ColDestroy : public FX_Blast {
public:
    FX_ColDestroy();

    void Init(const EffectParams& params) override;

private:
    void MoveHeads(float t) override;
    bool IsOver() const override;
};
