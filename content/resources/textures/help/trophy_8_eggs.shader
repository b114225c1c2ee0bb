// trophy_8_eggs: trophy: a group of eight eggs
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\help\trophy_8_eggs
}
