// trophy_all_eggs_in_bonus_level: trophy: the bonus board cleared
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\help\trophy_all_eggs_in_bonus_level
}
