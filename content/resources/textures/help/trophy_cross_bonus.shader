// trophy_cross_bonus: trophy: a row and a column at once
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\help\trophy_cross_bonus
}
