// button_chosen: one picture: the current choice.
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\interface\button_chosen
}
