// Fails a test that leaves the process changed: console variables, the
// environment, the working folder, the locale, the window and drawing
// backends and stage programs, the file system's mounts, the engine's
// console and the application object. A leak shows at the test that made
// it, not at a later test that trips over it in some order.
#include "support/TestApplication.h"

#include "engine/core/Cmd.h"
#include "engine/core/Engine.h"
#include "engine/core/FileSystem.h"

#include "platform/d3d8/D3D8.h"
#include "platform/host/Platform.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct ProcessState {
    std::map<std::string, std::string> vars;
    std::map<std::string, std::string> environment;
    std::string folder;
    std::string locale;
    int windowBackend = 0;
    int renderBackend = 0;
    bool stagePrograms = true;
    zov::FileSystem::Mounts mounts;
    const void* console = nullptr;
    const void* application = nullptr;

    static ProcessState Take()
    {
        ProcessState s;
        for (const auto& entry : zov::Cmd::Instance()->GetVarEntries())
            s.vars[entry.first] = entry.second.var->GetValue();
        for (char** e = environ; *e; ++e) {
            std::string line = *e;
            size_t eq = line.find('=');
            s.environment[line.substr(0, eq)] = eq == std::string::npos ? "" : line.substr(eq + 1);
        }
        std::error_code ignored;
        s.folder = std::filesystem::current_path(ignored).string();
        const char* locale = std::setlocale(LC_ALL, nullptr);
        s.locale = locale ? locale : "";
        s.windowBackend = static_cast<int>(plat::GetWindowBackend());
        s.renderBackend = static_cast<int>(plat::GetRenderBackend());
        s.stagePrograms = plat::StageProgramsOn();
        s.mounts = zov::FileSystem::Instance()->GetMounts();
        s.console = zov::Engine::Instance()->GetConsole().get();
        s.application = zov::GetApplication();
        return s;
    }

    // One line per difference from before; variables registered since are new, not changed.
    static std::vector<std::string> Compare(const ProcessState& before, const ProcessState& after)
    {
        std::vector<std::string> out;
        for (const auto& var : before.vars) {
            auto now = after.vars.find(var.first);
            if (now != after.vars.end() && now->second != var.second)
                out.push_back("variable " + var.first + " \"" + var.second + "\" -> \"" + now->second + "\"");
        }
        std::map<std::string, std::string> names = before.environment;
        names.insert(after.environment.begin(), after.environment.end());
        for (const auto& name : names) {
            auto was = before.environment.find(name.first), now = after.environment.find(name.first);
            std::string a = was == before.environment.end() ? "(unset)" : "\"" + was->second + "\"";
            std::string b = now == after.environment.end() ? "(unset)" : "\"" + now->second + "\"";
            if (a != b)
                out.push_back("environment " + name.first + " " + a + " -> " + b);
        }
        if (before.folder != after.folder)
            out.push_back("working folder " + before.folder + " -> " + after.folder);
        if (before.locale != after.locale)
            out.push_back("locale " + before.locale + " -> " + after.locale);
        if (before.windowBackend != after.windowBackend)
            out.push_back("window backend");
        if (before.renderBackend != after.renderBackend)
            out.push_back("drawing backend");
        if (before.stagePrograms != after.stagePrograms)
            out.push_back("generated stage programs");
        if (before.mounts.paths != after.mounts.paths)
            out.push_back("file system search paths");
        if (before.mounts.packs != after.mounts.packs)
            out.push_back("file system packs");
        if (before.console != after.console)
            out.push_back("engine console");
        if (before.application != after.application)
            out.push_back("application object");
        return out;
    }
};

class StateLeakCheck : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { mBefore = ProcessState::Take(); }

    // Listeners hear the end of a test in reverse order, so this failure is
    // counted before the printer reports the test.
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        std::vector<std::string> changed = ProcessState::Compare(mBefore, ProcessState::Take());
        if (changed.empty())
            return;
        std::ostringstream s;
        s << "the test left the process changed:";
        for (const std::string& line : changed)
            s << "\n  " << line;
        ADD_FAILURE() << s.str();
    }

    ProcessState mBefore;
};

const bool gInstalled = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new StateLeakCheck);
    return true;
}();

} // namespace
