#pragma once

#include <string>

// The per-user data folder: the user's data folder + "\Quenmoor" + "\LNF
// Lanternfall", each level made when missing, written with backslashes as
// every engine path. Names keep their capitals and spaces.
//
// True with the folder in path; false when it cannot be made, with the
// working folder (".") in path so that nothing lands in the root.
[[nodiscard]] bool MakeDataFolder(std::string& path);

// The save files the game keeps in the data folder.
extern const char* const kSaveFiles[3];

// A save killed half-way leaves its temporary beside the save file until
// that file is saved again: the start removes them all. One copy of the game
// runs at a time, so none of them is still being written.
void RemoveStaleSaveTemporaries(const std::string& folder);

// Whether files can be made in folder: the game tries one (and removes it).
[[nodiscard]] bool CanWriteFolder(const std::string& folder);
