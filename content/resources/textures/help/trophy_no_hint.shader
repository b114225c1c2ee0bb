// trophy_no_hint: trophy: a whole game without hints
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\help\trophy_no_hint
}
