// Interface files: any text gives a repository of controls or an error, and
// the controls it built update, draw on the recording device and go away
// with the repository without touching freed memory. A second load of a
// known file then still works.
#include "FuzzSupport.h"

#include "engine/core/ARGB.h"
#include "engine/core/Vec2.h"
#include "engine/ui/UIObject.h"
#include "engine/ui/UIRepository.h"

#include <cstring>

namespace {

const char kKnown[] = "interface { width 640 height 480 }";

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::StartDevice();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        zov::UIRepository repository;
        if (repository.LoadFromMemory(data, static_cast<uint32_t>(size)) >= 0) {
            for (const auto& entry : repository.GetControls()) {
                if (!entry.second)
                    continue;
                entry.second->Update(16);
                entry.second->Render(zov::ARGB(0xFFFFFFFF), zov::Vec2(0.0f, 0.0f), zov::Vec2(1.0f, 1.0f));
            }
        }
        // Released here with everything it built.
    }
    zov::UIRepository known;
    FUZZ_CHECK(known.LoadFromMemory(kKnown, static_cast<uint32_t>(std::strlen(kKnown))) >= 0);
    FUZZ_CHECK(known.GetDesignWidth() == 640 && known.GetControls().empty());
    fuzz::EndInput();
    return 0;
}
