shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\loading\progress_back.png
}
