// One running copy of a program per user session. The first start holds a
// lock file and listens on a local socket beside it; a later start finds the
// lock taken, asks the holder through the socket to show its window, and
// ends. The lock goes with the process that held it, however it ended, so a
// killed holder leaves nothing that stops the next start.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace plat {

class SingleInstance {
public:
    enum Role {
        Holder,     // this start holds the lock: it is the one that runs
        Other,      // another process holds it
        Unavailable // no lock could be made (folder missing or not writable)
    };

    SingleInstance();
    // Releases the lock and stops listening.
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Tries to take the lock "<folder>/<name>.lock". The holder listens on
    // "<folder>/<name>.socket" (a stale one left by a killed holder is
    // replaced) and restores the windows of the class windowClass when
    // asked: inside PeekMessageA, on the thread that runs the windows, which
    // then receive WM_INSTANCERESTORE.
    Role Claim(const std::string& folder, const std::string& name, const std::string& windowClass);
    // For Other: asks the holder to show its window; true when it answered
    // within the time (milliseconds).
    bool AskHolderToRestore(int timeoutMs) const;
    // Gives the lock back (the holder's socket goes too).
    void Release();

    Role GetRole() const { return mRole; }
    const std::string& GetWindowClass() const { return mWindowClass; }
    // The holder's requests not yet served; taking them resets the count.
    int TakeRestoreRequests() { return mRequests.exchange(0); }

private:
    void Listen();

    Role mRole;
    int mLockFile;
    int mListenSocket;
    int mWakePipe[2];
    std::string mSocketPath;
    std::string mWindowClass;
    std::atomic<int> mRequests;
    std::thread mListener;
};

} // namespace plat
