// rune_paper_alpha: one picture.
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\sfx\rune_paper_alpha
}
