#pragma once

#include "engine/ui/UIObject.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>

namespace zov {

class Shader;

// A position from 0 to 1 shown as a thumb on a track between two arrows.
// Holding the left button on an arrow moves the position steadily; pressing
// or dragging on the rest of the bar puts the thumb under the pointer. Every
// setting raises "OnChangeScrollPos_<name>". The geometry belongs to the
// concrete bar.
class UIScroll : public UIObject {
public:
    enum EShaderType {
        EST_FIRST_ARROW = 0,
        EST_SECOND_ARROW = 1,
        EST_FILL = 2,
        EST_SCROLL = 3,
        EST_MAX_SHADERS = 4
    };

    // Arrow bits of mArrowsPressed.
    static constexpr uint32_t kFirstArrow = 2;
    static constexpr uint32_t kSecondArrow = 4;

    struct ShaderSlot {
        boost::shared_ptr<const Shader> shader;
        // Pixels of the picture (one frame of an animated one); 1 by 1 without one.
        float sizeX = 1;
        float sizeY = 1;
    };

    UIScroll();
    ~UIScroll() override;

    Result OnParseBegin() override;
    Result OnParseEnd() override;
    void Update(int64_t dt) override;
    bool OnMouse(float x, float y, unsigned message, unsigned wparam) override;
    void ResetHover() override;
    void PushScriptObject(lua_State* state) override;

    // Measures the pictures of the four slots.
    virtual void UpdateShaderSizes();
    virtual bool HitFirstArrow(float x, float y) = 0;
    virtual bool HitSecondArrow(float x, float y) = 0;
    // Not clamped; the current position where the point cannot tell one.
    virtual float PositionFromPoint(float x, float y) = 0;

    // Clamped to 0..1; a NaN is refused with a warning. Raises the event
    // (once ready) even when the value stays.
    void SetScrollPosition(float position);
    float GetScrollPosition() const { return mScrollPosition; }
    // Per second while an arrow is held.
    void SetScrollStep(const float& step) { mScrollStep = step; }
    float GetScrollStep() const { return mScrollStep; }
    // Any index outside the slots gives an empty shader.
    const boost::shared_ptr<const Shader>& GetShader(EShaderType index) const;
    // False (nothing stored) for an index outside the slots.
    bool SetShader(EShaderType index, const boost::shared_ptr<const Shader>& shader);
    const ShaderSlot& GetSlot(EShaderType index) const { return mShaderSlots[index]; }
    uint32_t GetArrowsPressed() const { return mArrowsPressed; }

protected:
    ShaderSlot mShaderSlots[EST_MAX_SHADERS];
    float mScrollPosition;
    float mScrollStep;
    uint32_t mArrowsPressed;

private:
    long ReadShader(EShaderType index, unsigned int& pos, const std::string& text);
};

} // namespace zov
