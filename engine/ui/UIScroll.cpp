#include "engine/ui/UIScroll.h"

#include "engine/core/Log.h"
#include "engine/media/ITexture.h"
#include "engine/media/Shader.h"
#include "engine/ui/UIHandlers.h"

#include "platform/win32/Win32.h"

#include <cmath>

namespace zov {

namespace {

// 0.0001 in single precision: the step is per second, dt in ticks.
const float kSecondsPerTick = 0.0001f;

// The left button as the messages taken so far leave it.
bool LeftButtonDown()
{
    BYTE keys[256];
    return GetKeyboardState(keys) && (keys[VK_LBUTTON] & 0x80) != 0;
}

} // namespace

UIScroll::UIScroll() : mScrollPosition(0), mScrollStep(0.1f), mArrowsPressed(0)
{
    RegisterKeyword("scroll.arrow1_shader", [this](unsigned int& pos, const std::string& text) {
        return ReadShader(EST_FIRST_ARROW, pos, text);
    });
    RegisterKeyword("scroll.arrow2_shader", [this](unsigned int& pos, const std::string& text) {
        return ReadShader(EST_SECOND_ARROW, pos, text);
    });
    RegisterKeyword("scroll.fill_shader", [this](unsigned int& pos, const std::string& text) {
        return ReadShader(EST_FILL, pos, text);
    });
    RegisterKeyword("scroll.pos_shader", [this](unsigned int& pos, const std::string& text) {
        return ReadShader(EST_SCROLL, pos, text);
    });
    RegisterKeyword("scroll.arrow_step", [this](unsigned int& pos, const std::string& text) {
        return StringToFloat(mScrollStep, pos, text);
    });
    // Stored as read: the end of the parse clamps it.
    RegisterKeyword("scroll.position", [this](unsigned int& pos, const std::string& text) {
        return StringToFloat(mScrollPosition, pos, text);
    });
}

UIScroll::~UIScroll()
{
    for (ShaderSlot& slot : mShaderSlots)
        slot.shader.reset();
}

long UIScroll::ReadShader(EShaderType index, unsigned int& pos, const std::string& text)
{
    std::string name;
    (void)StringToString(name, pos, text);
    boost::shared_ptr<const Shader> shader = g_shaderCache.Get(name);
    if (!shader)
        return ZOV_E_CANTLOAD;
    (void)SetShader(index, shader);
    return ZOV_OK;
}

Result UIScroll::OnParseBegin()
{
    return ZOV_OK;
}

Result UIScroll::OnParseEnd()
{
    // Clamps the key's value and measures the pictures; not ready yet on the
    // first parse, so no event.
    SetScrollPosition(mScrollPosition);
    mArrowsPressed = 0;
    return UIObject::OnParseEnd();
}

void UIScroll::UpdateShaderSizes()
{
    for (ShaderSlot& slot : mShaderSlots) {
        slot.sizeX = slot.sizeY = 1;
        const Shader::MapRecord* record = slot.shader ? slot.shader->GetStageRecord(0) : nullptr;
        if (!record || !record->texture)
            continue;
        slot.sizeX = static_cast<float>(record->texture->GetWidth()) * record->fu;
        slot.sizeY = static_cast<float>(record->texture->GetHeight()) * record->fv;
        // A picture of no size would make the drawn widths infinite.
        if (!(slot.sizeX > 0) || !(slot.sizeY > 0))
            slot.sizeX = slot.sizeY = 1;
    }
}

void UIScroll::SetScrollPosition(float position)
{
    if (std::isnan(position)) {
        LogWarning("Scroll bar %s: a position that is not a number is ignored", mName.c_str());
        return;
    }
    mScrollPosition = position < 0 ? 0.0f : (position > 1 ? 1.0f : position);
    UpdateShaderSizes();
    if (IsReady())
        (void)CallScrollHandler("OnChangeScrollPos_" + mName, this);
}

const boost::shared_ptr<const Shader>& UIScroll::GetShader(EShaderType index) const
{
    static const boost::shared_ptr<const Shader> kNone;
    const unsigned i = static_cast<unsigned>(index);
    return i < EST_MAX_SHADERS ? mShaderSlots[i].shader : kNone;
}

bool UIScroll::SetShader(EShaderType index, const boost::shared_ptr<const Shader>& shader)
{
    const unsigned i = static_cast<unsigned>(index);
    if (i >= EST_MAX_SHADERS)
        return false;
    mShaderSlots[i].shader = shader;
    UpdateShaderSizes();
    return true;
}

void UIScroll::Update(int64_t dt)
{
    // A release the bar never saw (off the bar, outside the window) must not
    // leave an arrow running.
    if (mArrowsPressed && !LeftButtonDown())
        mArrowsPressed = 0;
    const float delta = mScrollStep * kSecondsPerTick * static_cast<float>(static_cast<uint32_t>(dt));
    if (mArrowsPressed & kFirstArrow)
        SetScrollPosition(mScrollPosition - delta);
    if (mArrowsPressed & kSecondArrow)
        SetScrollPosition(mScrollPosition + delta);
}

bool UIScroll::OnMouse(float x, float y, unsigned message, unsigned wparam)
{
    const bool r = UIObject::OnMouse(x, y, message, wparam);
    // Any other message (a release above all) lets go of the arrows.
    const bool pressing = message == WM_LBUTTONDOWN || (message == WM_MOUSEMOVE && (wparam & MK_LBUTTON));
    if (!GetActive() || !HitTest(x, y) || !pressing) {
        mArrowsPressed = 0;
        return r;
    }
    mArrowsPressed = (HitFirstArrow(x, y) ? kFirstArrow : 0u) | (HitSecondArrow(x, y) ? kSecondArrow : 0u);
    if (!mArrowsPressed)
        SetScrollPosition(PositionFromPoint(x, y));
    // The bar's own handling does not take the message.
    return r;
}

void UIScroll::ResetHover()
{
    UIObject::ResetHover();
    mArrowsPressed = 0;
}

} // namespace zov
