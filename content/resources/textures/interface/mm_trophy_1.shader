// mm_trophy_1: trophy 1 won
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\interface\mm_trophy_1
}
