#include "game/base/PrecacheTaskMakers.h"
#include "game/effects/EffectsManager.h"

namespace {

enum class Kind { Shader, Particles, Font };

struct Resource {
    Kind kind;
    const char* name;
};

// The resources of the effect classes, class by class in the order the
// classes queue them. The particle files of the particle-system and trail
// effects are named by their callers, whose own lists hold them.
const Resource kResources[] = {
    // egg split
    {Kind::Shader, "textures\\sfx\\basic_blur_add.shader"},
    {Kind::Particles, "resources\\effects\\fx_egg_split_trail.ps"},
    // electro
    {Kind::Shader, "textures\\sfx\\gradient_trail_add.shader"},
    {Kind::Shader, "textures\\sfx\\basic_blur_add.shader"},
    {Kind::Shader, "textures\\sfx\\spikes_add.shader"},
    // link
    {Kind::Shader, "textures\\sfx\\stream_add.shader"},
    {Kind::Shader, "textures\\sfx\\basic_blur_add.shader"},
    {Kind::Particles, "resources\\effects\\fx_link_first.ps"},
    {Kind::Particles, "resources\\effects\\fx_link_second.ps"},
    // column blast
    {Kind::Particles, "resources\\effects\\fx_col_destroy_expl.ps"},
    {Kind::Particles, "resources\\effects\\fx_col_destroy_trail.ps"},
    {Kind::Shader, "textures\\sfx\\basic_blur_add.shader"},
    // power band
    {Kind::Shader, "textures\\sfx\\stream_alpha.shader"},
    // row blast
    {Kind::Particles, "resources\\effects\\fx_row_destroy_expl.ps"},
    {Kind::Particles, "resources\\effects\\fx_row_destroy_trail.ps"},
    {Kind::Shader, "textures\\sfx\\basic_blur_add.shader"},
    // link destroy trail
    {Kind::Shader, "textures\\sfx\\stream_add.shader"},
    {Kind::Shader, "textures\\sfx\\basic_blur_add.shader"},
    {Kind::Particles, "resources\\effects\\fx_link_destroy_hit.ps"},
    // score label
    {Kind::Font, "font\\title53.font"},
    {Kind::Shader, "textures\\sfx\\basic_blur_add.shader"},
    // erase-colour trail
    {Kind::Shader, "textures\\sfx\\gradient_trail_add.shader"},
    // dust emitter
    {Kind::Particles, "resources\\effects\\fx_dust_emitter.ps"},
    // arcade progress warning
    {Kind::Shader, "textures\\sfx\\arcade_progress_red_alpha.shader"},
    // cold stream
    {Kind::Shader, "textures\\sfx\\stream_add.shader"},
    // bonus label
    {Kind::Font, "font\\title53.font"},
    {Kind::Particles, "resources\\effects\\fx_bonus_text_trail.ps"},
};

PrecacheTask MakeTask(const Resource& resource)
{
    switch (resource.kind) {
    case Kind::Shader:
        return MakeShaderPrecacheTask(resource.name);
    case Kind::Particles:
        return MakeParticlePrecacheTask(resource.name);
    case Kind::Font:
        return MakeFontPrecacheTask(resource.name);
    }
    return PrecacheTask();
}

} // namespace

void EffectsManager::Preload(PrecacheTaskList& tasks)
{
    for (const Resource& resource : kResources)
        tasks.push_back(MakeTask(resource));
}
