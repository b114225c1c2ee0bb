#pragma once

#include "engine/core/Cache.h"
#include "engine/core/ScriptResource.h"
#include "engine/media/RenderStates.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace zov {

class Effect;
class ITexture;
class ShaderConsts;

// What every drawn thing names: a script that binds textures to parameters
// of an effect.
//   shader
//   {
//       effect effects\2d_alpha_sprite
//       map DiffuseTex textures\logo
//       animmap DiffuseTex textures\fire 0.25 0.5 8 4   // frame size, frames, fps
//       cubemap EnvTex "sky\n|sky\p|..."
//       save_rs 1
//   }
// When the script is read the effect's passes run once without drawing, to
// learn which texture stage each texture lands on and whether the passes
// draw pre-transformed vertices. Every shader gets the next id of a
// process-wide counter.
class Shader : public ScriptResource {
public:
    // A texture bound to a parameter; fu and fv are the frame size of an
    // animated map (1 and 1 for a plain one).
    struct MapRecord {
        std::string param;
        boost::shared_ptr<ITexture> texture;
        float fu = 1.0f;
        float fv = 1.0f;
        int32_t frames = 1;
        int32_t fps = 1;
        // Given as an animated map: a still picture has no animation length.
        bool animated = false;
    };
    struct TextureEntry {
        std::string param;
        int32_t stage; // -1: no pass binds the texture
        MapRecord record;
    };

    enum {
        kFlagStageMatrices = 1, // set the stage texture matrices when binding
        kFlagSaveStates = 2,    // the effect saves and restores render states
    };

    // The vertex format on the device while the passes are probed; a pass
    // that sets its own is probed with that one.
    static const uint32_t kProbeVertexFormat;

    Shader();
    ~Shader() override;

    [[nodiscard]] Result OnParseBegin() override;
    [[nodiscard]] Result OnParseEnd() override;

    // Binds the textures, writes the constants and runs the effect around
    // draw; nothing without an effect.
    void Render(const ShaderConsts& consts, const boost::function0<void>& draw);
    void BindTextures(Effect& effect);
    // The first texture given to a parameter, or an empty pointer.
    boost::shared_ptr<ITexture> GetTexture(const std::string& param) const;

    uint32_t GetId() const { return mId; }
    uint32_t GetFlags() const { return mFlags; }
    const std::vector<TextureEntry>& GetEntries() const { return mEntries; }
    // The record of the texture a pass binds on the stage, or null.
    const MapRecord* GetStageRecord(unsigned stage) const
    {
        return stage < static_cast<unsigned>(kTextureStages) ? mStageTable[stage] : nullptr;
    }
    const boost::shared_ptr<Effect>& GetEffect() const { return mEffect; }

private:
    long ParseMap(unsigned int& pos, const std::string& text, bool cube, bool animated);
    long ParseEffect(unsigned int& pos, const std::string& text);
    long ParseSaveStates(unsigned int& pos, const std::string& text);
    void ProbePasses();

    std::unordered_map<std::string, boost::shared_ptr<ITexture>> mTextures;
    boost::shared_ptr<Effect> mEffect;
    std::vector<TextureEntry> mEntries;
    const MapRecord* mStageTable[kTextureStages];
    uint32_t mId;
    uint32_t mFlags;
    std::unique_ptr<std::vector<MapRecord>> mParseList;
};

// The engine's cache of shaders.
extern Cache<Shader> g_shaderCache;

} // namespace zov
