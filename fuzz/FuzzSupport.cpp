#include "FuzzSupport.h"

#include "engine/core/Application.h"
#include "engine/core/Caches.h"
#include "engine/core/Cmd.h"
#include "engine/core/Console.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineVars.h"
#include "engine/core/FileSystem.h"
#include "engine/core/ProfileManager.h"
#include "engine/media/Render.h"

#include "platform/host/Platform.h"
#include "platform/recording/RecordingDevice.h"
#include "platform/win32/Win32.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

zov::Application* zov::GetApplication()
{
    static zov::Application app;
    return &app;
}

namespace fuzz {

namespace {

// Log lines on stderr, for reading what a reproducer does.
struct StderrConsole : zov::Console {
    void Clear() override {}
    void Print(const int& level, const std::wstring& text) override
    {
        std::fprintf(stderr, "[log %d] %s\n", level, plat::WideToUtf8(text).c_str());
    }
    void Toggle() override {}
    bool IsOpen() override { return false; }
};

bool gEngine = false;
bool gDevice = false;

// Registered after every singleton the targets use is built, so it runs
// before their destructors: the caches are emptied while the log and the
// variables still exist, and the device goes before the window.
void Shutdown()
{
    zov::Caches::Instance()->ClearAll();
    if (gDevice) {
        zov::Render::Instance()->ReleaseDevice();
        if (HWND window = zov::GetApplication()->GetWindow())
            DestroyWindow(window);
    }
    std::error_code ignored;
    std::filesystem::remove_all(Scratch(), ignored);
}

bool LogWanted()
{
    const char* log = std::getenv("ZOV_FUZZ_LOG");
    return log && *log && std::string(log) != "0";
}

} // namespace

const std::string& Scratch()
{
    // The process id keeps parallel workers apart; shared memory keeps the
    // many small writes off the disk.
    static const std::string path = [] {
        const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm/" : "/tmp/";
        return std::string(base) + "zov_fuzz_" + std::to_string(getpid()) + "/";
    }();
    return path;
}

void WriteScratchFile(const std::string& name, const void* data, size_t size)
{
    std::ofstream out(Scratch() + name, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out)
        Fail(__FILE__, __LINE__, ("cannot write the scratch file " + name).c_str());
}

void WriteScratchFile(const std::string& name, const std::string& text)
{
    WriteScratchFile(name, text.data(), text.size());
}

void StartEngine()
{
    if (gEngine)
        return;
    gEngine = true;
    // The registry first, as the program builds it.
    zov::Cmd::Instance();
    std::filesystem::create_directories(Scratch());
    plat::SetWindowBackend(plat::WindowBackend::Null);
    zov::g_logfile->SetValue("/dev/null");
    if (LogWanted())
        zov::Engine::Instance()->SetConsole(boost::shared_ptr<zov::Console>(new StderrConsole));
    else
        zov::g_log_level->SetValue("-1");
    zov::FileSystem::Instance()->AddSearchPath(Scratch(), zov::FileSystem::kHighPriority);
    zov::Caches::Instance();
    zov::ProfileManager::Instance();
    zov::Render::Instance();
    std::atexit(Shutdown);
}

void StartDevice()
{
    if (gDevice)
        return;
    StartEngine();
    gDevice = true;
    plat::SetRenderBackend(plat::RenderBackend::Recording);
    zov::Application* app = zov::GetApplication();
    if (app->Init(nullptr, "", "ZovFuzz", "fuzz") < 0 || zov::Render::Instance()->Init() < 0)
        Fail(__FILE__, __LINE__, "the recording device did not start");
    // Engine::Init opened the log again: keep it quiet.
    if (!LogWanted())
        zov::g_log_level->SetValue("-1");
}

void EndInput()
{
    zov::Caches::Instance()->ClearAll();
    // The recording device writes down every call: forget this input's.
    plat::recording::ClearCalls();
    // What a command file may have changed; the log stays as StartEngine set it.
    // clang-format off
    static const char* const kVars[] = {"g_developer", "g_cheats", "g_debug_cmd", "g_profile_frame_rate",
                                        "g_texture_cache_folder", "g_texture_cache_enable", "g_debug_temp_var",
                                        "snd_on", "snd_vol_sample", "snd_vol_stream", "snd_vol_music", "snd_poll",
                                        "snd_debug_played", "r_device_type", "r_device_depth_stencil",
                                        "r_device_vp", "r_background", "r_wireframe", "r_drawbboxes",
                                        "r_maxsprites", "r_maxtris", "r_maxlines", "r_debug_frustumculling",
                                        "r_debug_aabbtree", "r_debug_animationframe", "r_debug_particles",
                                        // clang-format on
                                        "r_debug_perfhud"};
    for (const char* name : kVars) {
        zov::Var* var = zov::Cmd::Instance()->FindVar(name);
        if (var && var->GetValue() != var->GetDefault())
            var->SetValue(var->GetDefault());
    }
    zov::g_log_level->SetValue(LogWanted() ? "3" : "-1");
}

void Fail(const char* file, int line, const char* what)
{
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, what);
    std::abort();
}

} // namespace fuzz
