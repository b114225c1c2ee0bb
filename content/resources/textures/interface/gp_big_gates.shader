// gp_big_gates: the gates that close over the whole screen
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\interface\gp_big_gates
}
