#pragma once

#include "engine/ui/UIObject.h"

#include <boost/shared_ptr.hpp>

namespace zov {

class Shader;
class ShaderConsts;

// A fill level shown as the part of one picture that it covers, growing
// from the left edge (horizontal) or from the bottom edge (vertical).
class UIProgress : public UIObject {
public:
    UIProgress();
    ~UIProgress() override;

    Result OnParseBegin() override;
    Result OnParseEnd() override;
    void Render(const ARGB& color, const Vec2& offset, const Vec2& scale) override;
    void PushScriptObject(lua_State* state) override;

    void SetShader(const boost::shared_ptr<const Shader>& shader) { mShader = shader; }
    const boost::shared_ptr<const Shader>& GetShader() const { return mShader; }
    // 0 empty, 1 full; not clamped.
    void SetProgressValue(const float& value) { mProgressValue = value; }
    float GetProgressValue() const { return mProgressValue; }
    void SetVertical(bool vertical) { mVertical = vertical; }
    bool GetVertical() const { return mVertical; }

private:
    long ReadShader(unsigned int& pos, const std::string& text);
    long ReadValue(unsigned int& pos, const std::string& text);
    long ReadVertical(unsigned int& pos, const std::string& text);

    boost::shared_ptr<const Shader> mShader;
    boost::shared_ptr<ShaderConsts> mShaderConsts;
    float mProgressValue;
    bool mVertical;

    friend class boost::serialization::access;
    // The saved form: the UIObject part, then the class's own fields.
    template <class Archive>
    void serialize(Archive& ar, const unsigned int version);
};

} // namespace zov
