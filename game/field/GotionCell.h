#pragma once

#include "game/field/CellKind.h"

// Gotion eggs take every bonus and wear a power glow with it.
class GotionCell : public CellKind<GotionCell> {
public:
    GotionCell();

    static void Preload(PrecacheTaskList& tasks);

    void Render() override;
    void RenderOverlay() override;
    [[nodiscard]] bool SetBonus(const EEggBonusType& bonus) override;
};

BOOST_CLASS_EXPORT_KEY2(GotionCell, "GotionCell")
