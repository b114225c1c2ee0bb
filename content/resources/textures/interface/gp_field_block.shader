// gp_field_block: the plate under the field
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\interface\gp_field_block
}
