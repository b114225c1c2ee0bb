// gp_rune_green: the shuffle rune bar
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\interface\gp_rune_green
}
