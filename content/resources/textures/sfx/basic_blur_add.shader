// basic_blur_add: the soft round glow behind eggs, labels and bolts, added.
shader
{
    effect 2d_alpha_sprite_add
    map DiffuseTex textures\sfx\basic_blur_add
}
