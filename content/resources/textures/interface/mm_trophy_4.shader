// mm_trophy_4: trophy 4 won
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\interface\mm_trophy_4
}
