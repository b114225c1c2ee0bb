// The crash report: signal handlers, the threads that write the report, and
// the hand-over to the dialog program.
//
// A signal handler may not start threads, take locks or allocate: the
// report and screenshot threads are started at arming and wait on pipes,
// the handler records the crash into static storage, wakes the report
// thread and waits for it. The first crash wins: any later fatal signal,
// the report's own included, ends the process with code 3 at once (taking
// away a report folder that has no whole dump yet).
#include "platform/host/CrashReport.h"
#include "platform/host/Files.h"
#include "platform/host/Platform.h"
#include "platform/host/detail/CrashDisplay.h"
#include "platform/host/detail/CrashFrame.h"
#include "platform/posix/CrashDump.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace plat {

namespace {

const int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
const int kCrashExitCode = 3;
// Enough for the unwinder and the handler's own frames after a stack overflow.
const size_t kAltStackSize = 256 * 1024;
const int kScreenshotTimeoutMs = 5000;
const size_t kPathSize = 4096;

// Everything the report needs, made at arming: the report runs in a
// process whose heap may be broken.
struct Setup {
    std::string workingFolder; // absolute
    std::string dataFolder;    // host form
    std::string logFile;       // host form
    std::vector<std::string> copiedFiles;
    std::vector<std::string> dialog;
    std::vector<char*> dialogArguments; // into dialog, then the folder, then null
    bool display = false;
    // Tests: a second crash while the report runs, 1 right after its folder
    // is made, 2 once the dump is in; 0 none.
    int crashInReport = 0;
};

Setup* g_setup = nullptr;
std::atomic<bool> g_armed{false};
std::atomic<int> g_crashing{0};
crashdump::Record g_record;
int g_wake[2] = {-1, -1};
int g_done[2] = {-1, -1};
int g_shotWake[2] = {-1, -1};
int g_shotDone[2] = {-1, -1};
char g_folder[kPathSize]; // the report folder, absolute
// The report is written under a name of its own until its dump is in, so
// that a second crash meanwhile leaves no report without its dump: the
// handler removes what is there (nothing but part of the dump).
std::atomic<bool> g_unfinished{false};
char g_unfinishedDump[kPathSize];
// The window system's connection and the thread that uses it (-1: none).
std::atomic<int> g_displayConnection{-1};
std::atomic<long> g_displayThread{-1};

void Signal(int fd)
{
    const char c = 1;
    while (write(fd, &c, 1) < 0 && errno == EINTR) {
    }
}

bool Await(int fd, int timeoutMs)
{
    pollfd p = {fd, POLLIN, 0};
    for (;;) {
        const int n = poll(&p, 1, timeoutMs);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        char c;
        return read(fd, &c, 1) == 1;
    }
}

void OnFatalSignal(int signal, siginfo_t* info, void* context)
{
    if (g_crashing.exchange(1) != 0) {
        if (g_unfinished) {
            unlink(g_unfinishedDump);
            rmdir(g_folder);
        }
        _exit(kCrashExitCode);
    }
    crashframe::Freeze();
    g_record.thread = static_cast<long>(syscall(SYS_gettid));
    crashdump::Capture(g_record, signal, info, context);
    Signal(g_wake[1]);
    Await(g_done[0], -1);
    _exit(kCrashExitCode);
}

// Fatal signals sent from outside go to the threads that run game code:
// the reporter's own threads never take one they can't answer.
void KeepSignalsFromThisThread()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGABRT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

bool GiveAltStack()
{
    stack_t current;
    if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE))
        return true;
    void* memory = mmap(nullptr, kAltStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return false;
    stack_t stack;
    stack.ss_sp = memory;
    stack.ss_size = kAltStackSize;
    stack.ss_flags = 0;
    if (sigaltstack(&stack, nullptr) != 0) {
        munmap(memory, kAltStackSize);
        return false;
    }
    return true;
}

