// evalon_lighting: one picture.
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\game_field\evalon_lighting
}
