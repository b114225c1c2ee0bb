// mm_trophy_2_not_won: trophy 2, not won
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\interface\mm_trophy_2_not_won
}
