// The crash report: a fatal signal in any thread of the program (a bad
// memory access, a bad instruction, a division fault, an abort) leaves a
// report folder behind and ends the program with exit code 3.
//
// The folder "bugreports/bugreport_MMDDYYYY_HHMMSS" (local time of the crash)
// is made under the working folder, else under the data folder. It receives
// "minidump.dmp" (the text dump below), "screenshot.jpg" (the last frame the
// device kept a copy of) and copies of the data folder's files named at
// arming. Until the dump is in, the folder's name begins with "unfinished_":
// a report folder always holds its dump, and a second crash before then
// leaves nothing. Then, with a display, the program named at arming runs with the
// folder as its last argument and is waited for (the crashed process's
// window and drawing are unusable); without one, the place is printed to
// the error output. The place is always written to the log.
//
// The dump is text, first line "Lanternfall crash dump 1", then lines of
// "key value": signal, code, address, thread, one "register NAME 0x..." per
// register, one "frame N 0xOFFSET MODULE" per return address (offset from
// the module's load address), one "module 0xLOAD BUILDID PATH" per loaded
// module.
#pragma once

#include <string>
#include <vector>

namespace plat {

struct CrashReportSetup {
    std::string dataFolder;               // engine form (backslashes)
    std::string logFile;                  // engine form; the place is written there
    std::vector<std::string> copiedFiles; // names in the data folder, copied in this order
    std::vector<std::string> dialog;      // program and arguments; empty: no dialog
};

enum class CrashArming { Armed, SanitizerBuild, AlreadyArmed, Failed };

// Installs the handlers and starts the report and screenshot threads, which
// wait until a crash. The calling thread gets its alternate signal stack.
// Sanitizer builds keep their own handlers: nothing is armed there.
CrashArming ArmCrashReport(const CrashReportSetup& setup);
bool IsCrashReportArmed();
// True once a fatal signal has reached the report: the report ends the process.
bool IsCrashReportRunning();

// Every other thread that runs game code calls this once as it starts, so
// that a crash in it (its stack overflowing too) still reaches the report.
// Nothing happens while the report is not armed.
void PrepareThreadForCrashReport();

// The drawing device keeps a copy of the presented frame for the report's
// screenshot while this is on (arming turns it on). Tests and benchmarks
// switch it without arming.
void SetCrashFrameCopy(bool on);
bool CrashFrameCopyOn();
// The size of the copy kept, 0 x 0 before the first (tests).
void CrashFrameCopySize(unsigned& width, unsigned& height);

// The running program's own file, to start it again.
std::string CurrentProgramPath();

} // namespace plat

namespace plat {

// Tests: the command file named by the environment variable
// "ZOV_TEST_COMMANDS_" + moment, empty when it is not set.
std::string TestCommandFile(const char* moment);

} // namespace plat
