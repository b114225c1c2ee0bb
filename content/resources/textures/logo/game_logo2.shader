// game_logo2: the emblem and subtitle under the title, one picture.
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\logo\game_logo2
}
