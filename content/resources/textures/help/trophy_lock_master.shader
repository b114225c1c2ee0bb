// trophy_lock_master: trophy: three locked eggs in one group
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\help\trophy_lock_master
}