// The stack of a thread that ends goes with it.
struct AltStackOwner {
    bool owned = false;
    ~AltStackOwner()
    {
        if (!owned)
            return;
        stack_t stack;
        if (sigaltstack(nullptr, &stack) != 0 || (stack.ss_flags & SS_ONSTACK))
            return;
        stack_t off;
        off.ss_sp = nullptr;
        off.ss_size = 0;
        off.ss_flags = SS_DISABLE;
        if (sigaltstack(&off, nullptr) == 0 && stack.ss_sp)
            munmap(stack.ss_sp, stack.ss_size);
    }
};

// A string in a fixed buffer, for building paths without the heap.
class PathText {
public:
    PathText& Add(const char* text)
    {
        const size_t n = std::strlen(text);
        if (mSize + n < sizeof(mText)) {
            std::memcpy(mText + mSize, text, n);
            mSize += n;
            mText[mSize] = 0;
        }
        return *this;
    }
    PathText& Add(const std::string& text) { return Add(text.c_str()); }
    PathText& Number(int value, int digits)
    {
        char d[12];
        for (int i = digits - 1; i >= 0; --i, value /= 10)
            d[i] = static_cast<char>('0' + value % 10);
        d[digits] = 0;
        return Add(d);
    }
    const char* c_str() const { return mText; }

private:
    char mText[kPathSize] = {};
    size_t mSize = 0;
};

bool MakeFolderIn(const char* parent, const char* name, PathText& folder)
{
    PathText bugreports;
    bugreports.Add(parent).Add("/bugreports");
    if (mkdir(bugreports.c_str(), 0755) != 0 && errno != EEXIST)
        return false;
    folder.Add(bugreports.c_str()).Add("/").Add(name);
    if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST)
        return false;
    // A folder that exists is no use when nothing can be written into it.
    return access(folder.c_str(), W_OK | X_OK) == 0;
}

