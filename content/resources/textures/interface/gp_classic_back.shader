// gp_classic_back: the well under a quota bar
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\interface\gp_classic_back
}
