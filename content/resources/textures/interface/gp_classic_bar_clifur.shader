// gp_classic_bar_clifur: the clifur quota bar
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\interface\gp_classic_bar_clifur
}
