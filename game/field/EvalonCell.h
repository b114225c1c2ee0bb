#pragma once

#include "game/field/GameFieldCell.h"

#include <boost/serialization/base_object.hpp>
#include <boost/serialization/export.hpp>

// Evalon eggs take only the lighting bonus and wear no glow.
class EvalonCell : public GameFieldCell {
public:
    EvalonCell();

    static void Preload(PrecacheTaskList& tasks);

    void Render() override;
    [[nodiscard]] bool SetBonus(const EEggBonusType& bonus) override;

private:
    friend class boost::serialization::access;

    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        ar& boost::serialization::make_nvp("GameFieldCell", boost::serialization::base_object<GameFieldCell>(*this));
    }
};

BOOST_CLASS_EXPORT_KEY2(EvalonCell, "EvalonCell")
