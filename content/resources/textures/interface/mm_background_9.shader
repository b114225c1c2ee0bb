// mm_background_9: the button of location 9, its own background in small.
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\locations\location9_background
}
