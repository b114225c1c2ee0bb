#pragma once

#include "game/field/CellKind.h"

// Kideur eggs take every bonus and keep their glow when it is cleared.
class KideurCell : public CellKind<KideurCell> {
public:
    KideurCell();

    static void Preload(PrecacheTaskList& tasks);

    void Render() override;
    void RenderOverlay() override;
    [[nodiscard]] bool SetBonus(const EEggBonusType& bonus) override;
};

BOOST_CLASS_EXPORT_KEY2(KideurCell, "KideurCell")
