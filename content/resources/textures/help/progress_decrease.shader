// progress_decrease: the arcade bar drains while time runs
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\help\progress_decrease
}
