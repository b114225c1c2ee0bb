/*
 * Writes timestamped, level-prefixed lines to a log file that is opened for each line and closed
 * after it, falling back to the error output when the file cannot be opened or written. LogInfo,
 * LogWarning, LogError and LogCritical format printf-style text and pass it to Engine::Log, which
 * filters it and calls Print. ConsolePrint sends its text to the console alone.
 */
#include "engine/core/Log.h"
#include "engine/core/Engine.h"
#include "engine/core/ProfileManager.h"

#include "platform/host/Files.h"
#include "platform/host/Platform.h"

#include <cstdarg>
#include <cstdio>

namespace zov {

namespace {

const char* Prefix(int level)
{
    switch (level) {
    // Every prefix is 12 characters wide, so the texts line up; information and unknown levels get
    // blanks only.
    case LL_CRITICAL: return "[Critical]  ";
    case LL_ERROR: return "[Error]     ";
    case LL_WARNING: return "[Warning]   ";
    default: return "            ";
    }
}

// Each call formats into its own buffer: both threads log.
std::string Format(const char* format, va_list args)
{
    char buffer[1024];
    // vsnprintf stops at 1023 characters plus the terminator, so a longer line is cut; an encoding
    // error gives an empty line.
    int n = std::vsnprintf(buffer, sizeof(buffer), format, args);
    if (n < 0)
        return std::string();
    return std::string(buffer);
}

} // namespace

Log::Log(const std::string& path) : mPath(path)
{
    // "w+" empties any earlier log at this path.
    FILE* f = std::fopen(plat::HostPath(mPath).c_str(), "w+");
    if (!f) {
        std::fprintf(stderr, "Can't open the log file %s: the log goes to the error output\n", mPath.c_str());
        f = stderr;
    }
    SYSTEMTIME t;
    GetLocalTime(&t);
    std::fprintf(f, "Log started on %02d:%02d:%02d at %02d/%02d/%02d\n\n", t.wHour, t.wMinute, t.wSecond, t.wMonth,
                 t.wDay, t.wYear % 100);
    // Close leaves the error output open when it stood in for the file.
    Close(f);
}

Log::~Log()
{
    FILE* f = OpenForAppending();
    std::fputs("\nEnd of log.", f);
    Close(f);
}

FILE* Log::OpenForAppending() const
{
    // A line the file does not take still reaches whoever runs the program.
    FILE* f = std::fopen(plat::HostPath(mPath).c_str(), "a+");
    return f ? f : stderr;
}

bool Log::Close(FILE* f)
{
    if (f == stderr)
        return std::fflush(f) == 0;
    // The error flag is read before fclose, after which the stream can no longer be asked.
    const bool written = std::ferror(f) == 0;
    return std::fclose(f) == 0 && written;
}

void Log::Print(const int& level, const std::string& text)
{
    ZOV_PROFILE("zov::Log::Print", "General");
    std::string body = Prefix(level);
    body += text;
    body += "\n";
    SYSTEMTIME t;
    GetLocalTime(&t);
    char stamp[64];
    // The stamp is month/day/two-digit year, then the time with milliseconds, followed by two
    // spaces.
    std::snprintf(stamp, sizeof(stamp), "[%02d/%02d/%02d %02d:%02d:%02d.%03d]  ", t.wMonth, t.wDay, t.wYear % 100,
                  t.wHour, t.wMinute, t.wSecond, t.wMilliseconds);
    const std::string line = stamp + body;
    FILE* f = OpenForAppending();
    const bool toFile = f != stderr;
    std::fputs(line.c_str(), f);
    // A full disk takes no line: it still reaches whoever runs the program.
    if (!Close(f) && toFile) {
        std::fputs(line.c_str(), stderr);
        std::fflush(stderr);
    }
}

// Each entry point formats with its own va_list and leaves level filtering to Engine::Log.
#define ZOV_LOG_ENTRY(name, level)                                                                                \
    void name(const char* format, ...)                                                                            \
    {                                                                                                             \
        va_list args;                                                                                             \
        va_start(args, format);                                                                                   \
        std::string text = Format(format, args);                                                                  \
        va_end(args);                                                                                             \
        Engine::Instance()->Log(level, text);                                                                     \
    }

ZOV_LOG_ENTRY(LogInfo, LL_INFO)
ZOV_LOG_ENTRY(LogWarning, LL_WARNING)
ZOV_LOG_ENTRY(LogError, LL_ERROR)
ZOV_LOG_ENTRY(LogCritical, LL_CRITICAL)

void ConsolePrint(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = Format(format, args);
    va_end(args);
    // Goes to the console only, with no log-file line and no level filter.
    Engine::Instance()->PrintToConsole(LL_INFO, plat::AnsiToWide(text));
}

} // namespace zov
