// location3_color: one picture.
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\locations\location3_color
}
