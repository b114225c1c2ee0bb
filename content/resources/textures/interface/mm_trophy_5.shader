// mm_trophy_5: trophy 5 won
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\interface\mm_trophy_5
}
