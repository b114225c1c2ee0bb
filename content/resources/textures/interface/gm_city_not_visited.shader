// gm_city_not_visited: one picture.
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\interface\gm_city_not_visited
}
