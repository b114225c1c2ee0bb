// Sprites subtracted from the picture, weighted by their alpha.
// The picture comes from "DiffuseTex" on stage 0; the vertex colour tints it. The
// texture coordinates arrive already mapped onto the texture, so the stage
// matrix stays off. No vertex format is set: sprites and triangles share it.
texture DiffuseTex;

technique Main
{
    pass P0
    {
        AlphaBlendEnable = True;
        BlendOp = RevSubtract;
        SrcBlend = SrcAlpha;
        DestBlend = One;
        AlphaTestEnable = True;
        Lighting = False;

        Texture[0] = DiffuseTex;
        ColorOp[0] = Modulate;
        ColorArg1[0] = Texture;
        ColorArg2[0] = Diffuse;
        AlphaOp[0] = Modulate;
        AlphaArg1[0] = Texture;
        AlphaArg2[0] = Diffuse;
        TexCoordIndex[0] = 0;
        TextureTransformFlags[0] = Disable;
        MinFilter[0] = Linear;
        MagFilter[0] = Linear;
        MipFilter[0] = None;
        AddressU[0] = Clamp;
        AddressV[0] = Clamp;

        ColorOp[1] = Disable;
        AlphaOp[1] = Disable;
    }
}
