#pragma once

#include "engine/core/Vec2.h"

#include <boost/shared_ptr.hpp>
#include <boost/signals2/connection.hpp>

#include <cstdint>
#include <vector>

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

    // Lends the focus to an element on behalf of a borrower (the console's
    // prompt lends it to nothing while it slides, then to itself). The
    // holder from before the loan is remembered; a holder that took the
    // focus meanwhile is the one remembered instead.
    void LendFocus(UIFocusable* borrower, const boost::shared_ptr<UIFocusable>& focus);
    // The remembered holder gets the focus back, unless something else took
    // it during the loan.
    void EndLoan(UIFocusable* borrower);
    const boost::shared_ptr<UIFocusable>& GetRememberedFocus() const { return mRemembered; }

    // A character beyond U+FFFF reaches the focused element as two surrogates.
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
    friend class UIFocusable;
    // The element is going (alive false) or leaving this interface's reach:
    // every reference to it is dropped into `dropped`, for the element to
    // let go once it is done.
    void Forget(UIFocusable* element, bool alive, std::vector<boost::shared_ptr<UIFocusable>>& dropped);
    bool Refers(const UIFocusable* element) const;
    // Keeps the element's list of interfaces in step with this one's references.
    void UpdateHolding(UIFocusable* element);

    boost::shared_ptr<UIFocusable> mFocus;
    // The loan: who borrowed the focus, what it lent it to, and the holder
    // from before.
    UIFocusable* mBorrower;
    UIFocusable* mLentTo;
    boost::shared_ptr<UIFocusable> mRemembered;
    boost::signals2::scoped_connection mResizeConnection;
};

} // namespace zov
