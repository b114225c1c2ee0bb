#pragma once

#include "game/field/CellKind.h"

// MiVoHa eggs take only the bomb, drawn in the overlay pass with its fire.
class MiVoHaCell : public CellKind<MiVoHaCell> {
public:
    MiVoHaCell();

    static void Preload(PrecacheTaskList& tasks);

    void Render() override;
    void RenderOverlay() override;
    [[nodiscard]] bool SetBonus(const EEggBonusType& bonus) override;
};

BOOST_CLASS_EXPORT_KEY2(MiVoHaCell, "MiVoHaCell")
