// gp_glass: the glass, good half above, bad half below
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\interface\gp_glass
}
