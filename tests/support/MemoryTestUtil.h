// The most memory a piece of work took: the growth of the process's peak
// resident size while it ran, whoever allocated it (our code, the image
// decoders, the C library). Linux: the peak is reset through clear_refs.
#pragma once

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <string>

namespace test {

class PeakMemory {
public:
    // Resets the peak to the present size; false where that cannot be done.
    bool Start()
    {
        std::ofstream reset("/proc/self/clear_refs");
        reset << "5";
        reset.close();
        mStart = Field("VmRSS:");
        return reset.good() && mStart > 0 && Field("VmHWM:") <= mStart + kSlack;
    }

    // Bytes the peak rose above the size at Start.
    size_t Growth() const
    {
        const size_t peak = Field("VmHWM:");
        return peak > mStart ? peak - mStart : 0;
    }

private:
    // Pages touched between the two reads of Start.
    static constexpr size_t kSlack = 1 << 20;

    // A "kB" line of /proc/self/status in bytes, 0 when missing.
    static size_t Field(const std::string& name)
    {
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line))
            if (line.compare(0, name.size(), name) == 0)
                return static_cast<size_t>(std::stoull(line.substr(name.size()))) * 1024;
        return 0;
    }

    size_t mStart = 0;
};

// The peak of the address space the process has reserved: unlike the
// resident peak it also sees buffers that were made but never touched. It
// cannot be reset, so a rise is only seen from a present size near the peak.
class AddressSpacePeak {
public:
    AddressSpacePeak() : mStart(Field("VmPeak:")), mHeadroom(mStart - std::min(mStart, Field("VmSize:"))) {}

    // How far below the peak the process was at the start: a rise smaller
    // than this is not seen.
    size_t Headroom() const { return mHeadroom; }
    size_t Growth() const
    {
        const size_t peak = Field("VmPeak:");
        return peak > mStart ? peak - mStart : 0;
    }

private:
    static size_t Field(const std::string& name)
    {
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line))
            if (line.compare(0, name.size(), name) == 0)
                return static_cast<size_t>(std::stoull(line.substr(name.size()))) * 1024;
        return 0;
    }

    size_t mStart;
    size_t mHeadroom;
};

} // namespace test
