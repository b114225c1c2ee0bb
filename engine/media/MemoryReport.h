// Where the process's memory goes, written to the log: the textures of the
// cache by folder and by size (their pictures, what our memory and the
// driver hold of them), the device's other resources, the packs, Lua and the
// decoded sounds, beside what the system counts for the whole process.
#pragma once

#include <string>

namespace zov {

// Logs the report at information level under the label (the moment it
// describes: "menu", "play").
void LogMemoryReport(const std::string& label);

} // namespace zov
