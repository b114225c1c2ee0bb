#include "game/app/CrashReportDialog.h"

#include <cstdio>

int RunCrashReportDialog(const std::string& folder)
{
    std::fprintf(stderr, "The game has crashed; the report is in %s\n", folder.c_str());
    return 3;
}
