// blue_hint_arrow: the arrow over the glass, drawn upside down: it points down there
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\interface\blue_hint_arrow
}
