// mm_view_frame: the frame over the background view
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\interface\mm_view_frame
}
