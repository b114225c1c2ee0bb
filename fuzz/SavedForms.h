// What the saved-forms fuzz target reads and its seed writer writes: a
// running particle system, then a pointer to a control.
#pragma once

#include "engine/core/SaveIArchive.h"
#include "engine/core/SaveOArchive.h"
#include "engine/media/ParticleSystem.h"
#include "engine/ui/UIArchive.h"

#include <boost/shared_ptr.hpp>

#include <istream>
#include <ostream>

namespace fuzz {

inline void WriteSavedForms(std::ostream& out, const zov::ParticleSystem& system, zov::UIObject* control)
{
    zov::SaveOArchive archive(out);
    archive << system << control;
}

// Throws the archive's errors; the control, when one was read, is owned by the result.
inline boost::shared_ptr<zov::UIObject> ReadSavedForms(std::istream& in, zov::ParticleSystem& system)
{
    zov::SaveIArchive archive(in);
    archive >> system;
    zov::UIObject* control = nullptr;
    archive >> control;
    return boost::shared_ptr<zov::UIObject>(control);
}

} // namespace fuzz
