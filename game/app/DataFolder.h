#pragma once

#include <string>

// The per-user data folder: the user's data folder + "\Quenmoor" + "\LNF
// Lanternfall", each level made when missing, written with backslashes as
// every engine path. Names keep their capitals and spaces.
//
// True with the folder in path; false when it cannot be made, with the
// working folder (".") in path so that nothing lands in the root.
[[nodiscard]] bool MakeDataFolder(std::string& path);
