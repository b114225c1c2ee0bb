// trophy_15_eggs_in_bonus_level: trophy: a big group on the bonus board
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\help\trophy_15_eggs_in_bonus_level
}
