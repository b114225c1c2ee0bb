// The Lua side of the controls that take input: the classes of the edit and
// the scroll bar, their event calls, and the console prompt's handler.
// Shaders and fonts are named by their file names, as for the other controls.
#include "engine/ui/UIInputBindings.h"

#include "engine/core/Log.h"
#include "engine/core/LuaCall.h"
#include "engine/core/LuaScript.h"
#include "engine/media/Font.h"
#include "engine/media/Shader.h"
#include "engine/ui/UIBindingValues.h"
#include "engine/ui/UIEdit.h"
#include "engine/ui/UIHandlers.h"
#include "engine/ui/UIScriptRef.h"
#include "engine/ui/UIScroll.h"
#include "engine/ui/UIStandardConsole.h"
#include "engine/ui/UITextProperties.h"

#include <luabind/luabind.hpp>
#include <luabind/object.hpp>

#include <cstdint>
#include <string>

namespace zov {

namespace {

using ui_binding::NameOf;
using ui_binding::PushRef;
using ui_binding::RefOf;

// Edit; its text, font and scales are those of every text control (setting
// the text raises no event).
// clang-format off
float GetPosX(const UIRef<UIEdit>& r) { return r.Get()->GetPosX(); }
void SetPosX(UIRef<UIEdit>& r, float v) { r.Get()->SetPosX(v); }
float GetPosY(const UIRef<UIEdit>& r) { return r.Get()->GetPosY(); }
void SetPosY(UIRef<UIEdit>& r, float v) { r.Get()->SetPosY(v); }
uint32_t GetMaxChars(const UIRef<UIEdit>& r) { return r.Get()->GetMaxChars(); }
// clang-format on
// Lua numbers arrive truncated toward zero; the limit keeps the low 32 bits.
void SetMaxChars(UIRef<UIEdit>& r, int64_t v)
{
    r.Get()->SetMaxChars(ui_binding::Low32(v));
}

// Scroll bar. Indices arrive truncated toward zero.
UIScroll::EShaderType Slot(int64_t index)
{
    return index < 0 || index >= UIScroll::EST_MAX_SHADERS ? UIScroll::EST_MAX_SHADERS
                                                           : static_cast<UIScroll::EShaderType>(index);
}
// clang-format off
float GetScrollPosition(const UIRef<UIScroll>& r) { return r.Get()->GetScrollPosition(); }
void SetScrollPosition(UIRef<UIScroll>& r, float v) { r.Get()->SetScrollPosition(v); }
float GetScrollStep(const UIRef<UIScroll>& r) { return r.Get()->GetScrollStep(); }
void SetScrollStep(UIRef<UIScroll>& r, float v) { r.Get()->SetScrollStep(v); }
// clang-format on
// Outside the slots: nil.
luabind::object GetScrollShader(const UIRef<UIScroll>& r, int64_t index)
{
    lua_State* L = LuaScript::Instance()->GetState();
    const UIScroll::EShaderType slot = Slot(index);
    if (slot == UIScroll::EST_MAX_SHADERS || !r.Get()->GetShader(slot))
        return luabind::object();
    return luabind::object(L, NameOf(r.Get()->GetShader(slot).get()));
}
// An index outside the slots is refused with a warning; a name the cache
// cannot load empties the slot, which then draws nothing.
void SetScrollShader(UIRef<UIScroll>& r, int64_t index, const std::string& name)
{
    if (!r.Get()->SetShader(Slot(index), g_shaderCache.Get(name)))
        LogWarning("Scroll bar %s has no shader slot %lld", r.Get()->GetName().c_str(),
                   static_cast<long long>(index));
}

// The console prompt's handler: any control that is an edit.
void RunPromptLine(const UIObjectRef& r)
{
    UIStandardConsole::OnPromptEntered(dynamic_cast<UIEdit*>(r.control));
}

} // namespace

void UIEdit::PushScriptObject(lua_State* state)
{
    PushRef(state, this);
}

void UIScroll::PushScriptObject(lua_State* state)
{
    PushRef(state, this);
}

bool CallEditHandler(const std::string& handler, UIEdit* edit)
{
    return CallLua(handler.c_str(), RefOf(edit));
}

bool CallScrollHandler(const std::string& handler, UIScroll* scroll)
{
    return CallLua(handler.c_str(), RefOf(scroll));
}

void RegisterPromptHandler(const std::string& name)
{
    LuaScript::ScopedLock lock;
    lua_State* L = LuaScript::Instance()->GetState();
    if (!L)
        return; // no Lua yet: the prompt's Enter then runs nothing
    luabind::module(L)[luabind::def(name.c_str(), &RunPromptLine)];
}

void RegisterUIEditClass(lua_State* L)
{
    using namespace luabind;
    using namespace ui_binding;
    module(L)[class_<UIRef<UIEdit>, UIObjectRef>("UIEdit")
                  .property("text", &GetText<UIEdit>, &SetText<UIEdit>)
                  .property("pos_x", &GetPosX, &SetPosX)
                  .property("pos_y", &GetPosY, &SetPosY)
                  .property("font", &GetFont<UIEdit>, &SetFont<UIEdit>)
                  .property("x_scale", &GetXScale<UIEdit>, &SetXScale<UIEdit>)
                  .property("y_scale", &GetYScale<UIEdit>, &SetYScale<UIEdit>)
                  .property("max_chars", &GetMaxChars, &SetMaxChars)];
}

void RegisterUIScrollClass(lua_State* L)
{
    using namespace luabind;
    module(
        L)[class_<UIRef<UIScroll>, UIObjectRef>("UIScroll")
               .enum_(
                   "EShaderType")[value("EST_FIRST_ARROW", UIScroll::EST_FIRST_ARROW),
                                  value("EST_SECOND_ARROW", UIScroll::EST_SECOND_ARROW),
                                  value("EST_FILL", UIScroll::EST_FILL), value("EST_SCROLL", UIScroll::EST_SCROLL),
                                  value("EST_MAX_SHADERS", UIScroll::EST_MAX_SHADERS)]
               .property("scroll_position", &GetScrollPosition, &SetScrollPosition)
               .property("scroll_step", &GetScrollStep, &SetScrollStep)
               .def("get_shader", &GetScrollShader)
               .def("set_shader", &SetScrollShader)];
}

} // namespace zov
