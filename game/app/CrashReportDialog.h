#pragma once

#include <string>

// The dialog of a crash report, in a program of its own (the crashed one's
// window and drawing are unusable): asks what happened, writes
// "bugreport.txt" and hands the report to the desktop's mail program.
// Returns the program's exit code, 3.
int RunCrashReportDialog(const std::string& folder);
