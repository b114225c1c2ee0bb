// mm_dialog: the plate of the player and options dialogs
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\interface\mm_dialog
}
