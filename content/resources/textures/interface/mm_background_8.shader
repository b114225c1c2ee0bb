// mm_background_8: the button of location 8, its own background in small.
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\locations\location8_background
}
