#pragma once

namespace zov {

// What the interface root hands the keyboard to: typed characters and the
// gain and loss of the focus.
class UIFocusable {
public:
    virtual ~UIFocusable() {}
    virtual void OnKey(wchar_t ch) {}
    virtual void OnGotFocus() {}
    virtual void OnLostFocus() {}
};

} // namespace zov
