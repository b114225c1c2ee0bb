// stone_rune_alpha: one picture.
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\sfx\stone_rune_alpha
}
