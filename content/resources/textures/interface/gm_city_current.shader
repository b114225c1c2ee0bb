// gm_city_current: one picture.
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\interface\gm_city_current
}
