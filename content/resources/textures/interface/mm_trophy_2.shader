// mm_trophy_2: trophy 2 won
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\interface\mm_trophy_2
}
