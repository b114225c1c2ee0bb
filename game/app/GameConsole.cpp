/*
 * Holds the game's configuration variables as global pointers that stay null until
 * RegisterGameConfigVars fills them from the command registry, each with its name, its default
 * text and its flags. Any reader must run after that call. The crash report dialog calls it right
 * after creating the registry and before it runs config.ini.
 */
#include "game/base/GameConsole.h"

#include "engine/core/Cmd.h"

// Null until RegisterGameConfigVars runs; the dialog dereferences these without a check.
zov::Var* game_cfg_video_fullscreen = nullptr;
zov::Var* game_cfg_video_vpwidth = nullptr;
zov::Var* game_cfg_video_vpheight = nullptr;
zov::Var* game_cfg_video_refreshrate = nullptr;
zov::Var* game_cfg_video_bpp = nullptr;
zov::Var* game_cfg_use_current_display_settings = nullptr;
zov::Var* game_cfg_default_language = nullptr;
zov::Var* game_cfg_force_language = nullptr;
zov::Var* game_cfg_resource_version = nullptr;
zov::Var* g_draw_performance = nullptr;
zov::Var* g_draw_frame_stat = nullptr;
zov::Var* g_draw_fps = nullptr;
zov::Var* g_draw_time = nullptr;
zov::Var* g_draw_effects_count = nullptr;
zov::Var* g_effects = nullptr;
zov::Var* game_cfg_bugreport_mailbox = nullptr;

void RegisterGameConfigVars()
{
    zov::Cmd* cmd = zov::Cmd::Instance();
    game_cfg_video_fullscreen = cmd->RegisterVar("game_cfg_video_fullscreen", "1", zov::VF_NONE);
    game_cfg_video_vpwidth = cmd->RegisterVar("game_cfg_video_vpwidth", "1024", zov::VF_NONE);
    game_cfg_video_vpheight = cmd->RegisterVar("game_cfg_video_vpheight", "768", zov::VF_NONE);
    game_cfg_video_refreshrate = cmd->RegisterVar("game_cfg_video_refreshrate", "75", zov::VF_NONE);
    game_cfg_video_bpp = cmd->RegisterVar("game_cfg_video_bpp", "32", zov::VF_NONE);
    game_cfg_use_current_display_settings =
        cmd->RegisterVar("game_cfg_use_current_display_settings", "0", zov::VF_NONE);
    game_cfg_default_language = cmd->RegisterVar("game_cfg_default_language", "english", zov::VF_NONE);
    // Empty by default, in which case the dialog asks the system for the language.
    game_cfg_force_language = cmd->RegisterVar("game_cfg_force_language", "", zov::VF_NONE);
    game_cfg_resource_version = cmd->RegisterVar("game_cfg_resource_version", "ver0", zov::VF_NONE);
    // Developer variables, registered with VF_DEVELOPER; all default to off except g_effects.
    g_draw_performance = cmd->RegisterVar("g_draw_performance", "0", zov::VF_DEVELOPER);
    g_draw_frame_stat = cmd->RegisterVar("g_draw_frame_stat", "0", zov::VF_DEVELOPER);
    g_draw_fps = cmd->RegisterVar("g_draw_fps", "0", zov::VF_DEVELOPER);
    g_draw_time = cmd->RegisterVar("g_draw_time", "0", zov::VF_DEVELOPER);
    g_draw_effects_count = cmd->RegisterVar("g_draw_effects_count", "0", zov::VF_DEVELOPER);
    g_effects = cmd->RegisterVar("g_effects", "1", zov::VF_DEVELOPER);
    // Empty by default. With an empty mailbox, sending fails with no address to send to and the
    // player gets the error box.
    game_cfg_bugreport_mailbox = cmd->RegisterVar("game_cfg_bugreport_mailbox", "", zov::VF_NONE);
}
