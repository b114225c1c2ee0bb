// trophy_all_trophies: trophy: every trophy won
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\help\trophy_all_trophies
}
