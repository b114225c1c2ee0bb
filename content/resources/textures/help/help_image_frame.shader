// help_image_frame: the gold frame around every help picture
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\help\help_image_frame
}
