#include "engine/core/Resource.h"

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/ProfileManager.h"

#include <new>
#include <vector>

namespace zov {

Resource::Resource(const std::string& typeName) : mTypeName(typeName)
{
}

Resource::~Resource()
{
}

Result Resource::LoadFile(const std::string& name)
{
    ZOV_PROFILE("zov::Resource::LoadFile", "General");
    // Kept before the lookup: a resource whose file is missing still carries its name.
    mFileName = name;
    LogInfo("Loading %s from file \"%s\"...", mTypeName.c_str(), mFileName.c_str());

    FileSystem* fs = FileSystem::Instance();
    int32_t size = 0;
    Result r = fs->GetFileSize(name, &size);
    if (Failed(r)) {
        LogError("Can't open file \"%s\"", name.c_str());
        return r;
    }

    std::vector<uint8_t> buffer;
    try {
        // One byte at least, so that an empty file still has a buffer to point at.
        buffer.resize(size > 0 ? static_cast<size_t>(size) : 1);
    } catch (const std::bad_alloc&) {
        LogError("Can't read file \"%s\": out of memory", name.c_str());
        return ZOV_E_OUTOFMEMORY;
    }
    // A failed or short read is no image of the file: never parse it.
    int32_t read = 0;
    r = fs->ReadFile(name, buffer.data(), size, &read);
    if (Failed(r) || read != size) {
        LogError("Can't read file \"%s\"", name.c_str());
        return ZOV_E_CANTLOAD;
    }

    r = LoadFromMemory(buffer.data(), static_cast<uint32_t>(size));
    if (Failed(r))
        LogError("Loading %s from file \"%s\" failed!", mTypeName.c_str(), name.c_str());
    return r;
}

Result Resource::LoadFromMemory(const void* data, uint32_t size)
{
    return ZOV_E_INVALID;
}

} // namespace zov
