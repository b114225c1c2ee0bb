// link: one picture.
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\bonuses\link
}
