// stone_destroy: one picture.
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\bonuses\stone_destroy
}
