// The pack reader: a pack image read from memory and the same bytes read
// from a file must give one table, every entry must read within its bounds,
// and a lookup must only ever find the name asked for.
#include "FuzzSupport.h"

#include "engine/core/Pack.h"

#include <algorithm>
#include <vector>

namespace {

// Entries are read whole up to this size: a table may promise far more
// than the input holds.
const uint32_t kReadLimit = 1 << 16;

void CheckEntries(zov::Pack& pack, uint32_t packSize)
{
    std::vector<uint8_t> buffer;
    for (zov::Pack::Position i = 0; i < pack.GetCount(); ++i) {
        const zov::Pack::Entry& entry = pack.GetEntry(i);
        buffer.assign(std::min(entry.size, kReadLimit), 0);
        uint32_t read = 0;
        const zov::Result r = pack.ReadEntry(i, buffer.data(), static_cast<uint32_t>(buffer.size()), &read);
        FUZZ_CHECK(read <= buffer.size());
        // Whole when the bytes are all inside the pack.
        if (static_cast<uint64_t>(entry.offset) + buffer.size() <= packSize)
            FUZZ_CHECK(r >= 0 && read == buffer.size());

        const zov::Pack::Position found = pack.Find(entry.name);
        if (found != pack.End())
            FUZZ_CHECK(pack.GetEntry(found).name == zov::LowerName(entry.name));
        int32_t size = 0, offset = 0;
        FUZZ_CHECK(pack.GetEntrySize(i, &size) >= 0 && pack.GetEntryOffset(i, &offset) >= 0);
    }
    FUZZ_CHECK(pack.ReadEntry(pack.End(), buffer.data()) < 0);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::StartEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0xFFFFFFFFu)
        return 0;
    const uint32_t packSize = static_cast<uint32_t>(size);
    zov::Pack memory;
    const zov::Result fromMemory = memory.LoadFromMemory(data, packSize);
    if (fromMemory >= 0)
        CheckEntries(memory, packSize);

    fuzz::WriteScratchFile("input.pack", data, size);
    zov::Pack file;
    const zov::Result fromFile = file.LoadFile(fuzz::Scratch() + "input.pack");
    FUZZ_CHECK((fromMemory >= 0) == (fromFile >= 0));
    if (fromFile >= 0) {
        CheckEntries(file, packSize);
        FUZZ_CHECK(file.GetCount() == memory.GetCount());
        std::vector<uint8_t> a, b;
        for (zov::Pack::Position i = 0; i < file.GetCount(); ++i) {
            const zov::Pack::Entry& e = file.GetEntry(i);
            FUZZ_CHECK(e.name == memory.GetEntry(i).name && e.size == memory.GetEntry(i).size &&
                       e.offset == memory.GetEntry(i).offset);
            a.assign(std::min(e.size, kReadLimit), 0);
            b.assign(a.size(), 0);
            uint32_t readA = 0, readB = 0;
            (void)file.ReadEntry(i, a.data(), static_cast<uint32_t>(a.size()), &readA);
            (void)memory.ReadEntry(i, b.data(), static_cast<uint32_t>(b.size()), &readB);
            FUZZ_CHECK(readA == readB && a == b);
        }
    }
    fuzz::EndInput();
    return 0;
}
