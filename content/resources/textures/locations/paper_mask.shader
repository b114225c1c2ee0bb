// paper_mask: the warm light over a lit picture piece, drawn again over its
// fill with the picture's own coordinates and added.
shader
{
    effect 2d_alpha_sprite_add
    map DiffuseTex textures\locations\paper_mask
}
