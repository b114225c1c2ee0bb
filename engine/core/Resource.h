#pragma once

#include "engine/core/Result.h"

#include <cstdint>
#include <string>

namespace boost {
namespace serialization {
class access;
}
} // namespace boost

namespace zov {

// Names of files and resources are lower-cased before every lookup: A to Z
// only, every other byte as it stands.
inline std::string LowerName(const std::string& name)
{
    std::string lowered = name;
    for (size_t i = 0; i < lowered.size(); ++i)
        if (lowered[i] >= 'A' && lowered[i] <= 'Z')
            lowered[i] = static_cast<char>(lowered[i] - 'A' + 'a');
    return lowered;
}

// True when LowerName would return the name unchanged.
inline bool IsLowerName(const std::string& name)
{
    for (char c : name)
        if (c >= 'A' && c <= 'Z')
            return false;
    return true;
}

// Base of every resource: a type name for messages and the file name it was
// loaded from. LoadFile reads the whole file through the file system and
// hands the bytes to the class's own LoadFromMemory.
class Resource {
public:
    explicit Resource(const std::string& typeName);
    Resource(const Resource& other) = default;
    Resource& operator=(const Resource& other) = default;
    virtual ~Resource();

    [[nodiscard]] virtual Result LoadFile(const std::string& name);
    // The base cannot load anything: ZOV_E_INVALID.
    [[nodiscard]] virtual Result LoadFromMemory(const void* data, uint32_t size);

    const std::string& GetTypeName() const { return mTypeName; }
    const std::string& GetFileName() const { return mFileName; }

protected:
    std::string mTypeName;
    std::string mFileName;

private:
    friend class boost::serialization::access;
    // The saved form is the file name: the type name is the constructor's.
    template <class Archive>
    void serialize(Archive& ar, const unsigned int version);
};

} // namespace zov
