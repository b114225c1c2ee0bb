// hint_arrow: the hint's arrow, pointing up when unturned; a dark edge and a
// gold rim keep it readable over any location.
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\interface\hint_arrow
}
