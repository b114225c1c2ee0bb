// blue_hint_arrow: the arrow that points at the glass
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\interface\blue_hint_arrow
}
