// clifur_stone: 8 frames, 4 by 2, 8 a second.
shader
{
    effect 2d_alpha_sprite
    animmap DiffuseTex textures\game_field\clifur_stone 0.25 0.5 8 8
}
