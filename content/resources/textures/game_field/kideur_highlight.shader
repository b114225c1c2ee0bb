// kideur_highlight: 8 frames, 4 by 2, 8 a second.
shader
{
    effect 2d_alpha_sprite_add
    animmap DiffuseTex textures\game_field\kideur_highlight 0.25 0.5 8 8
}
