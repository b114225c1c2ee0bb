#pragma once

#include "engine/ui/UIObject.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <vector>

namespace zov {

class Shader;
class ShaderConsts;

// A picture: one of its frames (shaders) drawn as a single quad over the
// control's rectangle, turned by a roll angle and tinted by the colour.
class UISprite : public UIObject {
public:
    typedef std::vector<boost::shared_ptr<const Shader>> Shaders;

    UISprite();
    ~UISprite() override;

    Result OnParseBegin() override;
    Result OnParseEnd() override;
    void Render(const ARGB& color, const Vec2& offset, const Vec2& scale) override;
    void Update(int64_t dt) override;
    void PushScriptObject(lua_State* state) override;

    // Out-of-range indices are ignored.
    void SetCurrentShader(unsigned index);
    unsigned GetCurrentShader() const { return mCurrentShaderIndex; }
    // The index must be below the number of frames.
    const boost::shared_ptr<const Shader>& GetShader(unsigned index) const { return mShaders[index]; }
    // Replaces an existing frame; the list never grows here.
    void SetShader(unsigned index, const boost::shared_ptr<const Shader>& shader);
    // A new last frame (a control that embeds the sprite builds its list so).
    void AddShader(const boost::shared_ptr<const Shader>& shader) { mShaders.push_back(shader); }
    const Shaders& GetShaders() const { return mShaders; }

    // 1/65536 of a turn.
    int16_t GetRoll() const { return mRoll; }
    void SetRoll(int16_t roll) { mRoll = roll; }

    // Degrees to the 16-bit angle the way interface files give them:
    // scaled in single precision, truncated, low 16 bits kept.
    [[nodiscard]] static int16_t DegreesToRoll(float degrees);

private:
    long ReadShader(unsigned int& pos, const std::string& text);
    long ReadRoll(unsigned int& pos, const std::string& text);

    Shaders mShaders;
    boost::shared_ptr<ShaderConsts> mShaderConsts;
    int16_t mRoll;
    uint32_t mCurrentShaderIndex;

    friend class boost::serialization::access;
    // The saved form: the UIObject part, then the class's own fields.
    template <class Archive>
    void serialize(Archive& ar, const unsigned int version);
};

} // namespace zov
