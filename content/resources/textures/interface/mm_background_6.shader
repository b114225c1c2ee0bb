// mm_background_6: the button of location 6, its own background in small.
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\locations\location6_background
}
