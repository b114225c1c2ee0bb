// help_image_back: the plate behind a demonstration egg or rune
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\help\help_image_back
}
