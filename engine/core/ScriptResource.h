#pragma once

#include "engine/core/Resource.h"
#include "engine/core/Script.h"

#include <string>

namespace boost {
namespace serialization {
class access;
}
} // namespace boost

namespace zov {

// A resource whose file is a text script. A derived class registers its
// type word (RegisterBlockKeywords) and its own keywords in its constructor.
class ScriptResource : public TextScript, public Resource {
public:
    explicit ScriptResource(const std::string& typeName);

    // Drops a UTF-8 byte-order mark and parses the rest from position 0.
    [[nodiscard]] Result LoadFromMemory(const void* data, uint32_t size) override;

private:
    friend class boost::serialization::access;
    // The saved form is the resource's alone: the keywords are the constructor's.
    template <class Archive>
    void serialize(Archive& ar, const unsigned int version);
};

} // namespace zov
