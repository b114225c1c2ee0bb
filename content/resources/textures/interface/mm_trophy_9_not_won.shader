// mm_trophy_9_not_won: trophy 9, not won
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\interface\mm_trophy_9_not_won
}
