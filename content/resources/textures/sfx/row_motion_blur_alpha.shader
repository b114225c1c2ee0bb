// row_motion_blur_alpha: streaks over a spinning row; the picture repeats left
// to right, so the band scrolls without a seam.
shader
{
    effect 2d_alpha_sprite_wrap
    map DiffuseTex textures\sfx\row_motion_blur_alpha
}
