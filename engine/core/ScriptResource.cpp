#include "engine/core/ScriptResource.h"

namespace zov {

ScriptResource::ScriptResource(const std::string& typeName) : Resource(typeName)
{
}

Result ScriptResource::LoadFromMemory(const void* data, uint32_t size)
{
    const char* bytes = static_cast<const char*>(data);
    // A UTF-8 byte-order mark is dropped when the text is longer than two bytes.
    if (size > 2 && static_cast<unsigned char>(bytes[0]) == 0xEF && static_cast<unsigned char>(bytes[1]) == 0xBB &&
        static_cast<unsigned char>(bytes[2]) == 0xBF) {
        bytes += 3;
        size -= 3;
    }
    std::string text(bytes, size);
    unsigned int pos = 0;
    return ParseAt(pos, text);
}

} // namespace zov
