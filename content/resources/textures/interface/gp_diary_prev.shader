// gp_diary_prev: the arrow to the diary's previous spread
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\interface\gp_diary_prev
}
