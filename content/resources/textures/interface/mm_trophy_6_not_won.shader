// mm_trophy_6_not_won: trophy 6, not won
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\interface\mm_trophy_6_not_won
}
