// mm_panel: the plate behind the menu column
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\interface\mm_panel
}
