#pragma once

#include "game/field/CellKind.h"

// Silvecur eggs take only the reflect bonus; a bonus egg is drawn in the
// overlay pass, above the eggs around it.
class SilvecurCell : public CellKind<SilvecurCell> {
public:
    SilvecurCell();

    static void Preload(PrecacheTaskList& tasks);

    void Render() override;
    void RenderOverlay() override;
    [[nodiscard]] bool SetBonus(const EEggBonusType& bonus) override;
};

BOOST_CLASS_EXPORT_KEY2(SilvecurCell, "SilvecurCell")
