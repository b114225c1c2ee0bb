/*
 * Arms the crash report and runs test command files at named moments. The report gets the data
 * folder, the log path, and the log plus every save file to copy. The dialog is set only when the
 * program's own path is known. A command file is executed only when the platform names one for the
 * moment.
 */
#include "game/app/CrashReport.h"
#include "game/app/DataFolder.h"

#include "engine/core/Cmd.h"

#include "platform/host/CrashReport.h"

#include <cstdio>
#include <iterator>

const char* const kCrashReportArgument = "--crash-report";

void ArmCrashReport(const std::string& dataFolder)
{
    plat::CrashReportSetup setup;
    setup.dataFolder = dataFolder;
    setup.logFile = dataFolder + "\\quenmoor.log";
    setup.copiedFiles = {"quenmoor.log"};
    setup.copiedFiles.insert(setup.copiedFiles.end(), std::begin(kSaveFiles), std::end(kSaveFiles));
    const std::string program = plat::CurrentProgramPath();
    if (!program.empty())
        setup.dialog = {program, kCrashReportArgument};
    // Sanitizer builds report crashes themselves.
    if (plat::ArmCrashReport(setup) == plat::CrashArming::Failed)
        std::fputs("The crash report could not be armed\n", stderr);
}

void RunTestCommands(const char* moment)
{
    const std::string file = plat::TestCommandFile(moment);
    if (!file.empty())
        zov::Cmd::Instance()->Execute("exec " + file);
}
