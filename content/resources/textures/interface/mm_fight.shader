// mm_fight: the last battle over the land, a dragon against a wizard (see-through elsewhere)
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\interface\mm_fight
}
