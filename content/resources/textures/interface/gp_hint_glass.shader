// gp_hint_glass: the hint glass ball
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\interface\gp_hint_glass
}
