// gradient_trail_add: one strand of a bolt, bright along its core, added.
shader
{
    effect 2d_alpha_sprite_add
    map DiffuseTex textures\sfx\gradient_trail_add
}
