// mm_background_2: the button of location 2, its own background in small.
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\locations\location2_background
}
