// mm_land: the moonlit land with its castle, the menu scene and the finale
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\interface\mm_land
}
