// assemble_image: a picture in pieces, one carried to its place
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\help\assemble_image
}
