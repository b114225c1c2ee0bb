// Key-binding and configuration lines: each line of the input runs as a
// line of config.ini does, and the first line is also bound to a key
// (pressed, held and released), which runs it through the bindings. Any
// line ends, and the registry still answers afterwards.
#include "FuzzSupport.h"

#include "engine/core/Cmd.h"
#include "engine/core/EngineVars.h"
#include "engine/core/Var.h"
#include "engine/media/Input.h"

#include "platform/dinput/DInputEvents.h"

#include <string>

namespace {

const int kKeyA = 30;
const size_t kMaxLines = 64;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::StartDevice();
    zov::Input::Instance()->EnableBindings(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    zov::Cmd* cmd = zov::Cmd::Instance();
    zov::Input* input = zov::Input::Instance();

    std::string first;
    size_t lines = 0;
    for (size_t start = 0; start <= text.size() && lines < kMaxLines; ++lines) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        if (lines == 0)
            first = line;
        cmd->Execute(line);
        start = end + 1;
    }

    input->SetBinding(kKeyA, zov::Input::kPress, first);
    input->SetBinding(kKeyA, zov::Input::kHold, first);
    input->SetBinding(kKeyA, zov::Input::kRelease, first);
    plat::input::KeyEvent(kKeyA, true);
    input->RetrieveData();
    input->RetrieveData();
    plat::input::KeyEvent(kKeyA, false);
    input->RetrieveData();
    input->SetBinding(kKeyA, zov::Input::kPress, "");
    input->SetBinding(kKeyA, zov::Input::kHold, "");
    input->SetBinding(kKeyA, zov::Input::kRelease, "");
    plat::input::ResetEvents();

    // Still answering: a variable set by name reads back.
    cmd->Execute("r_maxsprites 77");
    FUZZ_CHECK(zov::r_maxsprites->GetInt() == 77);
    fuzz::EndInput();
    return 0;
}
