#pragma once

#include <string>

namespace zov {
class Var;
}

// The game's console variables, filled by RegisterGameConfigVars; read
// without a lookup. "Non-zero" means the integer value. Declared here for
// every folder to read; defined at the top (game/app/GameConsole.cpp).
extern zov::Var* game_cfg_video_fullscreen;             // 0 forbids full screen
extern zov::Var* game_cfg_video_vpwidth;                // read by "config.ini" only
extern zov::Var* game_cfg_video_vpheight;               // read by "config.ini" only
extern zov::Var* game_cfg_video_refreshrate;            // read by "config.ini" only
extern zov::Var* game_cfg_video_bpp;                    // read by "config.ini" only
extern zov::Var* game_cfg_use_current_display_settings; // non-zero keeps the desktop's display mode
extern zov::Var* game_cfg_default_language;             // language folder always searched
extern zov::Var* game_cfg_force_language;               // language used instead of the user's
extern zov::Var* game_cfg_resource_version;             // stamp of a current texture-cache pack
extern zov::Var* g_draw_performance;                    // profiler overlay
extern zov::Var* g_draw_frame_stat;                     // render statistics overlay
extern zov::Var* g_draw_fps;                            // frames per second
extern zov::Var* g_draw_time;                           // total time
extern zov::Var* g_draw_effects_count;                  // number of effects
extern zov::Var* g_effects;                             // 0: the effect factory makes nothing
extern zov::Var* game_cfg_bugreport_mailbox;            // where crash reports are mailed; empty: nowhere

// Once, at the start of start-up, before "config.ini" runs.
void RegisterGameConfigVars();
// Once, right after the variables (in GameCommands.cpp).
void RegisterGameCommands();

// The numeric argument of a command: blanks, tabs and line ends skipped, the
// next token read as a C unsigned literal ("0x1F4", "010" octal, "500"); 0
// for no number. Always returns 0.
int StringToUnsigned(const std::string& text, unsigned int& value);
