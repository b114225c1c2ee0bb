// gradient_trail_add: one strand of a bolt, faint tail to bright head, added.
shader
{
    effect 2d_alpha_sprite_add
    map DiffuseTex textures\sfx\gradient_trail_add
}
