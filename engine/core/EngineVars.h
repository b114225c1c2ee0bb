#pragma once

#include "engine/core/Var.h"

namespace zov {

// The engine's own variables, filled by Cmd::RegisterEngineVars, through
// which engine code reads them without a lookup. "Non-zero" means the
// integer value. Times are in ticks of 1/10000 second. The three device
// variables add nothing to the search order while empty.
extern Var* g_developer;            // non-zero: developer-only and cheat commands and variables may run
extern Var* g_cheats;               // non-zero: cheat commands and variables may run
extern Var* g_logfile;              // path of the log file; read once, when the engine starts
extern Var* g_debug_cmd;            // non-zero: every command is logged before it runs
extern Var* g_profile_frame_rate;   // frames per second; positive: each profiled frame weighs 10000 / it ticks
extern Var* g_texture_cache_folder; // folder the texture cache writes into; ends in a backslash
extern Var* g_texture_cache_enable; // non-zero: 2D textures are read from and written to the texture cache
extern Var* g_debug_temp_var;       // scratch value for debugging; no engine code reads it
extern Var* g_log_level;            // highest log level written (0 critical to 3 information); -1 logs nothing
extern Var* snd_on;                 // audio device number; 0 also stops all sound loading and playing
extern Var* snd_vol_sample;         // global volume of samples, 0 to 1
extern Var* snd_vol_stream;         // global volume of streams, 0 to 1
extern Var* snd_vol_music;          // global volume of music, 0 to 1
extern Var* snd_poll;               // period of the 3D sound update, in ticks
extern Var* snd_debug_played;       // non-zero: every sample played is logged
extern Var* r_device_type;          // device type tried first: "hal", other text the reference one
extern Var* r_device_depth_stencil; // depth-stencil format tried first: "d32", "d24s8", "d24x8", other d16
extern Var* r_device_vp;            // vertex processing tried first: "hardware", "mixed", other software
extern Var* r_background;           // clear colour of every frame, a 32-bit ARGB value
extern Var* r_wireframe;            // non-zero: frames are drawn in wireframe
extern Var* r_drawbboxes;           // no engine code reads it
extern Var* r_maxsprites;           // sprites the batched drawing holds per frame (one fewer are drawn)
extern Var* r_maxtris;              // triangle batches per frame; the triangle vertices held are 4 times this
extern Var* r_maxlines;             // line vertices the batched drawing holds per frame
extern Var* r_debug_frustumculling; // non-zero: every box tested against the camera's frustum is drawn
extern Var* r_debug_aabbtree;       // no engine code reads it
extern Var* r_debug_animationframe; // no engine code reads it
extern Var* r_debug_particles;      // non-zero: 3D particles are drawn as boxes, with the boxes of their systems
extern Var* r_debug_perfhud;        // non-zero: asks for the performance-HUD device (only announced here)

} // namespace zov
