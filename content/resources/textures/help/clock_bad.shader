// clock_bad: a red clock: a bad egg drains the glass
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\help\clock_bad
}
