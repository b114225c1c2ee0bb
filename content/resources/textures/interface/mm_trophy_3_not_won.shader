// mm_trophy_3_not_won: trophy 3, not won
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\interface\mm_trophy_3_not_won
}
