// The saved forms of a particle system, of controls and of the game's
// effects (SavedForms.h), read from the input. Reading may fail, but never
// crash: a refused system stays sized by its sub-systems and runs, a
// control that was read draws on the recording device, an effect that was
// read runs and draws until it finishes. What reads whole writes back,
// reads again to the same bytes.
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

std::string Write(const zov::ParticleSystem& system, const fuzz::SavedForms& forms)
{
    std::ostringstream out;
    fuzz::WriteSavedForms(out, system, forms.control.get(), forms.effect);
    return out.str();
}

// A loaded effect on its own, as its holder would run it: steps of every
// size, a stop, then on until it says it has finished (or long enough).
void RunEffect(Effect& effect)
{
    static const uint32_t kSteps[] = {0, 1, 250, 40, 6000, 10000, 0xFFFFFFFFu};
    for (uint32_t dt : kSteps) {
        if (effect.Update(dt))
            return;
        effect.Render();
    }
    effect.Stop();
    for (int i = 0; i < 50; ++i) {
        if (effect.Update(2000))
            return;
        effect.Render();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zov::ParticleSystem::Scratch() = zov::ParticleSubSystem();
    plat::srand(1);
    {
        zov::ParticleSystem system;
        fuzz::SavedForms forms;
        bool whole = false;
        try {
            std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
            fuzz::ReadSavedForms(in, system, forms);
            whole = true;
        } catch (const boost::archive::archive_exception&) {
        }
        if (forms.control)
            forms.control->Render(zov::ARGB(0xFFFFFFFFu), zov::Vec2(0, 0), zov::Vec2(1, 1));
        if (whole) {
            const std::string once = Write(system, forms);
            zov::ParticleSystem again;
            fuzz::SavedForms formsAgain;
            std::istringstream in(once);
            fuzz::ReadSavedForms(in, again, formsAgain);
            FUZZ_CHECK(Write(again, formsAgain) == once);
        }
        Run(system);
        if (forms.effect)
            RunEffect(*forms.effect);
    }
    fuzz::EndInput();
    return 0;
}
