/*
 * Fills ProcessMemory from glibc's mallinfo2 heap counters and from the VmRSS, VmHWM and RssAnon
 * lines of /proc/self/status. Returns true only when the status file opens and all three lines are
 * found; the heap fields are filled even when it returns false.
 */
#include "platform/host/ProcessMemory.h"

#include <malloc.h>

#include <cstdio>
#include <cstring>

namespace plat {

bool ReadProcessMemory(ProcessMemory& out)
{
    out = ProcessMemory();
    const struct mallinfo2 heap = mallinfo2();
    // In use means ordinary allocated chunks plus mmapped blocks, and fordblks is free memory that
    // malloc keeps.
    out.heapInUse = heap.uordblks + heap.hblkhd;
    out.heapKept = heap.fordblks;
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return false;
    static const struct {
        const char* field;
        size_t ProcessMemory::*value;
    } kFields[] = {{"VmRSS:", &ProcessMemory::resident},
                   {"VmHWM:", &ProcessMemory::peakResident},
                   {"RssAnon:", &ProcessMemory::anonymous}};
    int found = 0;
    char line[256];
    while (std::fgets(line, sizeof(line), status))
        for (const auto& f : kFields) {
            const size_t length = std::strlen(f.field);
            unsigned long kb = 0;
            if (std::strncmp(line, f.field, length) == 0 && std::sscanf(line + length, "%lu", &kb) == 1) {
                // Values are in kB: "VmRSS:   1234 kB" gives 1234 * 1024 = 1263616 bytes.
                out.*f.value = static_cast<size_t>(kb) * 1024;
                ++found;
            }
        }
    std::fclose(status);
    return found == 3;
}

} // namespace plat
