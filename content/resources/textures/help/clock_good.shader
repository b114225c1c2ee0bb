// clock_good: a blue clock: a good egg fills the glass
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\help\clock_good
}
