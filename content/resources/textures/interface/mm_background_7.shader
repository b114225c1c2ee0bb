// mm_background_7: the button of location 7, its own background in small.
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\locations\location7_background
}
