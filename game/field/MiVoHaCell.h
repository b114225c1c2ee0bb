#pragma once

#include "game/field/GameFieldCell.h"

#include <boost/serialization/base_object.hpp>
#include <boost/serialization/export.hpp>

// MiVoHa eggs take only the bomb, drawn in the overlay pass with its fire.
class MiVoHaCell : public GameFieldCell {
public:
    MiVoHaCell();

    static void Preload(PrecacheTaskList& tasks);

    void Render() override;
    void RenderOverlay() override;
    [[nodiscard]] bool SetBonus(const EEggBonusType& bonus) override;

private:
    friend class boost::serialization::access;

    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        ar& boost::serialization::make_nvp("GameFieldCell", boost::serialization::base_object<GameFieldCell>(*this));
    }
};

BOOST_CLASS_EXPORT_KEY2(MiVoHaCell, "MiVoHaCell")
