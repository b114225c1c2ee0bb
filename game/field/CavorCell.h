#pragma once

#include "game/field/CellKind.h"

// Cavor eggs take every bonus and become links at a bad-bonus turn; a link
// shows the link picture, any other bonus the power picture.
class CavorCell : public CellKind<CavorCell> {
public:
    CavorCell();

    static void Preload(PrecacheTaskList& tasks);

    void Render() override;
    void RenderOverlay() override;
    [[nodiscard]] bool SetBonus(const EEggBonusType& bonus) override;
    [[nodiscard]] EEggBonusType GetTurnBonus(const LocationConfig::StageConfig& stage) override;

private:
    // Any bonus but the link; not saved, loaded again by the constructor.
    boost::shared_ptr<zov::Shader> mPowerPicture;
};

BOOST_CLASS_EXPORT_KEY2(CavorCell, "CavorCell")
