// white_alpha: a plain white square, tinted and faded by the vertex colour.
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\system\white_alpha
}
