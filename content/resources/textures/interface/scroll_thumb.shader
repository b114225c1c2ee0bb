// scroll_thumb: one picture.
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\interface\scroll_thumb
}
