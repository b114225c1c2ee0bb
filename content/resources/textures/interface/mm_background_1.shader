// mm_background_1: the button of location 1, its own background in small.
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\locations\location1_background
}
