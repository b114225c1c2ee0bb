// gp_classic_bar_gotion: the gotion quota bar
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\interface\gp_classic_bar_gotion
}
