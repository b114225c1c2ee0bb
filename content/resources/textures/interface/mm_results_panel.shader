// mm_results_panel: the window around the four rooms
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\interface\mm_results_panel
}
