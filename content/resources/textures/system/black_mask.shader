// black_mask: one picture.
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\system\black_mask
}
