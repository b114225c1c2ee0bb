// location6_color: one picture.
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\locations\location6_color
}
