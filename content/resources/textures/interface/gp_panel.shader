// gp_panel: the play panel around the field, with the top strip and the right column
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\interface\gp_panel
}
