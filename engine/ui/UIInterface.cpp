/*
 * Hands mouse messages to the root control, typed characters to the focused element, and updates
 * and draws the root and then the cursor. It also keeps the keyboard focus and a loan of it
 * (borrower, lent element, remembered holder). Every change to these four references is mirrored
 * by UpdateHolding into each element's list of holders, so that a departing element can call
 * Forget. Methods change the fields first and then call UpdateHolding for each element that may
 * have gained or lost a reference. Local shared_ptr copies keep those elements alive until their
 * lists are updated.
 */
#include "engine/ui/UIInterface.h"

#include "engine/core/ProfileManager.h"
#include "engine/core/TextConversion.h"
#include "engine/media/Render.h"
#include "engine/media/Viewport.h"
#include "engine/ui/UIObject.h"

#include <algorithm>

namespace zov {

UIInterface::UIInterface() : mBorrower(nullptr), mLentTo(nullptr)
{
    // The scoped connection is cut first in the destructor, so a resize never reaches a
    // half-destroyed interface.
    mResizeConnection = Viewport::Instance()->mSizeChanged.connect([this] { UpdateAnchors(); });
}

UIInterface::~UIInterface()
{
    mResizeConnection.disconnect();
    // The fields are cleared before UpdateHolding, so Refers is false and each element drops this
    // interface from its list. The copies keep the elements alive until then.
    const boost::shared_ptr<UIFocusable> focus = mFocus, remembered = mRemembered;
    UIFocusable* borrower = mBorrower;
    UIFocusable* lentTo = mLentTo;
    mFocus.reset();
    mRemembered.reset();
    mBorrower = mLentTo = nullptr;
    for (UIFocusable* element : {focus.get(), remembered.get(), borrower, lentTo})
        UpdateHolding(element);
    mCursor.reset();
    mRoot.reset();
}

bool UIInterface::Refers(const UIFocusable* element) const
{
    return element &&
           (mFocus.get() == element || mRemembered.get() == element || mBorrower == element || mLentTo == element);
}

void UIInterface::UpdateHolding(UIFocusable* element)
{
    if (!element)
        return;
    std::vector<UIInterface*>& holders = element->mHolders;
    auto it = std::find(holders.begin(), holders.end(), this);
    // An element has at most one entry per interface, however many of the four fields point at it,
    // and loses it only when none does.
    if (Refers(element) && it == holders.end())
        holders.push_back(this);
    else if (!Refers(element) && it != holders.end())
        holders.erase(it);
}

void UIInterface::SetFocus(const boost::shared_ptr<UIFocusable>& focus)
{
    // Kept alive until this interface no longer counts as its holder.
    const boost::shared_ptr<UIFocusable> previous = mFocus;
    // OnLostFocus runs while the field still holds the old element; setting the same element again
    // calls OnLostFocus and then OnGotFocus on it.
    if (previous)
        previous->OnLostFocus();
    mFocus = focus;
    UpdateHolding(previous.get());
    UpdateHolding(mFocus.get());
    if (mFocus)
        mFocus->OnGotFocus();
}

void UIInterface::LendFocus(UIFocusable* borrower, const boost::shared_ptr<UIFocusable>& focus)
{
    const boost::shared_ptr<UIFocusable> remembered = mRemembered;
    UIFocusable* formerBorrower = mBorrower;
    UIFocusable* formerLentTo = mLentTo;
    // A repeat loan by the same borrower, with the focus still on what it lent, keeps the
    // remembered holder. The prompt lends to nothing and then to itself, and the holder from
    // before the slide survives. A control that took the focus meanwhile is remembered instead.
    if (mBorrower != borrower || mFocus.get() != mLentTo)
        mRemembered = mFocus;
    mBorrower = borrower;
    mLentTo = focus.get();
    for (UIFocusable* element : {remembered.get(), mRemembered.get(), formerBorrower, formerLentTo, borrower})
        UpdateHolding(element);
    SetFocus(focus);
    UpdateHolding(mLentTo);
}

void UIInterface::EndLoan(UIFocusable* borrower)
{
    if (!borrower || mBorrower != borrower)
        return;
    // This is judged before the loan fields are cleared; a focus taken during the loan stays where
    // it is.
    const bool untouched = mFocus.get() == mLentTo;
    const boost::shared_ptr<UIFocusable> remembered = mRemembered;
    UIFocusable* lentTo = mLentTo;
    mRemembered.reset();
    mBorrower = mLentTo = nullptr;
    for (UIFocusable* element : {remembered.get(), borrower, lentTo})
        UpdateHolding(element);
    if (untouched)
        SetFocus(remembered);
}

void UIInterface::Forget(UIFocusable* element, bool alive, std::vector<boost::shared_ptr<UIFocusable>>& dropped)
{
    // A loan whose borrower or lent element goes is over: the holder from
    // before gets the focus back if nothing else took it.
    const bool loanEnds = element == mBorrower || element == mLentTo;
    const bool untouched = loanEnds && mFocus.get() == mLentTo;
    boost::shared_ptr<UIFocusable> giveBack;
    if (loanEnds) {
        giveBack = mRemembered;
        // References go into `dropped` and not straight to release, so an element owned only here
        // is destroyed after every interface is done with it.
        dropped.push_back(mRemembered);
        UIFocusable* borrower = mBorrower;
        UIFocusable* lentTo = mLentTo;
        mRemembered.reset();
        mBorrower = mLentTo = nullptr;
        UpdateHolding(giveBack.get());
        UpdateHolding(borrower);
        UpdateHolding(lentTo);
    }
    if (mFocus.get() == element) {
        // A dying element runs no more of its own code.
        if (alive)
            element->OnLostFocus();
        dropped.push_back(mFocus);
        mFocus.reset();
    }
    if (mRemembered.get() == element) {
        dropped.push_back(mRemembered);
        mRemembered.reset();
    }
    UpdateHolding(element);
    // The remembered holder comes back only if the loan was untouched, the holder is not the
    // departing element, and nothing holds the focus now.
    if (untouched && giveBack.get() != element && !mFocus) {
        mFocus = giveBack;
        UpdateHolding(mFocus.get());
        if (mFocus)
            mFocus->OnGotFocus();
    }
}

void UIInterface::ProcessKey(wchar_t ch)
{
    if (!mFocus)
        return;
    wchar_t units[2];
    // ToUtf16 gives one unit, or two for a character beyond U+FFFF.
    const int count = ToUtf16(static_cast<uint32_t>(ch), units);
    // The second surrogate goes where the first went only if the focus stayed.
    const boost::shared_ptr<UIFocusable> target = mFocus;
    // If the first surrogate's OnKey moves the focus, the second is not delivered anywhere.
    for (int i = 0; i < count && mFocus == target; ++i)
        target->OnKey(units[i]);
}

bool UIInterface::ProcessMouse(float x, float y, unsigned message, unsigned wparam)
{
    ZOV_PROFILE("zov::UIInterface::ProcessMouse", "Interface");
    // The cursor's top-left corner follows the point, whatever happens next.
    if (mCursor) {
        mCursor->SetX(mCursor->GetWidth() + x);
        mCursor->SetY(y - mCursor->GetHeight());
    }
    // An inactive root takes no mouse messages, and the call reports them as not taken.
    if (!mRoot || !mRoot->GetActive())
        return false;
    return mRoot->OnMouse(x, y, message, wparam);
}

void UIInterface::UpdateAnchors()
{
    if (mRoot)
        mRoot->ApplyAnchors();
}

void UIInterface::Update(int64_t dt)
{
    ZOV_PROFILE("zov::UIInterface::Update", "Interface");
    // The root is updated and drawn before the cursor, so the cursor lies on top.
    if (mRoot && mRoot->GetRender())
        mRoot->Update(dt);
    if (mCursor && mCursor->GetRender())
        mCursor->Update(dt);
}

void UIInterface::Render(const Vec2& offset, const Vec2& scale)
{
    ZOV_PROFILE("zov::UIInterface::Render", "Interface");
    zov::Render* render = zov::Render::Instance();
    Viewport* viewport = Viewport::Instance();
    const D3DPRESENT_PARAMETERS& pp = render->GetPresentParams();
    // Interface units are pixels: sample the pictures unfiltered.
    const bool pixelExact =
        pp.BackBufferWidth == viewport->GetWidth() && pp.BackBufferHeight == viewport->GetHeight();
    if (pixelExact) {
        render->SetSamplerState(0, SAMP_MAGFILTER, D3DTEXF_NONE);
        render->SetSamplerState(0, SAMP_MINFILTER, D3DTEXF_NONE);
    }
    const ARGB white(0xFFFFFFFF);
    if (mRoot && mRoot->GetRender())
        mRoot->Render(white, offset, scale);
    if (mCursor && mCursor->GetRender())
        mCursor->Render(white, offset, scale);
    // Linear filtering is restored only when it was switched off above.
    if (pixelExact) {
        render->SetSamplerState(0, SAMP_MAGFILTER, D3DTEXF_LINEAR);
        render->SetSamplerState(0, SAMP_MINFILTER, D3DTEXF_LINEAR);
    }
}

} // namespace zov
