#pragma once

#include "engine/core/Result.h"

#include <string>

namespace zov {

// The file of one "exec", found and read whole, with what tells it from
// every other file however its name was written.
class CommandFile {
public:
    // A name with a folder part is looked for first on disk with the folder
    // as written and only the file name lower-cased (folders with capitals
    // exist on this host, the user's data folder among them); then, as every
    // name, through the file system: search paths, then packs.
    // ZOV_E_NOTFOUND when neither has it, ZOV_E_CANTLOAD when it can't be read.
    [[nodiscard]] Result Load(const std::string& name);

    // Equal for every name that reaches the same file: ".\a.cfg" and "a.cfg",
    // another case, a link.
    const std::string& GetIdentity() const { return mIdentity; }
    const std::string& GetText() const { return mText; }

private:
    Result LoadFromDisk(const std::string& path);
    Result LoadThroughFileSystem(const std::string& name);

    std::string mIdentity;
    std::string mText;
};

} // namespace zov
