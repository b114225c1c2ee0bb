// mm_background_5: the button of location 5, its own background in small.
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\locations\location5_background
}
