// What every fuzz target shares: the engine started once per process (the
// command registry, windows in memory only, a quiet log), the drawing device
// on the recording backend, a scratch folder searched first for resources,
// and the check that turns a broken promise into a crash libFuzzer reports.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// The registry, the file system with the scratch folder as its first search
// path, and the log silenced (ZOV_FUZZ_LOG=1 prints it on stderr instead).
void StartEngine();
// StartEngine, then the application window and the recording device.
void StartDevice();

// The scratch folder, ending in '/', lower case (lookups lower-case names).
const std::string& Scratch();
void WriteScratchFile(const std::string& name, const void* data, size_t size);
void WriteScratchFile(const std::string& name, const std::string& text);

// Drops what one input left behind: every cache emptied, the device's
// record of calls cleared, every engine variable back to its default.
void EndInput();

// Reports a broken promise of the code under test and aborts.
[[noreturn]] void Fail(const char* file, int line, const char* what);

} // namespace fuzz

#define FUZZ_CHECK(condition)                                                                                     \
    do {                                                                                                          \
        if (!(condition))                                                                                         \
            ::fuzz::Fail(__FILE__, __LINE__, #condition);                                                         \
    } while (0)
