// The saved forms of a particle system and of controls (SavedForms.h), read
// from the input. Reading may fail, but never crash: a refused system stays
// sized by its sub-systems and runs, a control that was read draws on the
// recording device. What reads whole writes back, reads again to the same
// bytes.
#include "FuzzSupport.h"
#include "SavedForms.h"

#include "platform/host/Platform.h"

#include <boost/archive/archive_exception.hpp>

#include <sstream>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::StartDevice();
    return 0;
}

namespace {

void Run(zov::ParticleSystem& system)
{
    uint64_t slots = 0;
    for (const zov::ParticleSubSystem& s : system.GetSubSystems())
        slots += s.max_particles;
    FUZZ_CHECK(system.GetParticles().size() == slots);
    static const int32_t kSteps[] = {0, 250, 40, 6000};
    for (int32_t dt : kSteps) {
        system.Update(dt);
        system.Render(zov::ARGB(0xFFFFFFFFu));
    }
}

std::string Write(const zov::ParticleSystem& system, zov::UIObject* control)
{
    std::ostringstream out;
    fuzz::WriteSavedForms(out, system, control);
    return out.str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zov::ParticleSystem::Scratch() = zov::ParticleSubSystem();
    plat::srand(1);
    {
        zov::ParticleSystem system;
        boost::shared_ptr<zov::UIObject> control;
        bool whole = false;
        try {
            std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
            control = fuzz::ReadSavedForms(in, system);
            whole = true;
        } catch (const boost::archive::archive_exception&) {
        }
        if (control)
            control->Render(zov::ARGB(0xFFFFFFFFu), zov::Vec2(0, 0), zov::Vec2(1, 1));
        if (whole) {
            const std::string once = Write(system, control.get());
            zov::ParticleSystem again;
            std::istringstream in(once);
            boost::shared_ptr<zov::UIObject> controlAgain = fuzz::ReadSavedForms(in, again);
            FUZZ_CHECK(Write(again, controlAgain.get()) == once);
        }
        Run(system);
    }
    fuzz::EndInput();
    return 0;
}
