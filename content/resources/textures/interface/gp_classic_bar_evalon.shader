// gp_classic_bar_evalon: the evalon quota bar
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\interface\gp_classic_bar_evalon
}
