// location2_background: one picture.
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\locations\location2_background
}
