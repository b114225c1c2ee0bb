// gp_help_window: the help window's plate
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\interface\gp_help_window
}
