// arcade_progress_red_alpha: the red warning over the arcade bar; tiles along it, blended.
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\sfx\arcade_progress_red_alpha
}
