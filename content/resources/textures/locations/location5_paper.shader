// location5_paper: one picture.
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\locations\location5_paper
}
