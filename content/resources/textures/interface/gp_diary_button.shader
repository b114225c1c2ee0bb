// gp_diary_button: the diary button, a small book
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\interface\gp_diary_button
}
