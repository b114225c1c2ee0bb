// What the crash handler records, and the text dump made of it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plat {
namespace crashdump {

const int kMaxFrames = 64;
const int kRegisters = 18;

struct Record {
    int signal = 0;
    int code = 0;
    uintptr_t address = 0;
    long thread = 0;
    uint64_t registers[kRegisters] = {};
    uintptr_t frames[kMaxFrames] = {};
    int frameCount = 0;
};

// Names of the registers, in the record's order.
extern const char* const kRegisterNames[kRegisters];

// Fills the record from the handler's arguments: signal facts, registers
// and the return addresses unwound from the crash context. Signal-safe.
void Capture(Record& record, int signal, const void* info, void* context);

// Writes the dump of the record to the open file. Allocates nothing but
// the loader's list of modules.
bool Write(int fd, const Record& record);

// A signal's name ("SIGSEGV"), "SIG?" for others.
const char* SignalName(int signal);

} // namespace crashdump
} // namespace plat
