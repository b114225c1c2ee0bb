#pragma once

#include "engine/core/Var.h"

namespace zov {

// The engine's own variables, filled by Cmd::RegisterEngineVars, through
// which engine code reads them without a lookup.
extern Var* g_developer;
extern Var* g_cheats;
extern Var* g_logfile;
extern Var* g_debug_cmd;
extern Var* g_profile_frame_rate;
extern Var* g_texture_cache_folder;
extern Var* g_texture_cache_enable;
extern Var* g_debug_temp_var;
extern Var* g_log_level;
extern Var* snd_on;
extern Var* snd_vol_sample;
extern Var* snd_vol_stream;
extern Var* snd_vol_music;
extern Var* snd_poll;
extern Var* snd_debug_played;
extern Var* r_device_type;
extern Var* r_device_depth_stencil;
extern Var* r_device_vp;
extern Var* r_background;
extern Var* r_wireframe;
extern Var* r_drawbboxes;
extern Var* r_maxsprites;
extern Var* r_maxtris;
extern Var* r_maxlines;
extern Var* r_debug_frustumculling;
extern Var* r_debug_aabbtree;
extern Var* r_debug_animationframe;
extern Var* r_debug_particles;
extern Var* r_debug_perfhud;

} // namespace zov
