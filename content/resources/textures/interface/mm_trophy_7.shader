// mm_trophy_7: trophy 7 won
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\interface\mm_trophy_7
}
