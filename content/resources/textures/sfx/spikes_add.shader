// spikes_add: the crackling tip of a bolt, added.
shader
{
    effect 2d_alpha_sprite_add
    map DiffuseTex textures\sfx\spikes_add
}
