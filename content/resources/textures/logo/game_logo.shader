// game_logo: the title over the menu's scene, one picture.
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\logo\game_logo
}
