// mm_trophy_7_not_won: trophy 7, not won
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\interface\mm_trophy_7_not_won
}
