// The mivoha quota bar among 4: the kind's one picture.
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\interface\gp_classic_bar_mivoha
}
