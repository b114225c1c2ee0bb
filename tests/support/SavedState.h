// Guards for what a test changes for the whole process. Every test leaves the
// process as it found it, so the tests pass alike one per process (ctest) and
// all in one, in any order.
#pragma once

#include "engine/core/FileSystem.h"

#include "platform/host/Platform.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <string>
#include <utility>
#include <vector>

namespace zov {
class Var;
}

namespace test {

// Every console variable's value, put back when the guard goes.
class SavedVars {
public:
    SavedVars();
    ~SavedVars();
    SavedVars(const SavedVars&) = delete;
    SavedVars& operator=(const SavedVars&) = delete;

private:
    std::vector<std::pair<zov::Var*, std::string>> mValues;
};

// The file system's search paths and mounted packs, put back when the guard goes.
class SavedMounts {
public:
    SavedMounts();
    ~SavedMounts();
    SavedMounts(const SavedMounts&) = delete;
    SavedMounts& operator=(const SavedMounts&) = delete;

private:
    zov::FileSystem::Mounts mMounts;
};

// An environment variable set (or removed, for a null value) while the guard
// lives; with the name alone, put back as it was for code that sets it.
class ScopedEnv {
public:
    explicit ScopedEnv(const std::string& name);
    ScopedEnv(const std::string& name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string mName;
    bool mHad;
    std::string mOld;
};

// The window backend chosen while the guard lives.
class ScopedWindowBackend {
public:
    explicit ScopedWindowBackend(plat::WindowBackend backend) : mOld(plat::GetWindowBackend())
    {
        plat::SetWindowBackend(backend);
    }
    ~ScopedWindowBackend() { plat::SetWindowBackend(mOld); }
    ScopedWindowBackend(const ScopedWindowBackend&) = delete;
    ScopedWindowBackend& operator=(const ScopedWindowBackend&) = delete;

private:
    plat::WindowBackend mOld;
};

// The random generator's state, and no hook, when the guard goes; while it
// lives a test may seed the generator or script its draws.
class SavedRand {
public:
    SavedRand() : mSeed(plat::GetRandSeed()) {}
    ~SavedRand()
    {
        plat::SetRandHook(std::function<int()>());
        plat::srand(mSeed);
    }
    SavedRand(const SavedRand&) = delete;
    SavedRand& operator=(const SavedRand&) = delete;

    // rand() answers with these draws in order, then from the generator again.
    void Script(std::vector<int> draws)
    {
        auto queue = std::make_shared<std::vector<int>>(std::move(draws));
        auto next = std::make_shared<size_t>(0);
        auto seed = std::make_shared<unsigned>(plat::GetRandSeed());
        plat::SetRandHook([queue, next, seed]() {
            if (*next < queue->size())
                return (*queue)[(*next)++];
            // Past the script: the generator's own sequence from where it stood.
            *seed = *seed * 214013u + 2531011u;
            return static_cast<int>((*seed >> 16) & 0x7FFF);
        });
    }

private:
    unsigned mSeed;
};

// The base of fixtures that set console variables or mount folders and
// packs: both are put back after TearDown, whatever the test did.
class RestoringTest : public ::testing::Test {
private:
    SavedVars mSavedVars;
    SavedMounts mSavedMounts;
};

} // namespace test
