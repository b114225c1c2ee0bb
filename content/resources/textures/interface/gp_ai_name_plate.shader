// gp_ai_name_plate: the banner under the location's name on the finished picture
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\interface\gp_ai_name_plate
}
