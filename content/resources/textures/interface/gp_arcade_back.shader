// gp_arcade_back: the well the arcade bar fills
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\interface\gp_arcade_back
}
