// gp_big_gates: the screen-wide double gate with its lantern crest, shown 640 x 480
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\interface\gp_big_gates
}
