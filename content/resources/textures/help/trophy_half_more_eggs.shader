// trophy_half_more_eggs: trophy: half the field at once
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\help\trophy_half_more_eggs
}