void AppendLine(int fd, const char* text)
{
    size_t size = std::strlen(text);
    while (size > 0) {
        const ssize_t n = write(fd, text, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        text += n;
        size -= static_cast<size_t>(n);
    }
}

// A line in the log in the log's own form.
void Log(const tm& time, const char* prefix, const char* text)
{
    const int fd = open(g_setup->logFile.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0)
        return;
    PathText line;
    line.Add("[").Number(time.tm_mon + 1, 2).Add("/").Number(time.tm_mday, 2).Add("/");
    line.Number(time.tm_year % 100, 2).Add(" ").Number(time.tm_hour, 2).Add(":").Number(time.tm_min, 2);
    line.Add(":").Number(time.tm_sec, 2).Add(".000]  ").Add(prefix).Add(text).Add("\n");
    AppendLine(fd, line.c_str());
    close(fd);
}

void CopyFile(const char* from, const char* to)
{
    static char buffer[64 * 1024];
    const int in = open(from, O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return; // a file the player never made
    const int out = open(to, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out >= 0) {
        for (;;) {
            const ssize_t n = read(in, buffer, sizeof(buffer));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            const char* p = buffer;
            ssize_t left = n;
            while (left > 0) {
                const ssize_t w = write(out, p, static_cast<size_t>(left));
                if (w < 0 && errno == EINTR)
                    continue;
                if (w <= 0)
                    break;
                p += w;
                left -= w;
            }
            if (left > 0)
                break;
        }
        close(out);
    }
    close(in);
}

void WriteScreenshot(const tm& time)
{
    Signal(g_shotWake[1]);
    if (!Await(g_shotDone[0], kScreenshotTimeoutMs))
        Log(time, "[Warning]   ", "The crash screenshot took too long and was given up");
}

void WriteDump(const tm& time)
{
    PathText path;
    path.Add(g_folder).Add("/minidump.dmp");
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log(time, "[Error]     ", "Can't write minidump.dmp");
        return;
    }
    if (!crashdump::Write(fd, g_record))
        Log(time, "[Error]     ", "Can't write minidump.dmp");
    close(fd);
}

void CopyDataFiles()
{
    for (const std::string& name : g_setup->copiedFiles) {
        PathText from, to;
        from.Add(g_setup->dataFolder).Add("/").Add(name);
        to.Add(g_folder).Add("/").Add(name);
        CopyFile(from.c_str(), to.c_str());
    }
}

void RunDialog(const tm& time)
{
    Setup& s = *g_setup;
    s.dialogArguments[s.dialog.size()] = g_folder;
    pid_t child = 0;
    // The dialog takes signals as any program: this thread's mask stays here.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    const int spawned = posix_spawn(&child, s.dialogArguments[0], nullptr, &attributes, s.dialogArguments.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) {
        Log(time, "[Error]     ", "Can't start the crash report dialog");
        return;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

// Only the thread that owns the windows uses the connection: when it is the
// crashed one, nothing of the game draws or reads input any more.
void ReleaseDisplay(const tm& time)
{
    const int connection = g_displayConnection.load();
    if (connection < 0 || g_displayThread.load() != g_record.thread)
        return;
    if (shutdown(connection, SHUT_RDWR) == 0)
        Log(time, "            ", "The crashed game's window is given up, with the pointer it held");
}

// Gives the unfinished folder its report's name once the dump is in it.
// Should that fail, the report stays where it is, under the other name.
void FinishFolder(const tm& time, const char* parent, const char* name)
{
    PathText finished;
    finished.Add(parent).Add("/bugreports/").Add(name);
    const bool renamed = rename(g_folder, finished.c_str()) == 0;
    // Before the folder's name changes here: the handler reads it while set.
    g_unfinished = false;
    if (renamed)
        std::memcpy(g_folder, finished.c_str(), sizeof(g_folder));
    else
        Log(time, "[Warning]   ", "Can't give the crash report folder its name");
}

void RunReport()
{
    const time_t now = std::time(nullptr);
    tm time;
    localtime_r(&now, &time);
    PathText name;
    name.Add("bugreport_").Number(time.tm_mon + 1, 2).Number(time.tm_mday, 2).Number(time.tm_year + 1900, 4);
    name.Add("_").Number(time.tm_hour, 2).Number(time.tm_min, 2).Number(time.tm_sec, 2);
    PathText unfinished;
    unfinished.Add("unfinished_").Add(name.c_str());
    PathText folder;
    const char* parent = g_setup->workingFolder.c_str();
    if (!MakeFolderIn(parent, unfinished.c_str(), folder)) {
        folder = PathText();
        parent = g_setup->dataFolder.c_str();
        if (g_setup->dataFolder.empty() || !MakeFolderIn(parent, unfinished.c_str(), folder)) {
            Log(time, "[Error]     ", "Can't make a crash report folder");
            std::fputs("The crash report could not be written anywhere.\n", stderr);
            return;
        }
    }
    std::memcpy(g_folder, folder.c_str(), sizeof(g_folder));
    PathText dump;
    dump.Add(folder.c_str()).Add("/minidump.dmp");
    std::memcpy(g_unfinishedDump, dump.c_str(), sizeof(g_unfinishedDump));
    g_unfinished = true;

    if (g_setup->crashInReport == 1)
        raise(SIGSEGV);
    // The dump first: it is what a report is for.
    WriteDump(time);
    FinishFolder(time, parent, name.c_str());
    if (g_setup->crashInReport == 2)
        raise(SIGSEGV);

    WriteScreenshot(time);
    CopyDataFiles();

    PathText line;
    line.Add("The game has crashed; the report is in ").Add(g_folder);
    Log(time, "[Critical]  ", line.c_str());
    if (g_setup->display && !g_setup->dialog.empty()) {
        ReleaseDisplay(time);
        RunDialog(time);
    } else {
        AppendLine(STDERR_FILENO, line.Add("\n").c_str());
    }
}

void* ReportThread(void*)
{
    KeepSignalsFromThisThread();
    AltStackOwner stack;
    stack.owned = GiveAltStack();
    if (Await(g_wake[0], -1))
        RunReport();
    Signal(g_done[1]);
    return nullptr;
}

void* ScreenshotThread(void*)
{
    KeepSignalsFromThisThread();
    AltStackOwner stack;
    stack.owned = GiveAltStack();
    if (!Await(g_shotWake[0], -1))
        return nullptr;
    const time_t now = std::time(nullptr);
    tm time;
    localtime_r(&now, &time);
    PathText path;
    path.Add(g_folder).Add("/screenshot.jpg");
    std::string error;
    if (!crashframe::WriteJpeg(path.c_str(), error)) {
        PathText line;
        line.Add("No crash screenshot: ").Add(error);
        Log(time, "[Warning]   ", line.c_str());
    }
    Signal(g_shotDone[1]);
    return nullptr;
}

bool StartThread(void* (*body)(void*))
{
    pthread_t thread;
    if (pthread_create(&thread, nullptr, body, nullptr) != 0)
        return false;
    pthread_detach(thread);
    return true;
}

bool MakePipes()
{
    for (int* p : {g_wake, g_done, g_shotWake, g_shotDone})
        if (pipe2(p, O_CLOEXEC) != 0)
            return false;
    return true;
}

std::string AbsoluteWorkingFolder()
{
    char buffer[kPathSize];
    return getcwd(buffer, sizeof(buffer)) ? std::string(buffer) : std::string(".");
}

} // namespace

std::string CurrentProgramPath()
{
    char buffer[kPathSize];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

// The sanitizers keep fatal signals for their own reports. A plain condition,
// not the preprocessor, so the report's code is still compiled (and warned
// about) in those builds.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitizerBuild = true;
#else
constexpr bool kSanitizerBuild = false;
#endif

CrashArming ArmCrashReport(const CrashReportSetup& setup)
{
    if (kSanitizerBuild)
        return CrashArming::SanitizerBuild;
    if (g_armed)
        return CrashArming::AlreadyArmed;
    Setup* s = new Setup;
    s->workingFolder = AbsoluteWorkingFolder();
    s->dataFolder = setup.dataFolder.empty() ? std::string() : HostPath(setup.dataFolder);
    s->logFile = HostPath(setup.logFile);
    s->copiedFiles = setup.copiedFiles;
    s->dialog = setup.dialog;
    for (std::string& argument : s->dialog)
        s->dialogArguments.push_back(&argument[0]);
    s->dialogArguments.push_back(nullptr); // the folder's place
    s->dialogArguments.push_back(nullptr);
    s->display = HasDisplay();
    const char* hook = std::getenv("ZOV_TEST_CRASH_IN_REPORT");
    s->crashInReport = hook ? std::atoi(hook) : 0;
    g_setup = s;
    tzset(); // the report reads the local time without setting it up

    if (!MakePipes() || !StartThread(&ReportThread) || !StartThread(&ScreenshotThread))
        return CrashArming::Failed;
    static AltStackOwner mainStack;
    mainStack.owned = GiveAltStack();
    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_sigaction = &OnFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : kFatalSignals)
        sigaction(signal, &action, nullptr);
    g_armed = true;
    SetCrashFrameCopy(true);
    return CrashArming::Armed;
}

namespace crashdisplay {

void Note(int connection)
{
    g_displayThread = static_cast<long>(syscall(SYS_gettid));
    g_displayConnection = connection;
}

} // namespace crashdisplay

bool IsCrashReportArmed()
{
    return g_armed;
}

bool IsCrashReportRunning()
{
    return g_crashing.load() != 0;
}

void PrepareThreadForCrashReport()
{
    if (!g_armed)
        return;
    thread_local AltStackOwner stack;
    if (!stack.owned)
        stack.owned = GiveAltStack();
}

} // namespace plat

namespace plat {

std::string TestCommandFile(const char* moment)
{
    const char* file = std::getenv((std::string("ZOV_TEST_COMMANDS_") + moment).c_str());
    return file ? std::string(file) : std::string();
}

} // namespace plat
