// trophy_combo_x10: trophy: a combo of ten
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\help\trophy_combo_x10
}
