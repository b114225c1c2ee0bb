#pragma once

#include "game/field/GameFieldCell.h"

#include <boost/serialization/access.hpp>
#include <boost/serialization/base_object.hpp>
#include <boost/serialization/export.hpp>
#include <boost/serialization/nvp.hpp>

#include <string>

// The base of the nine kinds: a cell of the kind with the kind's bonus
// picture, and the saved form of a kind that keeps nothing of its own, the
// base part under "GameFieldCell". Kind is the class that derives from it;
// it is exported under its own name, so the archive never names this base.
// A kind with members of its own writes its own form.
template <class Kind>
class CellKind : public GameFieldCell {
protected:
    CellKind(EEggType kind, const std::string& bonusPicture) : GameFieldCell(kind)
    {
        SetBonusPicture(bonusPicture);
    }

private:
    friend class boost::serialization::access;

    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        // Cast to the kind, so that the archive knows the kind's way to the base.
        ar& boost::serialization::make_nvp(
            "GameFieldCell", boost::serialization::base_object<GameFieldCell>(static_cast<Kind&>(*this)));
    }
};
