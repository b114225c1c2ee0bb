#include "engine/core/Cmd.h"
#include "engine/core/EngineVars.h"

#include <cctype>

namespace zov {

Var* g_developer = nullptr;
Var* g_cheats = nullptr;
Var* g_logfile = nullptr;
Var* g_debug_cmd = nullptr;
Var* g_profile_frame_rate = nullptr;
Var* g_texture_cache_folder = nullptr;
Var* g_texture_cache_enable = nullptr;
Var* g_debug_temp_var = nullptr;
Var* g_log_level = nullptr;
Var* snd_on = nullptr;
Var* snd_vol_sample = nullptr;
Var* snd_vol_stream = nullptr;
Var* snd_vol_music = nullptr;
Var* snd_poll = nullptr;
Var* snd_debug_played = nullptr;
Var* r_device_type = nullptr;
Var* r_device_depth_stencil = nullptr;
Var* r_device_vp = nullptr;
Var* r_background = nullptr;
Var* r_wireframe = nullptr;
Var* r_drawbboxes = nullptr;
Var* r_maxsprites = nullptr;
Var* r_maxtris = nullptr;
Var* r_maxlines = nullptr;
Var* r_debug_frustumculling = nullptr;
Var* r_debug_aabbtree = nullptr;
Var* r_debug_animationframe = nullptr;
Var* r_debug_particles = nullptr;
Var* r_debug_perfhud = nullptr;

Cmd::Cmd()
{
    RegisterEngineVars();
}

Cmd::~Cmd()
{
}

std::string Cmd::ToLower(const std::string& name)
{
    std::string out(name);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

Var* Cmd::RegisterVar(const std::string& name, const std::string& defaultValue, const int& flags)
{
    const std::string key = ToLower(name);
    auto it = mVars.find(key);
    if (it != mVars.end())
        return it->second.var.get();
    VarEntry entry;
    entry.var.reset(new Var(defaultValue));
    entry.flags = flags;
    mVars.emplace(key, entry);
    return entry.var.get();
}

const Cmd::VarEntry* Cmd::FindVarEntry(const std::string& name) const
{
    auto it = mVars.find(ToLower(name));
    return it == mVars.end() ? nullptr : &it->second;
}

Var* Cmd::FindVar(const std::string& name) const
{
    const VarEntry* e = FindVarEntry(name);
    return e ? e->var.get() : nullptr;
}

void Cmd::RegisterEngineVars()
{
    g_developer = RegisterVar("g_developer", "0", 1);
    g_cheats = RegisterVar("g_cheats", "0", 0x10);
    g_logfile = RegisterVar("g_logfile", "zov.log", 0x20);
    g_debug_cmd = RegisterVar("g_debug_cmd", "0", 2);
    g_profile_frame_rate = RegisterVar("g_profile_frame_rate", "-1", 2);
    g_texture_cache_folder = RegisterVar("g_texture_cache_folder", "TextureCache\\", 0);
    g_texture_cache_enable = RegisterVar("g_texture_cache_enable", "0", 0);
    g_debug_temp_var = RegisterVar("g_debug_temp_var", "0", 2);
    g_log_level = RegisterVar("g_log_level", "3", 0);
    snd_on = RegisterVar("snd_on", "1", 0x20);
    snd_vol_sample = RegisterVar("snd_vol_sample", "1.0", 1);
    snd_vol_stream = RegisterVar("snd_vol_stream", "1.0", 1);
    snd_vol_music = RegisterVar("snd_vol_music", "1.0", 1);
    snd_poll = RegisterVar("snd_poll", "333", 2);
    snd_debug_played = RegisterVar("snd_debug_played", "0", 2);
    r_device_type = RegisterVar("r_device_type", "", 0);
    r_device_depth_stencil = RegisterVar("r_device_depth_stencil", "", 0);
    r_device_vp = RegisterVar("r_device_vp", "", 0);
    r_background = RegisterVar("r_background", "0", 0);
    r_wireframe = RegisterVar("r_wireframe", "0", 4);
    r_drawbboxes = RegisterVar("r_drawbboxes", "0", 0);
    r_maxsprites = RegisterVar("r_maxsprites", "1024", 0);
    r_maxtris = RegisterVar("r_maxtris", "1024", 0);
    r_maxlines = RegisterVar("r_maxlines", "1024", 0);
    r_debug_frustumculling = RegisterVar("r_debug_frustumculling", "0", 2);
    r_debug_aabbtree = RegisterVar("r_debug_aabbtree", "-1", 2);
    r_debug_animationframe = RegisterVar("r_debug_animationframe", "-1", 2);
    r_debug_particles = RegisterVar("r_debug_particles", "0", 2);
    r_debug_perfhud = RegisterVar("r_debug_perfhud", "0", 2);
}

} // namespace zov
