// publisher_logo: one picture.
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\logo\publisher_logo
}
