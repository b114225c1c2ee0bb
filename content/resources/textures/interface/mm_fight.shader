// mm_fight: the burning sky of the last battle, for the finale
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\interface\mm_fight
}
