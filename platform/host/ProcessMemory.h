// The memory the process holds as the system counts it, and the part of it
// the C library's heap keeps: what the memory report prints.
#pragma once

#include <cstddef>

namespace plat {

struct ProcessMemory {
    size_t resident = 0;     // bytes in memory now
    size_t peakResident = 0; // the most resident at any moment so far
    size_t anonymous = 0;    // of the resident bytes, those no file backs
    size_t heapInUse = 0;    // handed out by the heap and not freed
    size_t heapKept = 0;     // freed, and kept by the heap for later
};

// False when the system does not tell (the fields it did tell are filled).
[[nodiscard]] bool ReadProcessMemory(ProcessMemory& out);

} // namespace plat
