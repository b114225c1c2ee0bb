#pragma once

#include <string>

namespace zov {

// Log levels: a lower number is more severe; "g_log_level" is the highest written.
enum ELogLevel { LL_CRITICAL = 0, LL_ERROR = 1, LL_WARNING = 2, LL_INFO = 3 };

// The log file: opened and closed for every line, so that a crash loses
// nothing already written.
class Log {
public:
    explicit Log(const std::string& path);
    ~Log();

    void Print(const int& level, const std::string& text);

    const std::string& GetPath() const { return mPath; }

private:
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
