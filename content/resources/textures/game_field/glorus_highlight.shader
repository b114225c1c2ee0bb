// glorus_highlight: one picture.
shader
{
    effect 2d_alpha_sprite_add
    map DiffuseTex textures\game_field\glorus_highlight
}
