// location8_background: one picture.
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\locations\location8_background
}
