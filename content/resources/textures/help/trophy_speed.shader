// trophy_speed: trophy: a stage won before its time
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\help\trophy_speed
}
