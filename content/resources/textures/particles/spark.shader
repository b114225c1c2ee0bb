// spark: the four-pointed glint, added to what lies beneath.
shader
{
    effect 2d_alpha_sprite_add
    map DiffuseTex textures\particles\spark
}
