// mm_land: the land under the moon, for the finale
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\interface\mm_land
}
