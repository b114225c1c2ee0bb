// The play interface's repository and the resources the loading thread makes
// ready before the first stage.
#include "game/process/GameProcess.h"

#include "game/base/PrecacheTaskMakers.h"
#include "game/field/GameField.h"
#include "game/field/GameNames.h"
#include "game/field/HelpImageRender.h"
#include "game/process/AssembleImageGame.h"
#include "game/process/BonusLevel.h"
#include "game/process/PlayerInfo.h"

#include "engine/core/Log.h"
#include "engine/ui/UIFactory.h"
#include "engine/ui/UIRepository.h"

#include <cstdio>
#include <string>

namespace {

// Filled by the preload list; lives until the program ends.
zov::UIRepository g_gameProcessRepository;

// Loaded by LoadInterface into g_gameProcessRepository, the same object GetRepository returns to
// every caller.
constexpr const char* kInterfaceFile = "resources\\game_process.interface";

// Fixed interface shaders, queued by Preload right after the title font. Location shaders and
// classic bar shaders are added later by their own helpers.
const char* const kShaders[] = {
    "textures\\interface\\gp_field_gate_left.shader",
    "textures\\interface\\gp_field_gate_right.shader",
    "textures\\sfx\\rune_paper_alpha.shader",
    "textures\\interface\\gp_big_gates.shader",
    "textures\\interface\\mm_land.shader",
    "textures\\interface\\mm_fight.shader",
    "textures\\interface\\mm_cloud.shader",
    "textures\\interface\\blue_hint_arrow.shader",
};

// Before the egg kinds' split trails and progress sparkles.
const char* const kParticlesBeforeKinds[] = {
    "fx_add_bonus_red",
    "fx_add_bonus_green",
    "fx_add_bonus_blue",
    "fx_arcade_progress",
    "fx_arcade_progress_burn",
    "fx_arcade_progress_burn_hint",
    "fx_arcade_progress_full",
    "fx_add_pie",
    "fx_hint",
    "fx_hint_active",
    "fx_hint_trail",
    "fx_hint_boom",
    "fx_bonus_text_sparks",
    "fx_level_text_sparks",
    "fx_bad_good",
    "fx_bad_bonus_trail",
    "fx_bad_bonus_glow",
    "fx_good_bonus_trail",
    "fx_good_bonus_glow",
    "fx_power_bonus_trail",
    "fx_power_bonus_glow",
    "fx_egg_split_trail",
};

// Queued after the per-kind split trails and egg progress effects. Each name becomes a file path
// through ParticleFile.
const char* const kParticlesAfterKinds[] = {
    "fx_credits_in",
    "fx_credits_stars_in",
    "fx_final_burn0",
    "fx_final_burn1",
    "fx_final_burn2",
    "fx_final_burn3",
    "fx_final_burn4",
    "fx_close_book",
    "fx_game_bonus_red_trail",
    "fx_game_bonus_green_trail",
    "fx_game_bonus_blue_trail",
    "fx_game_bonus_red_trail_end",
    "fx_game_bonus_green_trail_end",
    "fx_game_bonus_blue_trail_end",
};

// Preload turns each name into a path, so hint_click becomes sounds\\hint_click.sample.
const char* const kSamples[] = {
    "hint_click",
    "help_show",
    "progress_full",
    "gate_open",
    "gate_close",
    "bonus_points",
    "egg_paper",
    "add_game_bonus",
    "game_bonus_erase_color",
    "game_bonus_shuffle",
    "game_bonus_magic_dust",
    "clock_red_trail",
    "clock_blue_trail",
    "clock_yellow_trail",
    "new_trophy",
};

// The classic quota bars come in sets of 4 to 9 bars.
const int kFirstClassicSet = 4;

// The interface file declares the help picture by this type.
void RegisterHelpImage()
{
    // Registration goes to the factory's single instance. Preload queues this task ahead of
    // LoadInterface, so the type is registered before the interface file names it.
    zov::UIFactory::Instance()->Register("help_image", &CreateHelpImageRender);
}

void LoadInterface()
{
    // A failed load is only logged. The task has no way to report it to whoever runs the list.
    if (zov::Failed(g_gameProcessRepository.LoadFile(kInterfaceFile)))
        zov::LogError("Can't load the play interface %s", kInterfaceFile);
}

std::string ParticleFile(const std::string& name)
{
    // For example, fx_hint becomes resources\\effects\\fx_hint.ps.
    return "resources\\effects\\" + name + ".ps";
}

// Order: the fixed list up to fx_egg_split_trail, one split trail per cell kind, one progress
// effect per cell kind, then the rest. A kind K adds fx_egg_split_trail_K.ps and
// fx_egg_progress_K.ps.
void AppendParticles(PrecacheTaskList& tasks)
{
    for (const char* name : kParticlesBeforeKinds)
        tasks.push_back(MakeParticlePrecacheTask(ParticleFile(name)));
    for (const std::string& kind : CellKindNames)
        tasks.push_back(MakeParticlePrecacheTask(ParticleFile("fx_egg_split_trail_" + kind)));
    for (const std::string& kind : CellKindNames)
        tasks.push_back(MakeParticlePrecacheTask(ParticleFile("fx_egg_progress_" + kind)));
    for (const char* name : kParticlesAfterKinds)
        tasks.push_back(MakeParticlePrecacheTask(ParticleFile(name)));
}

// Read now, on the loading thread: a location that does not read adds
// nothing, and its stage start reports it again.
void AppendLocationShaders(PrecacheTaskList& tasks)
{
    // Locations are numbered from 1 through kLocations inclusive. Each config that reads queues
    // three shader tasks: background, paper and colour.
    for (int i = 1; i <= GameProcess::kLocations; ++i) {
        // A fresh config is made on each pass, so a location that fails to read carries no fields
        // over from the one before.
        LocationConfig location;
        if (zov::Failed(location.LoadFile(LocationConfigFileName(i))))
            continue;
        tasks.push_back(MakeShaderPrecacheTask(location.background_shader));
        tasks.push_back(MakeShaderPrecacheTask(location.paper_shader));
        tasks.push_back(MakeShaderPrecacheTask(location.color_shader));
    }
}

void AppendClassicBars(PrecacheTaskList& tasks)
{
    // Sets run from 4 through MAX_EGGS bars inclusive, once for each cell kind. For n = 4 and kind
    // K the file is textures\\interface\\gp_classic_progress_4_K.shader. If MAX_EGGS is below 4,
    // nothing is queued.
    for (int n = kFirstClassicSet; n <= MAX_EGGS; ++n)
        for (const std::string& kind : CellKindNames)
            tasks.push_back(MakeShaderPrecacheTask("textures\\interface\\gp_classic_progress_" +
                                                   std::to_string(n) + "_" + kind + ".shader"));
}

} // namespace

