// gp_rune_back: the well under a rune bar
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\interface\gp_rune_back
}
