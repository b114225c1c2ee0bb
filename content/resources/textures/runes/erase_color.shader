// erase_color: one picture.
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\runes\erase_color
}
