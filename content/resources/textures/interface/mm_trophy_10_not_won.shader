// mm_trophy_10_not_won: trophy 10, not won
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\interface\mm_trophy_10_not_won
}
