// Values as the controls' Lua classes read and write them; shared by the
// binding files only.
#pragma once

#include "engine/core/Resource.h"
#include "engine/core/TextConversion.h"
#include "engine/ui/UIScriptRef.h"

#include <luabind/object.hpp>

#include <cstdint>
#include <string>

namespace zov {
namespace ui_binding {

// Lua numbers arrive truncated toward zero to 64 bits; the engine keeps the low bits.
inline uint32_t Low32(int64_t v)
{
    return static_cast<uint32_t>(static_cast<uint64_t>(v));
}
inline int16_t Low16(int64_t v)
{
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(v) & 0xFFFFu));
}

// Fonts and shaders reach scripts by their file names.
inline std::string NameOf(const Resource* resource)
{
    return resource ? resource->GetFileName() : std::string();
}

// A "WString" (a message book's text) or a plain Lua string or number in
// UTF-8; anything else is the empty text.
inline std::wstring WideText(const luabind::object& value)
{
    if (const std::wstring* wide = luabind::object_cast_nothrow<std::wstring*>(value).get_value_or(nullptr))
        return *wide;
    if (luabind::type(value) == LUA_TSTRING || luabind::type(value) == LUA_TNUMBER)
        return Utf8ToWide(luabind::object_cast<std::string>(value));
    return std::wstring();
}

// The handle of a control with a Lua class of its own, and its Lua object
// pushed onto the stack.
template <class Control>
UIRef<Control> RefOf(Control* control)
{
    UIRef<Control> ref;
    ref.control = control;
    return ref;
}
template <class Control>
void PushRef(lua_State* state, Control* control)
{
    luabind::object(state, RefOf(control)).push(state);
}

} // namespace ui_binding
} // namespace zov
