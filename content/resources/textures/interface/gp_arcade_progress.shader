// gp_arcade_progress: the arcade bar's fill, lantern gold
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\interface\gp_arcade_progress
}
