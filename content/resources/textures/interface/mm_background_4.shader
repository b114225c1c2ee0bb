// mm_background_4: the button of location 4, its own background in small.
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\locations\location4_background
}
