// mm_trophy_9: trophy 9 won
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\interface\mm_trophy_9
}
