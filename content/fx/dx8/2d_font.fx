// Text: glyphs blended by their alpha, texels unfiltered for crisp edges.
// The picture comes from "FontTex" on stage 0; the vertex colour tints it. The
// texture coordinates arrive already mapped onto the texture, so the stage
// matrix stays off. No vertex format is set: sprites and triangles share it.
texture FontTex;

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

        Texture[0] = FontTex;
        ColorOp[0] = Modulate;
        ColorArg1[0] = Texture;
        ColorArg2[0] = Diffuse;
        AlphaOp[0] = Modulate;
        AlphaArg1[0] = Texture;
        AlphaArg2[0] = Diffuse;
        TexCoordIndex[0] = 0;
        TextureTransformFlags[0] = Disable;
        MinFilter[0] = Point;
        MagFilter[0] = Point;
        MipFilter[0] = None;
        AddressU[0] = Clamp;
        AddressV[0] = Clamp;

        ColorOp[1] = Disable;
        AlphaOp[1] = Disable;
    }
}
