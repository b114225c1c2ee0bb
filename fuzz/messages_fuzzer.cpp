// The messages book: any text loads or is refused, lookups answer, and a
// copy parses into itself only.
#include "FuzzSupport.h"

#include "engine/core/MessagesBook.h"

#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::StartEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zov::MessagesBook book;
    (void)book.LoadFromMemory(data, static_cast<uint32_t>(size));
    const size_t count = book.GetCount();
    (void)book.GetEntry("menu_start");
    (void)book.FindEntry(std::string(reinterpret_cast<const char*>(data), size < 16 ? size : 16));

    zov::MessagesBook copy(book);
    FUZZ_CHECK(copy.GetCount() == count);
    const std::string empty = "messages_book { }";
    (void)copy.LoadFromMemory(empty.data(), static_cast<uint32_t>(empty.size()));
    FUZZ_CHECK(copy.GetCount() == 0 && book.GetCount() == count);
    fuzz::EndInput();
    return 0;
}
