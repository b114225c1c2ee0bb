// The UI's Lua classes: "UIRepository", "UIObject" and "UIInterface", the
// calls of the controls' event handlers, and the controls' Lua objects.
#include "engine/ui/UIBindings.h"

#include "engine/core/Vec2.h"
#include "engine/ui/UIComposite.h"
#include "engine/ui/UIControlBindings.h"

#include "engine/core/ARGB.h"
#include "engine/core/LuaCall.h"
#include "engine/core/LuaScript.h"
#include "engine/core/NullDeleter.h"
#include "engine/ui/UIBindingValues.h"
#include "engine/ui/UIDummy.h"
#include "engine/ui/UIHandlers.h"
#include "engine/ui/UIInputBindings.h"
#include "engine/ui/UIInterface.h"
#include "engine/ui/UIObject.h"
#include "engine/ui/UIRepository.h"
#include "engine/ui/UIScriptRef.h"

#include <luabind/luabind.hpp>
#include <luabind/object.hpp>

namespace zov {

namespace {

// Every binding here works on the single state that the LuaScript singleton holds.
lua_State* State()
{
    return LuaScript::Instance()->GetState();
}

// The object a push leaves on the stack, taken off it.
luabind::object PopObject(lua_State* L)
{
    // from_stack refers to the top slot, and the object keeps its own reference, so the pop
    // restores the stack while the value lives on.
    luabind::object o(luabind::from_stack(L, -1));
    lua_pop(L, 1);
    return o;
}

luabind::object ScriptObject(UIObject* control)
{
    lua_State* L = State();
    // A null control gives an empty object instead of a call through null, and scripts see it as
    // nil.
    if (!control)
        return luabind::object();
    // Virtual: each class pushes its own handle. A UIComposite arrives as a "UIComposite" with
    // children_scale, and a UIDummy as a plain "UIObject".
    control->PushScriptObject(L);
    return PopObject(L);
}

// The control as a plain "UIObject", the way repositories and events hand it out.
luabind::object PlainObject(UIObject* control)
{
    if (!control)
        return luabind::object();
    // This is always the base handle, whatever the control's class; a script calls downcast to
    // reach the class's own properties.
    return luabind::object(State(), UIObjectRef{control});
}

luabind::object Downcast(const UIObjectRef& r)
{
    // The same pointer, wrapped again through the control's PushScriptObject.
    return ScriptObject(r.control);
}

// clang-format off
std::string GetName(const UIObjectRef& r) { return r.control->GetName(); }
void SetName(UIObjectRef& r, const std::string& v) { r.control->SetName(v); }
float GetX(const UIObjectRef& r) { return r.control->GetX(); }
void SetX(UIObjectRef& r, float v) { r.control->SetX(v); }
float GetY(const UIObjectRef& r) { return r.control->GetY(); }
void SetY(UIObjectRef& r, float v) { r.control->SetY(v); }
float GetWidth(const UIObjectRef& r) { return r.control->GetWidth(); }
void SetWidth(UIObjectRef& r, float v) { r.control->SetWidth(v); }
float GetHeight(const UIObjectRef& r) { return r.control->GetHeight(); }
void SetHeight(UIObjectRef& r, float v) { r.control->SetHeight(v); }
bool GetActive(const UIObjectRef& r) { return r.control->GetActive(); }
void SetActive(UIObjectRef& r, bool v) { r.control->SetActive(v); }
bool GetRender(const UIObjectRef& r) { return r.control->GetRender(); }
void SetRender(UIObjectRef& r, bool v) { r.control->SetRender(v); }
bool GetHasFocus(const UIObjectRef& r) { return r.control->HasFocus(); }
ARGB GetColor(const UIObjectRef& r) { return r.control->GetColor(); }
void SetColor(UIObjectRef& r, const ARGB& v) { r.control->SetColor(v); }
// The control hands out a const repository; Lua receives it as a "UIRepository" so scripts can
// call get_control on it.
UIRepository* GetRepository(const UIObjectRef& r) { return const_cast<UIRepository*>(r.control->GetRepository()); }
// clang-format on

luabind::object GetControl(const UIRepository& repository, const std::string& name)
{
    // An unknown name gives a null pointer and so nil. The Lua handle holds only the raw pointer,
    // while the repository's shared_ptr keeps the control alive.
    return PlainObject(repository.GetControl(name).get());
}

luabind::object GetFocusObject(const UIInterface& ui)
{
    // The focus is a UIFocusable; one that is not a UIObject casts to null and reads as nil.
    return PlainObject(dynamic_cast<UIObject*>(ui.GetFocus().get()));
}

// The interface shares ownership of a control the repository made, so a
// focused control outlives a reload of its file instead of dangling; any
// other control is held without ownership.
void SetFocusObject(UIInterface& ui, const luabind::object& value)
{
    UIObjectRef* r =
        value.is_valid() ? luabind::object_cast_nothrow<UIObjectRef*>(value).get_value_or(nullptr) : nullptr;
    if (!r || !r->control) {
        ui.SetFocus(boost::shared_ptr<UIFocusable>());
        return;
    }
    boost::shared_ptr<UIObject> owned = r->control->weak_from_this().lock();
    // With no shared owner, the NullDeleter makes the interface's last release delete nothing.
    if (!owned)
        owned.reset(r->control, NullDeleter());
    ui.SetFocus(owned);
}

// clang-format off
Vec2 GetChildrenScale(const UIRef<UIComposite>& r) { return r.Get()->GetChildrenScale(); }
// This scales only the children's drawing: Render multiplies it into the scale each child gets,
// and the composite's own box stays as it is.
void SetChildrenScale(UIRef<UIComposite>& r, const Vec2& v) { r.Get()->SetChildrenScale(v); }
// clang-format on

} // namespace

void UIObject::PushScriptObject(lua_State* state)
{
    // The base handle, for controls that have no Lua class of their own.
    luabind::object(state, UIObjectRef{this}).push(state);
}

void UIDummy::PushScriptObject(lua_State* state)
{
    UIObject::PushScriptObject(state); // no class of its own
}

void UIComposite::PushScriptObject(lua_State* state)
{
    // A UIRef<UIComposite>, which Lua knows as "UIComposite" from the registration below.
    ui_binding::PushRef(state, this);
}

bool CallControlHandler(const std::string& handler, UIObject* control)
{
    // The handler string names the Lua function, the control goes to it as a plain UIObject, and
    // CallLua's result is passed back.
    return CallLua(handler.c_str(), UIObjectRef{control});
}

bool CallKeyHandler(const std::string& handler, UIObject* control, int character)
{
    // The typed character follows the control as a plain Lua number.
    return CallLua(handler.c_str(), UIObjectRef{control}, character);
}

void RegisterUIClasses(lua_State* L)
{
    using namespace luabind;
    // The lock spans every module call below.
    LuaScript::ScopedLock lock;
    // UIObject goes first, because every control class below names UIObjectRef as its base.
    module(L)[class_<UIRepository>("UIRepository").def("get_control", &GetControl),
              class_<UIObjectRef>("UIObject")
                  .def("downcast", &Downcast)
                  .property("name", &GetName, &SetName)
                  .property("x", &GetX, &SetX)
                  .property("y", &GetY, &SetY)
                  .property("width", &GetWidth, &SetWidth)
                  .property("height", &GetHeight, &SetHeight)
                  .property("active", &GetActive, &SetActive)
                  .property("render", &GetRender, &SetRender)
                  .property("has_focus", &GetHasFocus)
                  .property("color", &GetColor, &SetColor)
                  .property("repository", &GetRepository)];
    // The control classes in their order: UIEdit, UILabel, UIProgress,
    // UISprite, UIComposite, UIScroll.
    RegisterUIEditClass(L);
    // UILabel, UIProgress and UISprite come here; UIComposite follows here because its accessors
    // live in this file.
    RegisterControlClasses(L);
    module(L)[class_<UIRef<UIComposite>, UIObjectRef>("UIComposite")
                  .property("children_scale", &GetChildrenScale, &SetChildrenScale)];
    RegisterUIScrollClass(L);
    // UIInterface comes last; its focus_object reads and writes the focus as a plain UIObject.
    module(L)[class_<UIInterface>("UIInterface").property("focus_object", &GetFocusObject, &SetFocusObject)];
}

} // namespace zov
