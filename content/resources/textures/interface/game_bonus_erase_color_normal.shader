// game_bonus_erase_color_normal: one picture.
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\interface\game_bonus_erase_color_normal
}
