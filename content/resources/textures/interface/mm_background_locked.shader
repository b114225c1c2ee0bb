// mm_background_locked: a background not reached yet
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\interface\mm_background_locked
}
