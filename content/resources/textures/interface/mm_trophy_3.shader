// mm_trophy_3: trophy 3 won
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\interface\mm_trophy_3
}
