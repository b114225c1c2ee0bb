texture DiffuseTex;
float Alpha = 0.5;
dword Colour = 0xFF00FF00;
technique T
{
    pass P0 { Texture[1] = DiffuseTex; VertexShader = XYZ | Diffuse | Tex1; AlphaRef = 5; }
    pass P1 { Texture[1] = NULL; Texture[2] = DiffuseTex; ColorOp[2] = Modulate; CullMode = None; }
}
technique Other { pass { Lighting = False; } }
