// Other programs of the host, started with an argument vector: no shell ever
// reads the arguments, so a path or a name is passed as it is.
#pragma once

#include <string>
#include <vector>

namespace plat {

// What became of a program the game ran.
struct ProgramRun {
    bool started = false; // false: not found on PATH or not runnable
    int exitCode = -1;    // its exit code; -1 when it ended by a signal
    std::string output;   // its standard output
};

// Runs arguments[0], looked up on PATH, and waits for it to end. Its
// standard input is empty; its error output goes where the game's goes.
ProgramRun RunProgram(const std::vector<std::string>& arguments);

} // namespace plat
