// gp_field_gate_left: the field's left gate leaf
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\interface\gp_field_gate_left
}
