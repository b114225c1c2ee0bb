#pragma once

#include <vector>

namespace zov {

class UIInterface;

// What the interface root hands the keyboard to: typed characters and the
// gain and loss of the focus. An element knows the interfaces that point at
// it, so that none keeps a pointer to it once it is gone.
class UIFocusable {
public:
    UIFocusable() {}
    // A copy is held by no interface.
    UIFocusable(const UIFocusable&) {}
    UIFocusable& operator=(const UIFocusable&) { return *this; }
    virtual ~UIFocusable();

    // Typed characters are UTF-16 code units: a character beyond U+FFFF
    // arrives as its two surrogates, one call each.
    virtual void OnKey(wchar_t ch) {}
    virtual void OnGotFocus() {}
    virtual void OnLostFocus() {}

    // Every interface lets this element go (focus, remembered holder,
    // loan); for an element leaving the interface's reach while it lives.
    void LeaveInterfaces();
    bool IsHeldByAnInterface() const { return !mHolders.empty(); }

private:
    friend class UIInterface;
    void ReleaseHolders(bool alive);

    std::vector<UIInterface*> mHolders;
};

} // namespace zov
