// mm_background_3: the button of location 3, its own background in small.
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\locations\location3_background
}
