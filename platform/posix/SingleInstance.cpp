/*
 * Lets one copy of a program run per folder and name. Claim takes an exclusive flock on
 * "<name>.lock". The winner becomes Holder, listens on "<name>.socket" and runs a thread that
 * answers each one-byte restore request and counts it in mRequests. Others get Other and can call
 * AskHolderToRestore to send the request and wait for the answer. Listening holders are registered
 * so detail::TakePendingRestores can collect their window classes. Release stops the thread
 * through the wake pipe, unregisters, removes the socket and closes the lock file, and Claim and
 * the destructor call it first.
 */
#include "platform/host/SingleInstance.h"
#include "platform/host/detail/InstanceRequests.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace plat {

namespace {

// Requests and answers are exactly one byte each.
const char kRestoreRequest = 'R';
const char kAnswer = 'K';

// The holders of this process, for the window face to serve.
struct Holders {
    std::mutex mutex;
    std::vector<SingleInstance*> list;
};

Holders& GetHolders()
{
    // Never deleted, so it stays usable while other static objects' destructors call Release.
    static Holders* holders = new Holders; // outlives static destructors that may still release
    return *holders;
}

bool SocketAddress(const std::string& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    // sun_path must hold the path plus its terminating NUL; a longer path gives false.
    if (path.size() >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

int64_t NowMs()
{
    // A steady clock keeps deadlines unaffected by changes to the wall clock.
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Waits for the descriptor to become ready for events; false on time-out or error.
bool WaitFor(int fd, short events, int timeoutMs)
{
    pollfd p = {fd, events, 0};
    for (;;) {
        const int r = ::poll(&p, 1, timeoutMs);
        if (r < 0 && errno == EINTR)
            continue;
        // revents must include one of the asked events; an error or hang-up alone gives false.
        return r > 0 && (p.revents & events);
    }
}

void CloseIfOpen(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

namespace detail {

std::vector<std::string> TakePendingRestores()
{
    std::vector<std::string> classes;
    Holders& h = GetHolders();
    std::lock_guard<std::mutex> lock(h.mutex);
    // Each holder whose TakeRestoreRequests returns more than zero adds its window class, and a
    // class already added is not added again.
    for (SingleInstance* holder : h.list)
        if (holder->TakeRestoreRequests() > 0 &&
            std::find(classes.begin(), classes.end(), holder->GetWindowClass()) == classes.end())
            classes.push_back(holder->GetWindowClass());
    return classes;
}

} // namespace detail

SingleInstance::SingleInstance()
    : mRole(Unavailable), mLockFile(-1), mListenSocket(-1), mWakePipe{-1, -1}, mRequests(0)
{
}

SingleInstance::~SingleInstance()
{
    Release();
}

SingleInstance::Role SingleInstance::Claim(const std::string& folder, const std::string& name,
                                           const std::string& windowClass)
{
    Release();
    const std::string base = folder + "/" + name;
    // The lock file is private to the user and stays on disk; only the lock itself matters.
    mLockFile = ::open((base + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (mLockFile < 0)
        return mRole = Unavailable;
    int r;
    do {
        r = ::flock(mLockFile, LOCK_EX | LOCK_NB);
    } while (r != 0 && errno == EINTR);
    // Set before the role is decided, so an Other can still find the holder's socket.
    mSocketPath = base + ".socket";
    if (r != 0) {
        // EWOULDBLOCK means another process holds the lock, giving Other; any other error gives
        // Unavailable.
        const bool taken = errno == EWOULDBLOCK;
        CloseIfOpen(mLockFile);
        return mRole = taken ? Other : Unavailable;
    }
    mRole = Holder;
    mWindowClass = windowClass;

    // Whatever socket is there was left by a holder that is gone: the lock was free.
    ::unlink(mSocketPath.c_str());
    sockaddr_un address;
    mListenSocket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (mListenSocket < 0 || !SocketAddress(mSocketPath, address) ||
        ::bind(mListenSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(mListenSocket, 4) != 0 || ::pipe2(mWakePipe, O_CLOEXEC) != 0) {
        // Still the one copy that runs; later starts just cannot reach it.
        CloseIfOpen(mListenSocket);
        // Without the listener this holder is neither registered nor served by a thread.
        return mRole;
    }
    {
        Holders& h = GetHolders();
        std::lock_guard<std::mutex> lock(h.mutex);
        h.list.push_back(this);
    }
    // Started last, after registration. The thread uses this, so the object must stay in place
    // until Release joins it.
    mListener = std::thread([this] { Listen(); });
    return mRole;
}

void SingleInstance::Listen()
{
    for (;;) {
        pollfd p[2] = {{mListenSocket, POLLIN, 0}, {mWakePipe[0], POLLIN, 0}};
        const int r = ::poll(p, 2, -1);
        if (r < 0 && errno == EINTR)
            continue;
        // A byte or a hang-up on the wake pipe ends the loop.
        if (r < 0 || (p[1].revents & (POLLIN | POLLHUP)))
            return;
        if (!(p[0].revents & POLLIN))
            continue;
        // Clients are served one at a time on this thread.
        int client = ::accept4(mListenSocket, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        char request = 0;
        // A caller that never speaks is dropped after a moment.
        if (WaitFor(client, POLLIN, 500) && ::recv(client, &request, 1, 0) == 1 && request == kRestoreRequest) {
            ++mRequests;
            ::send(client, &kAnswer, 1, MSG_NOSIGNAL);
        }
        ::close(client);
    }
}

bool SingleInstance::AskHolderToRestore(int timeoutMs) const
{
    sockaddr_un address;
    if (!SocketAddress(mSocketPath, address))
        return false;
    // e.g. with timeoutMs 1000, connecting is retried every 20 ms until the next try would pass
    // the deadline, and the wait for the answer gets whatever time is left.
    const int64_t deadline = NowMs() + timeoutMs;
    // The holder may have taken the lock a moment ago and not be listening yet.
    for (;;) {
        int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (s < 0)
            return false;
        if (::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
            char answer = 0;
            const int left = static_cast<int>(std::max<int64_t>(0, deadline - NowMs()));
            const bool answered = ::send(s, &kRestoreRequest, 1, MSG_NOSIGNAL) == 1 && WaitFor(s, POLLIN, left) &&
                                  ::recv(s, &answer, 1, 0) == 1 && answer == kAnswer;
            ::close(s);
            return answered;
        }
        ::close(s);
        if (NowMs() + 20 > deadline)
            return false;
        ::usleep(20000);
    }
}

void SingleInstance::Release()
{
    // The wake byte ends the thread's poll; joining before the descriptors close keeps the thread
    // from polling closed descriptors.
    if (mListener.joinable()) {
        const char wake = 0;
        (void)!::write(mWakePipe[1], &wake, 1);
        mListener.join();
    }
    {
        Holders& h = GetHolders();
        std::lock_guard<std::mutex> lock(h.mutex);
        h.list.erase(std::remove(h.list.begin(), h.list.end(), this), h.list.end());
    }
    // Only a listening holder removes the socket, so an Other leaving never removes the live
    // holder's socket.
    if (mRole == Holder && mListenSocket >= 0)
        ::unlink(mSocketPath.c_str());
    CloseIfOpen(mListenSocket);
    CloseIfOpen(mWakePipe[0]);
    CloseIfOpen(mWakePipe[1]);
    // Closing the file gives the lock back.
    CloseIfOpen(mLockFile);
    mRole = Unavailable;
    mRequests = 0;
}

} // namespace plat
