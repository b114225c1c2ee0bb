#pragma once

namespace zov {

class UIObject;

// What a Lua object of a control holds: a plain handle that does not own
// the control. Handles are not polymorphic, so a control reaches Lua as the
// class it is handed out as ("UIObject" from repositories and events) and
// "downcast" gives its own class.
struct UIObjectRef {
    UIObject* control;
};

// The handle of a control class with a Lua class of its own.
template <class Control>
struct UIRef : UIObjectRef {
    Control* Get() const { return static_cast<Control*>(control); }
};

} // namespace zov
