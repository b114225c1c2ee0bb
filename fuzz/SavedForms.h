// What the saved-forms fuzz target reads and its seed writer writes: a
// running particle system, a pointer to a control, then a handle to an
// effect of any of the game's effect classes (possibly empty).
#pragma once

#include "engine/core/SaveIArchive.h"
#include "engine/core/SaveOArchive.h"
#include "engine/media/ParticleSystem.h"
#include "engine/ui/UIArchive.h"

#include "game/effects/Effect.h"
#include "game/effects/EffectSaveForm.h"
#include "game/field/HelpImageRender.h"

#include <boost/serialization/shared_ptr.hpp>
#include <boost/shared_ptr.hpp>

#include <istream>
#include <ostream>

namespace fuzz {

// The game's controls are read through the control pointer too: the help
// picture ("HelpImageRender") with its demonstration egg, picture and rune
// effect inside.

inline void WriteSavedForms(std::ostream& out, const zov::ParticleSystem& system, zov::UIObject* control,
                            const boost::shared_ptr<Effect>& effect)
{
    zov::SaveOArchive archive(out);
    archive << system << control << effect;
}

struct SavedForms {
    boost::shared_ptr<zov::UIObject> control;
    boost::shared_ptr<Effect> effect;
};

// Throws the archive's errors; what was read before an error is kept in forms.
inline void ReadSavedForms(std::istream& in, zov::ParticleSystem& system, SavedForms& forms)
{
    zov::SaveIArchive archive(in);
    archive >> system;
    zov::UIObject* control = nullptr;
    archive >> control;
    forms.control.reset(control);
    archive >> forms.effect;
}

} // namespace fuzz
