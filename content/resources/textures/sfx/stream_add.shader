// stream_add: the flowing band between two eggs; tiles along its length, added.
shader
{
    effect 2d_alpha_sprite_add
    map DiffuseTex textures\sfx\stream_add
}
