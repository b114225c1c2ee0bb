// gp_close_button: the round gold-rimmed button that closes a window
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\interface\gp_close_button
}
