// The Lua properties a label and an edit share: "text", "font", "x_scale"
// and "y_scale". Shared by the binding files only.
#pragma once

#include "engine/media/Font.h"
#include "engine/ui/UIBindingValues.h"
#include "engine/ui/UIScriptRef.h"

#include <luabind/object.hpp>

#include <string>

namespace zov {
namespace ui_binding {

template <class Control>
std::wstring GetText(const UIRef<Control>& r)
{
    return r.Get()->GetText();
}
template <class Control>
void SetText(UIRef<Control>& r, const luabind::object& value)
{
    r.Get()->SetText(WideText(value));
}
// clang-format off
template <class Control>
std::string GetFont(const UIRef<Control>& r) { return NameOf(r.Get()->GetFont().get()); }
template <class Control>
void SetFont(UIRef<Control>& r, const std::string& name) { r.Get()->SetFont(g_fontCache.Get(name)); }
template <class Control>
float GetXScale(const UIRef<Control>& r) { return r.Get()->GetXScale(); }
template <class Control>
void SetXScale(UIRef<Control>& r, float v) { r.Get()->SetXScale(v); }
template <class Control>
float GetYScale(const UIRef<Control>& r) { return r.Get()->GetYScale(); }
template <class Control>
void SetYScale(UIRef<Control>& r, float v) { r.Get()->SetYScale(v); }
// clang-format on

} // namespace ui_binding
} // namespace zov
