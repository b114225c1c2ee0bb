// mm_trophy_1_not_won: trophy 1, not won
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\interface\mm_trophy_1_not_won
}
