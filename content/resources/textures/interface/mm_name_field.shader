// mm_name_field: the well of the name field
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\interface\mm_name_field
}
