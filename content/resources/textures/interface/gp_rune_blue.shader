// gp_rune_blue: the magic-dust rune bar
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\interface\gp_rune_blue
}
