// gp_field_gate_right: the field's right gate leaf
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\interface\gp_field_gate_right
}
