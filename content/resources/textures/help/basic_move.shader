// basic_move: a row slides left and three eggs of a kind burst in a column (8 frames, 4 a second)
shader
{
    effect 2d_alpha_sprite
    animmap DiffuseTex textures\help\basic_move 0.25 0.5 8 4
}
