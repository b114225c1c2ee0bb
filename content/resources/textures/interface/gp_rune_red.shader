// gp_rune_red: the erase-colour rune bar
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\interface\gp_rune_red
}
