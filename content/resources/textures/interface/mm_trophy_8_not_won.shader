// mm_trophy_8_not_won: trophy 8, not won
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\interface\mm_trophy_8_not_won
}
