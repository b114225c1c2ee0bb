// mm_trophy_4_not_won: trophy 4, not won
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\interface\mm_trophy_4_not_won
}
