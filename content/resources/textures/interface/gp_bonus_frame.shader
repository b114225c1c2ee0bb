// gp_bonus_frame: the night around the bonus board, its gold rim and the well of the Next button
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\interface\gp_bonus_frame
}
