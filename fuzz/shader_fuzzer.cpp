// The shader script: any text loads or is refused, with fixed effects and
// textures to name; a loaded shader probes its passes and draws on the
// recording device, and its stage table points into its own entries.
#include "FuzzSupport.h"

#include "support/ImageTestUtil.h"

#include "engine/media/Shader.h"
#include "engine/media/ShaderConsts.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::StartDevice();
    fuzz::WriteScratchFile("a.tga", test::MakeTga(3, 3, test::Solid(3, 3, 0xFFFF0000)));
    fuzz::WriteScratchFile("b.tga", test::MakeTga(4, 4, test::Solid(4, 4, 0xFF00FF00)));
    fuzz::WriteScratchFile("flat.fx",
                           "texture DiffuseTex;\ntexture Other;\n"
                           "technique T { pass { Texture[0] = DiffuseTex; ColorOp[0] = Modulate; } }\n");
    fuzz::WriteScratchFile("world.fx", "texture DiffuseTex;\n"
                                       "technique T {\n"
                                       "  pass { Texture[1] = DiffuseTex; VertexShader = XYZ | Diffuse | Tex1; }\n"
                                       "  pass { Texture[1] = NULL; Texture[2] = DiffuseTex; }\n"
                                       "}\n");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        zov::Shader shader;
        if (shader.LoadFromMemory(data, static_cast<uint32_t>(size)) >= 0) {
            const std::vector<zov::Shader::TextureEntry>& entries = shader.GetEntries();
            for (unsigned stage = 0; stage < 8; ++stage) {
                const zov::Shader::MapRecord* record = shader.GetStageRecord(stage);
                if (!record)
                    continue;
                bool mine = false;
                for (const zov::Shader::TextureEntry& entry : entries)
                    mine = mine || &entry.record == record;
                FUZZ_CHECK(mine);
            }
            zov::ShaderConsts consts;
            shader.Render(consts, [] {});
        }
    }
    fuzz::EndInput();
    return 0;
}
