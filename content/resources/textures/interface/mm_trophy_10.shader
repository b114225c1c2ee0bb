// mm_trophy_10: trophy 10 won
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\interface\mm_trophy_10
}
