#pragma once

#include "game/field/CellKind.h"

// Phuktu eggs take every bonus and wear a power glow with it.
class PhuktuCell : public CellKind<PhuktuCell> {
public:
    PhuktuCell();

    static void Preload(PrecacheTaskList& tasks);

    void Render() override;
    void RenderOverlay() override;
    [[nodiscard]] bool SetBonus(const EEggBonusType& bonus) override;
};

BOOST_CLASS_EXPORT_KEY2(PhuktuCell, "PhuktuCell")
