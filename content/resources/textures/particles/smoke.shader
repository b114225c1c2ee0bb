// smoke: the soft puff, blended over what lies beneath; the particle's colour tints it.
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\particles\smoke
}
