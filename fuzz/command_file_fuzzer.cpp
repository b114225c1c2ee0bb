// A command file run by "exec": any text runs to its end, nested files
// included, and leaves the registry usable.
#include "FuzzSupport.h"

#include "engine/core/Cmd.h"
#include "engine/core/EngineVars.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // "bind" reaches the input system, which the engine starts with its window.
    fuzz::StartDevice();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::WriteScratchFile("fuzz.cfg", data, size);
    zov::Cmd* cmd = zov::Cmd::Instance();
    cmd->Execute("exec fuzz.cfg");
    cmd->Execute("profile_resume");
    // Still answering: a variable set by name reads back.
    cmd->Execute("r_maxsprites 77");
    FUZZ_CHECK(zov::r_maxsprites->GetInt() == 77);
    fuzz::EndInput();
    return 0;
}
