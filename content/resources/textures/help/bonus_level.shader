// bonus_level: the bonus board: click groups of one kind
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\help\bonus_level
}
