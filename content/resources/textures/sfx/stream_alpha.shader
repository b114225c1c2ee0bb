// stream_alpha: the translucent band of power; tiles along its length, blended.
shader
{
    effect 2d_alpha_sprite
    map DiffuseTex textures\sfx\stream_alpha
}
