#pragma once

#include <string>

// The game's side of the crash report: what a report holds and how the
// dialog that asks the player about it is started.

// The argument that starts the program as the crash report dialog, followed
// by the report folder.
extern const char* const kCrashReportArgument;

// Arms the report for this run; the data folder as MakeDataFolder gave it.
void ArmCrashReport(const std::string& dataFolder);

// Tests: runs the command file the environment names for a moment
// ("LOADING" on the loading thread, "RUNNING" once loading has ended).
void RunTestCommands(const char* moment);
