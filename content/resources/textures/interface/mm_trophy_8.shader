// mm_trophy_8: trophy 8 won
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\interface\mm_trophy_8
}
