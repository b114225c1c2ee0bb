// location7_background: one picture.
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\locations\location7_background
}
