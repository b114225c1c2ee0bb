#pragma once

#include <cstdio>
#include <string>

namespace zov {

// Log levels: a lower number is more severe; "g_log_level" is the highest written.
enum ELogLevel { LL_CRITICAL = 0, LL_ERROR = 1, LL_WARNING = 2, LL_INFO = 3 };

// The log file: opened and closed for every line, so that a crash loses
// nothing already written. The path is written as the engine writes paths
// (backslashes between folders) and opened directly, not through the file
// system. Whatever the file does not take (it can't be made or opened, or a
// full disk takes no more) goes to the error output in the same form.
class Log {
public:
    explicit Log(const std::string& path);
    ~Log();

    void Print(const int& level, const std::string& text);

    const std::string& GetPath() const { return mPath; }

private:
    // The file, or the error output when the file does not open.
    FILE* OpenForAppending() const;
    // True when everything written to it reached it.
    static bool Close(FILE* f);

    std::string mPath;
};

// printf-style entry points; each formats at most 1023 characters.
void LogInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogCritical(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Prints to the console only, whatever the log level.
void ConsolePrint(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace zov
