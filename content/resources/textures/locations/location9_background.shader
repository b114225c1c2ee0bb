// location9_background: one picture.
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\locations\location9_background
}
