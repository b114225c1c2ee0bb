// qmr_background_mask: one picture.
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\logo\qmr_background_mask
}
