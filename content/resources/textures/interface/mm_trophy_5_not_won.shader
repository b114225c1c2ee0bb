// mm_trophy_5_not_won: trophy 5, not won
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\interface\mm_trophy_5_not_won
}
