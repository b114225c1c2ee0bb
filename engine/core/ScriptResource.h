#pragma once

#include "engine/core/Resource.h"
#include "engine/core/Script.h"

#include <string>

namespace zov {

// A resource whose file is a text script. A derived class registers its
// type word (RegisterBlockKeywords) and its own keywords in its constructor.
class ScriptResource : public TextScript, public Resource {
public:
    explicit ScriptResource(const std::string& typeName);

    // Drops a UTF-8 byte-order mark and parses the rest from position 0.
    [[nodiscard]] Result LoadFromMemory(const void* data, uint32_t size) override;
};

} // namespace zov
