// game_bonus_magic_dust_normal: one picture.
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\interface\game_bonus_magic_dust_normal
}
