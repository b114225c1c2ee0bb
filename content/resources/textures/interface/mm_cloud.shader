// mm_cloud: a drifting cloud of the menu's scene
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\interface\mm_cloud
}
