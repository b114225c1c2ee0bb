// silvecur_reflect: one picture.
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\game_field\silvecur_reflect
}