zov::UIRepository& GameProcess::GetRepository()
{
    // Every caller gets this one namespace-level object. Its contents come from the LoadInterface
    // task.
    return g_gameProcessRepository;
}

// Mostly only builds the list. The exception is AppendLocationShaders, which reads each location's
// config while the list is being built.
void GameProcess::Preload(PrecacheTaskList& tasks)
{
    // Queued first, and ahead of LoadInterface, because the interface file declares the help
    // picture by the type that this task registers.
    tasks.push_back(&RegisterHelpImage);
    tasks.push_back(MakeFontPrecacheTask("font\\title64.font"));
    for (const char* shader : kShaders)
        tasks.push_back(MakeShaderPrecacheTask(shader));
    AppendParticles(tasks);
    for (const char* sample : kSamples)
        tasks.push_back(MakeSamplePrecacheTask(std::string("sounds\\") + sample + ".sample"));
    tasks.push_back(&LoadInterface);
    // The field, bonus level, picture game and player info each append their own tasks. Location
    // and classic bar shaders go between the picture game and player info.
    GameField::Preload(tasks);
    BonusLevel::Preload(tasks);
    AssembleImageGame::Preload(tasks);
    AppendLocationShaders(tasks);
    AppendClassicBars(tasks);
    PlayerInfo::Preload(tasks);
}
