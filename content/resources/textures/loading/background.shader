shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\loading\background.png
}
