// The Lua classes of the label, the progress bar and the sprite. Scripts
// name fonts and shaders by their file names: neither has a Lua class, and
// a name goes through the same caches as the interface files.
#include "engine/ui/UIControlBindings.h"

#include "engine/core/LuaScript.h"
#include "engine/media/Font.h"
#include "engine/media/Shader.h"
#include "engine/ui/UIBindingValues.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIProgress.h"
#include "engine/ui/UIScriptRef.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UITextProperties.h"

#include <luabind/luabind.hpp>
#include <luabind/object.hpp>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace zov {

namespace {

using ui_binding::Low16;
using ui_binding::Low32;
using ui_binding::NameOf;
using ui_binding::PushRef;

// Label; its text, font and scales are those of every text control.
// clang-format off
float GetPosX(const UIRef<UILabel>& r) { return r.Get()->GetLeft(); }
void SetPosX(UIRef<UILabel>& r, float v) { r.Get()->SetLeft(v); }
float GetPosY(const UIRef<UILabel>& r) { return r.Get()->GetTop(); }
void SetPosY(UIRef<UILabel>& r, float v) { r.Get()->SetTop(v); }
int GetAlign(const UIRef<UILabel>& r) { return r.Get()->GetAlign(); }
// clang-format on
// Only a mode of the enumeration: the saved interface refuses any other.
void SetAlign(UIRef<UILabel>& r, double v)
{
    if (!(v >= UILabel::EAM_LEFT && v < UILabel::EAM_TOTAL_MODES) || v != std::floor(v)) {
        char number[32];
        std::snprintf(number, sizeof(number), "%g", v);
        throw std::invalid_argument(std::string("align_mode ") + number + " of label " + r.Get()->GetName() +
                                    " is none of EAM_LEFT, EAM_CENTER, EAM_RIGHT, EAM_WIDTH");
    }
    r.Get()->SetAlign(static_cast<UILabel::AlignMode>(static_cast<int>(v)));
}

// Progress bar.
// clang-format off
std::string GetProgressShader(const UIRef<UIProgress>& r) { return NameOf(r.Get()->GetShader().get()); }
void SetProgressShader(UIRef<UIProgress>& r, const std::string& name) { r.Get()->SetShader(g_shaderCache.Get(name)); }
float GetProgressValue(const UIRef<UIProgress>& r) { return r.Get()->GetProgressValue(); }
void SetProgressValue(UIRef<UIProgress>& r, float v) { r.Get()->SetProgressValue(v); }
bool GetVertical(const UIRef<UIProgress>& r) { return r.Get()->GetVertical(); }
void SetVertical(UIRef<UIProgress>& r, bool v) { r.Get()->SetVertical(v); }
// clang-format on

// Sprite.
// clang-format off
uint32_t GetCurShader(const UIRef<UISprite>& r) { return r.Get()->GetCurrentShader(); }
void SetCurShader(UIRef<UISprite>& r, int64_t v) { r.Get()->SetCurrentShader(Low32(v)); }
// clang-format on
// Past the last frame: nil.
luabind::object GetSpriteShader(const UIRef<UISprite>& r, int64_t index)
{
    lua_State* L = LuaScript::Instance()->GetState();
    const uint32_t i = Low32(index);
    if (i >= r.Get()->GetShaders().size())
        return luabind::object();
    return luabind::object(L, NameOf(r.Get()->GetShader(i).get()));
}
// A name the cache cannot load leaves an empty frame, which draws nothing.
void SetSpriteShader(UIRef<UISprite>& r, int64_t index, const std::string& name)
{
    r.Get()->SetShader(Low32(index), g_shaderCache.Get(name));
}
// clang-format off
int GetRoll(const UIRef<UISprite>& r) { return r.Get()->GetRoll(); }
void SetRoll(UIRef<UISprite>& r, int64_t v) { r.Get()->SetRoll(Low16(v)); }
// clang-format on

} // namespace

void UILabel::PushScriptObject(lua_State* state)
{
    PushRef(state, this);
}

void UIProgress::PushScriptObject(lua_State* state)
{
    PushRef(state, this);
}

void UISprite::PushScriptObject(lua_State* state)
{
    PushRef(state, this);
}

void RegisterControlClasses(lua_State* L)
{
    using namespace luabind;
    using namespace ui_binding;
    module(
        L)[class_<UIRef<UILabel>, UIObjectRef>("UILabel")
               .enum_("AlignMode")[value("EAM_LEFT", UILabel::EAM_LEFT), value("EAM_CENTER", UILabel::EAM_CENTER),
                                   value("EAM_RIGHT", UILabel::EAM_RIGHT), value("EAM_WIDTH", UILabel::EAM_WIDTH),
                                   value("EAM_TOTAL_MODES", UILabel::EAM_TOTAL_MODES)]
               .property("text", &GetText<UILabel>, &SetText<UILabel>)
               .property("pos_x", &GetPosX, &SetPosX)
               .property("pos_y", &GetPosY, &SetPosY)
               .property("font", &GetFont<UILabel>, &SetFont<UILabel>)
               .property("x_scale", &GetXScale<UILabel>, &SetXScale<UILabel>)
               .property("y_scale", &GetYScale<UILabel>, &SetYScale<UILabel>)
               .property("align_mode", &GetAlign, &SetAlign),
           class_<UIRef<UIProgress>, UIObjectRef>("UIProgress")
               .property("shader", &GetProgressShader, &SetProgressShader)
               .property("progress_value", &GetProgressValue, &SetProgressValue)
               .property("vertical", &GetVertical, &SetVertical),
           class_<UIRef<UISprite>, UIObjectRef>("UISprite")
               .property("cur_shader", &GetCurShader, &SetCurShader)
               .def("get_shader", &GetSpriteShader)
               .def("set_shader", &SetSpriteShader)
               .property("roll", &GetRoll, &SetRoll)];
}

} // namespace zov
