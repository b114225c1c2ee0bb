// gp_diary_next: the arrow to the diary's next spread
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\interface\gp_diary_next
}
