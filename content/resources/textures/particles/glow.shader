// glow: the soft round particle, added to what lies beneath.
shader
{
    effect 2d_alpha_sprite_add
    map DiffuseTex textures\particles\glow
}
