// glorus_blink: 8 frames, 4 by 2, 16 a second.
shader
{
    effect 2d_alpha_sprite
    animmap DiffuseTex textures\game_field\glorus_blink 0.25 0.5 8 16
}
