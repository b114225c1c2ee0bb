#include "platform/host/CloseRequest.h"
#include "platform/host/CrashReport.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <initializer_list>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

namespace plat {

// Named: the unity build puts this file beside others with the same helpers.
namespace closewatch {

// Counters rather than flags: a request that comes while an earlier one is
// being taken is never lost. Read and written from the signal handler too.
std::atomic<unsigned> g_raised{0};
std::atomic<unsigned> g_taken{0};
std::atomic<unsigned> g_handed{0};
static_assert(std::atomic<unsigned>::is_always_lock_free, "the signal handler needs a lock-free counter");

// The handler wakes the watchdog through this pipe (write is async-signal-safe).
int g_wake[2] = {-1, -1};
int g_graceMs = 0;
void (*g_onOverdue)(const char*) = nullptr;
// When the shut-down began (monotonic ms), 0 before, and its bound.
std::atomic<long long> g_shutdownStart{0};
std::atomic<int> g_shutdownGraceMs{0};

void Wake()
{
    if (g_wake[1] < 0)
        return;
    const char byte = 0;
    // A full pipe already holds a wake-up.
    ssize_t written = write(g_wake[1], &byte, 1);
    (void)written;
}

void OnTerminate(int)
{
    const int saved = errno;
    RaiseCloseRequest();
    errno = saved;
}

void Drain()
{
    char buffer[64];
    while (read(g_wake[0], buffer, sizeof(buffer)) > 0) {
    }
}

long long NowMs()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void WaitForWake(int timeoutMs)
{
    pollfd wake;
    wake.fd = g_wake[0];
    wake.events = POLLIN;
    wake.revents = 0;
    poll(&wake, 1, timeoutMs);
    Drain();
}

// EndOverdue("close", "the close request", ...): what the game did not do
// in time, and since when.
[[noreturn]] void EndOverdue(const char* what, const char* since, int graceMs)
{
    // A logger stuck behind the frozen thread must not keep the process alive.
    alarm(2);
    char line[160];
    const int length = std::snprintf(line, sizeof(line), "The game did not %s within %d ms of %s: it ends now (exit code %d)",
                                      what, graceMs, since, kCloseOverdueExitCode);
    if (length > 0) {
        ssize_t written = write(STDERR_FILENO, line, static_cast<size_t>(length));
        written = write(STDERR_FILENO, "\n", 1);
        (void)written;
    }
    if (g_onOverdue)
        g_onOverdue(line);
    _exit(kCloseOverdueExitCode);
}

void* Watch(void*)
{
    // Requests are taken by the threads that run the game.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    long long closeDeadline = 0; // 0: no request pending
    for (;;) {
        const long long now = NowMs();
        if (!IsCloseRequestPending())
            closeDeadline = 0;
        else if (closeDeadline == 0)
            closeDeadline = now + g_graceMs;
        const long long shutdownStart = g_shutdownStart.load();
        const long long shutdownDeadline = shutdownStart ? shutdownStart + g_shutdownGraceMs.load() : 0;
        // A crash report under way ends the process itself.
        if (!IsCrashReportRunning()) {
            if (closeDeadline && now >= closeDeadline)
                EndOverdue("close", "the close request", g_graceMs);
            if (shutdownDeadline && now >= shutdownDeadline)
                EndOverdue("end", "its shut-down's start", g_shutdownGraceMs.load());
        }
        long long next = -1;
        for (long long deadline : {closeDeadline, shutdownDeadline})
            if (deadline > now && (next < 0 || deadline < next))
                next = deadline;
        WaitForWake(next < 0 ? -1 : static_cast<int>(next - now));
    }
    return nullptr;
}

} // namespace closewatch

void WatchCloseRequests(int graceMilliseconds, void (*onOverdue)(const char*))
{
    static bool watching = false;
    if (watching)
        return;
    watching = true;
    closewatch::g_graceMs = graceMilliseconds;
    closewatch::g_onOverdue = onOverdue;
    if (pipe2(closewatch::g_wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::fprintf(stderr, "No watch of close requests: %s\n", std::strerror(errno));
        closewatch::g_wake[0] = closewatch::g_wake[1] = -1;
    } else {
        pthread_t thread;
        if (pthread_create(&thread, nullptr, &closewatch::Watch, nullptr) == 0)
            pthread_detach(thread);
        else
            std::fprintf(stderr, "No watchdog for close requests: the thread could not start\n");
    }
    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_handler = &closewatch::OnTerminate;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
}

void RaiseCloseRequest()
{
    closewatch::g_raised.fetch_add(1);
    closewatch::Wake();
}

bool IsCloseRequestPending()
{
    return closewatch::g_raised.load() != closewatch::g_taken.load();
}

bool TakeCloseRequestForWindows()
{
    const unsigned raised = closewatch::g_raised.load();
    return closewatch::g_handed.exchange(raised) != raised;
}

void CloseRequestTaken()
{
    const unsigned raised = closewatch::g_raised.load();
    closewatch::g_taken.store(raised);
    closewatch::g_handed.store(raised);
    closewatch::Wake();
}

void WatchShutdown(int graceMilliseconds)
{
    if (closewatch::g_wake[1] < 0)
        return;
    closewatch::g_shutdownGraceMs = graceMilliseconds;
    long long unset = 0;
    closewatch::g_shutdownStart.compare_exchange_strong(unset, closewatch::NowMs());
    closewatch::Wake();
}

} // namespace plat
