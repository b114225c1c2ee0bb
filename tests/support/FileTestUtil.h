// Helpers of the file-system, pack, script and cache tests: log capture,
// scratch folders under the working folder, and pack images made by hand.
#pragma once

#include "engine/core/Console.h"
#include "engine/core/Engine.h"

#include "platform/host/Platform.h"

#include <boost/shared_ptr.hpp>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace test {

// A host folder as the engine's name prefix: backslashes, one at the end.
inline std::string NamePrefix(std::string folder)
{
    std::replace(folder.begin(), folder.end(), '/', '\\');
    return folder + "\\";
}

// Records the engine's log lines (level, text) while it lives.
class LogCapture {
public:
    LogCapture() : mConsole(new Recorder) { zov::Engine::Instance()->SetConsole(mConsole); }
    ~LogCapture() { zov::Engine::Instance()->SetConsole(boost::shared_ptr<zov::Console>()); }

    std::vector<std::pair<int, std::string>> Lines()
    {
        std::lock_guard<std::mutex> lock(mConsole->mutex);
        return mConsole->lines;
    }
    int Count(const std::string& text)
    {
        int n = 0;
        for (const auto& line : Lines())
            n += line.second == text;
        return n;
    }
    bool HasError(const std::string& text)
    {
        for (const auto& line : Lines())
            if (line.first == 1 && line.second == text)
                return true;
        return false;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(mConsole->mutex);
        mConsole->lines.clear();
    }

private:
    struct Recorder : zov::Console {
        std::mutex mutex;
        std::vector<std::pair<int, std::string>> lines;
        void Clear() override {}
        void Print(const int& level, const std::wstring& text) override
        {
            std::lock_guard<std::mutex> lock(mutex);
            lines.emplace_back(level, plat::WideToUtf8(text));
        }
        void Toggle() override {}
        bool IsOpen() override { return false; }
    };
    boost::shared_ptr<Recorder> mConsole;
};

// A fresh lower-case folder under the working folder, removed with everything
// in it. Relative and lower case: tests also put it at the front of names,
// which lookups lower-case whole (the working folder's path may hold capitals).
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& tag)
    {
        static int counter = 0;
        mName = "zov_" + tag + "_" + std::to_string(getpid()) + "_" + std::to_string(counter++);
        std::filesystem::remove_all(mName);
        std::filesystem::create_directories(mName);
    }
    ~ScratchFolder() { std::filesystem::remove_all(mName); }

    // The folder as the engine writes it (backslash-terminated prefix).
    std::string Prefix() const { return mName + "\\"; }
    const std::string& Name() const { return mName; }
    // A host path inside the folder, from a relative path with slashes.
    std::string Path(const std::string& relative) const { return mName + "/" + relative; }

    void Write(const std::string& relative, const std::string& bytes) const
    {
        std::filesystem::path p = Path(relative);
        if (p.has_parent_path())
            std::filesystem::create_directories(p.parent_path());
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

private:
    std::string mName;
};

inline void PutU32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A pack image of the entries in the order given (the caller sorts them).
inline std::string MakePack(const std::vector<std::pair<std::string, std::string>>& entries, uint32_t version = 1)
{
    std::string out = "PACK";
    PutU32(out, version);
    PutU32(out, static_cast<uint32_t>(entries.size()));
    uint32_t offset = 12;
    for (const auto& e : entries)
        offset += 12 + static_cast<uint32_t>(e.first.size());
    for (const auto& e : entries) {
        PutU32(out, static_cast<uint32_t>(e.first.size()));
        out += e.first;
        PutU32(out, static_cast<uint32_t>(e.second.size()));
        PutU32(out, offset);
        offset += static_cast<uint32_t>(e.second.size());
    }
    for (const auto& e : entries)
        out += e.second;
    return out;
}

} // namespace test
