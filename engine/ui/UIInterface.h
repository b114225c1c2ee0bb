#pragma once

namespace zov {

// The root of one screen's controls: receives keys and mouse.
class UIInterface {
public:
    virtual ~UIInterface() {}
    virtual void ProcessKey(wchar_t ch);
    virtual bool ProcessMouse(float x, float y, unsigned message, unsigned wParam);
};

} // namespace zov
