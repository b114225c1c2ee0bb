// Sprites blended over the picture by their alpha, the picture repeating
// left to right: a band scrolled by its texture rectangle shows no seam.
// The picture comes from "DiffuseTex" on stage 0; the vertex colour tints it. The
// texture coordinates arrive already mapped onto the texture, so the stage
// matrix stays off. No vertex format is set: sprites and triangles share it.
texture DiffuseTex;

technique Main
{
    pass P0
    {
        AlphaBlendEnable = True;
        BlendOp = Add;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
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
        AddressU[0] = Wrap;
        AddressV[0] = Clamp;

        ColorOp[1] = Disable;
        AlphaOp[1] = Disable;
    }
}
