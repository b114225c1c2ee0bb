// mm_trophy_6: trophy 6 won
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\interface\mm_trophy_6
}
