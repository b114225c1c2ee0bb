// no_moves: no move is left: the field is shuffled
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\help\no_moves
}
