#pragma once

#include "engine/core/Vec2.h"

#include <boost/shared_ptr.hpp>
#include <boost/signals2/connection.hpp>

#include <cstdint>

namespace zov {

class UIFocusable;
class UIObject;

// The root of one screen's controls: the one entry through which the engine
// hands mouse messages and typed characters to them, the control that
// follows the mouse, and the keyboard focus.
class UIInterface {
public:
    UIInterface();
    ~UIInterface();
    UIInterface(const UIInterface&) = delete;
    UIInterface& operator=(const UIInterface&) = delete;

    // The previous holder loses the focus, the new one (possibly empty) gains it.
    void SetFocus(const boost::shared_ptr<UIFocusable>& focus);
    const boost::shared_ptr<UIFocusable>& GetFocus() const { return mFocus; }

    void ProcessKey(wchar_t ch);
    // The point in interface units; true when a control took the message.
    bool ProcessMouse(float x, float y, unsigned message, unsigned wparam);
    // Re-places every control against the current viewport size.
    void UpdateAnchors();
    void Update(int64_t dt);
    void Render(const Vec2& offset, const Vec2& scale);

    boost::shared_ptr<UIObject> mRoot;
    boost::shared_ptr<UIObject> mCursor;

private:
    boost::shared_ptr<UIFocusable> mFocus;
    boost::signals2::scoped_connection mResizeConnection;
};

} // namespace zov
