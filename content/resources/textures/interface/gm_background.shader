// gm_background: the map painting, shown over the whole screen.
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\interface\gm_background
}
