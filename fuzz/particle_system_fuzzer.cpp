// The particle system file: any text loads or is refused. A loaded system
// keeps its particle array sized by its sub-systems, simulates and draws on
// the recording device within it, and a copy keeps its sub-systems when the
// original reads the text again. Every input starts from a fresh scratch
// block, so that a finding replays alone.
#include "FuzzSupport.h"

#include "support/ImageTestUtil.h"

#include "engine/media/ParticleSystem.h"

#include "platform/host/Platform.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::StartDevice();
    fuzz::WriteScratchFile("glow.tga", test::MakeTga(4, 4, test::Solid(4, 4, 0x80FFFFFF)));
    fuzz::WriteScratchFile("flat.fx",
                           "texture DiffuseTex;\n"
                           "technique T { pass { Texture[0] = DiffuseTex; ColorOp[0] = Modulate; } }\n");
    fuzz::WriteScratchFile("glow.shader", "shader { effect flat map DiffuseTex glow }");
    return 0;
}

namespace {

void CheckSized(const zov::ParticleSystem& system)
{
    uint64_t slots = 0;
    for (const zov::ParticleSubSystem& s : system.GetSubSystems())
        slots += s.max_particles;
    FUZZ_CHECK(slots == static_cast<uint64_t>(system.mMaxParticles));
    FUZZ_CHECK(system.GetParticles().size() == slots);
    FUZZ_CHECK(system.mMaxParticles <= zov::ParticleSystem::kMaxSystemParticles);
}

void Run(zov::ParticleSystem& system)
{
    static const int32_t kSteps[] = {0, 250, 40, 1000, 3000};
    for (int32_t dt : kSteps) {
        system.Update(dt);
        FUZZ_CHECK(system.mAliveCount >= 0 && system.mAliveCount <= system.mMaxParticles);
        system.Render(zov::ARGB(0xFFFFFFFFu));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zov::ParticleSystem::Scratch() = zov::ParticleSubSystem();
    plat::srand(1);
    {
        zov::ParticleSystem system;
        const bool loaded = system.LoadFromMemory(data, static_cast<uint32_t>(size)) >= 0;
        // A refused file may keep the blocks read before the failure; it stays usable.
        CheckSized(system);
        Run(system);
        if (loaded) {
            zov::ParticleSystem copy;
            copy.CopyFrom(system);
            const size_t blocks = copy.GetSubSystems().size();
            (void)system.LoadFromMemory(data, static_cast<uint32_t>(size));
            FUZZ_CHECK(copy.GetSubSystems().size() == blocks);
            CheckSized(copy);
            CheckSized(system);
            Run(copy);
        }
    }
    fuzz::EndInput();
    return 0;
}
