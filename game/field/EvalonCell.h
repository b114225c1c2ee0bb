#pragma once

#include "game/field/CellKind.h"

// Evalon eggs take only the lighting bonus and wear no glow.
class EvalonCell : public CellKind<EvalonCell> {
public:
    EvalonCell();

    static void Preload(PrecacheTaskList& tasks);

    void Render() override;
    [[nodiscard]] bool SetBonus(const EEggBonusType& bonus) override;
};

BOOST_CLASS_EXPORT_KEY2(EvalonCell, "EvalonCell")
