// gp_diary_book: the open diary behind its two pages of notes
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\interface\gp_diary_book
}
