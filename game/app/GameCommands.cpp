// The game's console commands: screenshots, video capture, cache reloading,
// the profile's game file, script events, the memory report, and a crash on
// request.
#include "game/app/Application.h"
#include "game/base/GameConsole.h"
#include "game/base/GameState.h"
#include "game/base/StateManager.h"
#include "game/player/ProfileManager.h"

#include "engine/core/Cache.h"
#include "engine/core/Cmd.h"
#include "engine/core/Log.h"
#include "engine/media/MemoryReport.h"
#include "engine/media/ParticleSystem.h"
#include "engine/media/Shader.h"

#include <cstdlib>

namespace {

const char* const kBlanks = " \n\t\r";

std::string FirstToken(const std::string& text)
{
    const size_t begin = text.find_first_not_of(kBlanks);
    if (begin == std::string::npos)
        return std::string();
    const size_t end = text.find_first_of(kBlanks, begin);
    return text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

// The engine hands arguments over as quoted tokens: the bare first one.
std::string FirstArgument(const std::string& args)
{
    unsigned int pos = 0;
    return zov::Cmd::ReadToken(args, pos);
}

// Each entry loads again into its own object, so every holder sees the new data.
template <class T>
void ReloadEntries(zov::Cache<T>& cache)
{
    for (const auto& entry : cache.GetEntries()) {
        zov::LogInfo("Reloading resource: %s", entry.first.c_str());
        if (zov::Failed(entry.second->LoadFile(entry.first)))
            zov::LogError("Can't load resource: %s", entry.first.c_str());
    }
}

void Screenshot(std::string)
{
    Application::Instance()->TakeScreenshot();
}

// The engine hands the rest of the line over as quoted tokens; the screens
// read their events as plain words split at blanks, as they were typed.
std::string PlainWords(const std::string& args)
{
    std::string words;
    unsigned int pos = 0;
    for (std::string token = zov::Cmd::ReadToken(args, pos); !token.empty();
         token = zov::Cmd::ReadToken(args, pos)) {
        if (!words.empty())
            words += ' ';
        words += token;
    }
    return words;
}

void ProcessEvent(std::string args)
{
    const boost::shared_ptr<GameState>& current = StateManager::Instance()->GetCurrent();
    if (current)
        current->ProcessEvent(PlainWords(args));
}

void ReloadCache(std::string args)
{
    const std::string which = FirstArgument(args);
    if (which == "ps")
        ReloadEntries(zov::g_particleSystemCache);
    else if (which == "shader")
        ReloadEntries(zov::g_shaderCache);
}

void SaveProfile(std::string)
{
    ProfileManager::Instance()->GetCurrentProfile().SaveGame(Application::Instance()->GetDataFolder());
}

void LoadProfile(std::string)
{
    ProfileManager::Instance()->GetCurrentProfile().LoadGame(Application::Instance()->GetDataFolder());
}

void StartVideoCapture(std::string args)
{
    unsigned int step = 0;
    (void)StringToUnsigned(FirstArgument(args), step);
    Application::Instance()->StartVideoCapture(step);
}

void StopVideoCapture(std::string)
{
    Application::Instance()->StopVideoCapture();
}

// The label names the moment in the log: "memory_report menu".
void MemoryReport(std::string args)
{
    zov::LogMemoryReport(FirstArgument(args));
}

// Exercises the crash report: a store the optimiser can't remove (a
// volatile pointer to a plain int is not enough: the store itself must be
// volatile, or the compiler drops it).
void MakeAccessViolation(std::string)
{
    volatile int* volatile target = nullptr;
    *target = 0;
}

} // namespace

int StringToUnsigned(const std::string& text, unsigned int& value)
{
    const std::string token = FirstToken(text);
    value = static_cast<unsigned int>(std::strtoul(token.c_str(), nullptr, 0));
    return 0;
}

void RegisterGameCommands()
{
    zov::Cmd* cmd = zov::Cmd::Instance();
    const int both = zov::CF_DEVELOPER | zov::CF_CHEAT;
    cmd->RegisterCommand("screenshot", &Screenshot, zov::CF_NONE);
    cmd->RegisterCommand("process_event", &ProcessEvent, both);
    cmd->RegisterCommand("reload_cache", &ReloadCache, zov::CF_DEVELOPER);
    cmd->RegisterCommand("save_profile", &SaveProfile, zov::CF_DEVELOPER);
    cmd->RegisterCommand("load_profile", &LoadProfile, zov::CF_DEVELOPER);
    cmd->RegisterCommand("start_video_capture", &StartVideoCapture, zov::CF_DEVELOPER);
    cmd->RegisterCommand("stop_video_capture", &StopVideoCapture, zov::CF_DEVELOPER);
    cmd->RegisterCommand("memory_report", &MemoryReport, zov::CF_DEVELOPER);
    cmd->RegisterCommand("make_access_violation", &MakeAccessViolation, zov::CF_DEVELOPER);
}
