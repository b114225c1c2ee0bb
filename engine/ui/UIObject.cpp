/*
 * Implements what all controls share: reading the base keys of a control block, keeping the box
 * and its anchor distances in step, hit testing, and turning mouse and key input into calls to Lua
 * handlers named after the event and the control. The constructor registers the keys; OnParseEnd
 * turns the anchor flags into distances from the screen sides and marks the control ready, and
 * only a ready control delivers events. Each geometry setter tells the parent and refreshes the
 * matching distances against the current viewport, and ApplyAnchors later rebuilds the box from
 * them. The child methods do nothing at this level.
 */
#include "engine/ui/UIObject.h"

#include "engine/core/TextConversion.h"
#include "engine/media/Viewport.h"
#include "engine/ui/UIHandlers.h"
#include "engine/ui/UIRepository.h"

#include <cmath>

namespace zov {

namespace {

// Mouse messages 0x200 to 0x20A and the events they raise.
const char* const kMouseEvents[] = {
    // clang-format off
    "OnMouseMove",        "OnMouseLButtonDown", "OnMouseLButtonUp",          "OnMouseLButtonDoubleClick",
    "OnMouseRButtonDown", "OnMouseRButtonUp",   "OnMouseRButtonDoubleClick", "OnMouseMButtonDown",
    "OnMouseMButtonUp",   "OnMouseMButtonDoubleClick", "OnMouseWheel",
    // clang-format on
};
// The table holds one name per message in this range, eleven in all, so the message minus
// kFirstMouseMessage indexes it directly.
const unsigned kFirstMouseMessage = 0x200;
const unsigned kLastMouseMessage = 0x20A;

// Viewport sizes as floats, in interface units, for the anchor arithmetic.
float ViewportWidth()
{
    return static_cast<float>(Viewport::Instance()->GetWidth());
}

float ViewportHeight()
{
    return static_cast<float>(Viewport::Instance()->GetHeight());
}

} // namespace

// A new control is rendered and active but not ready, so it gets no mouse or key events until
// parsing ends or it is named; its colour starts as 0xFFFFFFFF.
UIObject::UIObject()
    : ScriptResource("UIObject"), mParent(nullptr), mNextSibling(nullptr), mX(0), mY(0), mWidth(0), mHeight(0),
      mFlags(kRender | kActive), mAnchorLeft(0), mAnchorTop(0), mAnchorRight(0), mAnchorBottom(0), mAnchors(0),
      mColor(0xFFFFFFFF), mName("unnamed_uiobject"), mRepository(nullptr)
{
    RegisterKeys();
}

UIObject::~UIObject()
{
    // No parent may keep a pointer to a destroyed child.
    if (mParent)
        mParent->RemoveChild(this);
}

void UIObject::RegisterKeys()
{
    // The opening brace is skipped and the closing one ends the block; every other key carries the
    // base. prefix, leaving other names free for the keys of derived controls in the same table.
    RegisterKeyword("{", &TextScript::Nothing);
    RegisterKeyword("base.name", [this](unsigned int& pos, const std::string& text) {
        return StringToString(mName, pos, text);
    });
    RegisterKeyword("base.color",
                    [this](unsigned int& pos, const std::string& text) { return ReadColor(pos, text); });
    RegisterKeyword("base.render",
                    [this](unsigned int& pos, const std::string& text) { return ReadFlag(kRender, pos, text); });
    RegisterKeyword("base.active",
                    [this](unsigned int& pos, const std::string& text) { return ReadFlag(kActive, pos, text); });
    // Geometry keys go through the virtual setters, so as each value is read the parent is told
    // and the anchor distances are refreshed.
    RegisterKeyword("base.x", [this](unsigned int& pos, const std::string& text) {
        return ReadGeometry(&UIObject::SetX, pos, text);
    });
    RegisterKeyword("base.y", [this](unsigned int& pos, const std::string& text) {
        return ReadGeometry(&UIObject::SetY, pos, text);
    });
    RegisterKeyword("base.width", [this](unsigned int& pos, const std::string& text) {
        return ReadGeometry(&UIObject::SetWidth, pos, text);
    });
    RegisterKeyword("base.height", [this](unsigned int& pos, const std::string& text) {
        return ReadGeometry(&UIObject::SetHeight, pos, text);
    });
    RegisterKeyword("base.anchors",
                    [this](unsigned int& pos, const std::string& text) { return ReadAnchors(pos, text); });
    RegisterKeyword("}", [this](unsigned int& pos, const std::string& text) { return Stop(pos, text); });
}

long UIObject::ReadColor(unsigned int& pos, const std::string& text)
{
    // The number is taken as one packed ARGB value and applied through the virtual SetColor.
    uint32_t value = 0;
    long r = StringToUnsigned(value, pos, text);
    SetColor(ARGB(value));
    return r;
}

long UIObject::ReadFlag(uint32_t flag, unsigned int& pos, const std::string& text)
{
    int32_t value = 0;
    long r = StringToInt(value, pos, text);
    // Any non-zero integer turns the flag on; zero turns it off.
    SetFlag(flag, value != 0);
    return r;
}

long UIObject::ReadGeometry(void (UIObject::*setter)(float), unsigned int& pos, const std::string& text)
{
    float value = 0;
    long r = StringToFloat(value, pos, text);
    (this->*setter)(value); // virtual: a control that ignores a setter ignores the key
    return r;
}

long UIObject::ReadAnchors(unsigned int& pos, const std::string& text)
{
    // Written left, right, top, bottom.
    int32_t left = 0, right = 0, top = 0, bottom = 0;
    // Each value is read only if the previous one succeeded; a value not reached stays 0 and
    // leaves its side unanchored, while the sides read before a failure keep their flags, and the
    // error code is still returned.
    long r = StringToInt(left, pos, text);
    if (Succeeded(r))
        r = StringToInt(right, pos, text);
    if (Succeeded(r))
        r = StringToInt(top, pos, text);
    if (Succeeded(r))
        r = StringToInt(bottom, pos, text);
    mAnchors = (left ? uint32_t(kAnchorLeft) : 0u) | (top ? uint32_t(kAnchorTop) : 0u) |
               (right ? uint32_t(kAnchorRight) : 0u) | (bottom ? uint32_t(kAnchorBottom) : 0u);
    return r;
}

Result UIObject::OnParseBegin()
{
    return ZOV_OK;
}

Result UIObject::OnParseEnd()
{
    // Distances in the design space of the file; a control parsed outside a
    // repository measures against the current viewport instead.
    const float w = mRepository ? static_cast<float>(mRepository->GetDesignWidth()) : ViewportWidth();
    const float h = mRepository ? static_cast<float>(mRepository->GetDesignHeight()) : ViewportHeight();
    // Each distance runs from a box edge to the matching screen side, the box being centre plus or
    // minus the half extents. Example: design width 800, mX 100, mWidth 50: the left edge is at 50
    // and the screen's left side at -400, so mAnchorLeft = 100 + 400 - 50 = 450.
    if (mAnchors & kAnchorLeft)
        mAnchorLeft = mX + w / 2 - mWidth;
    if (mAnchors & kAnchorRight)
        mAnchorRight = w / 2 - mX - mWidth;
    if (mAnchors & kAnchorTop)
        mAnchorTop = h / 2 - mY - mHeight;
    if (mAnchors & kAnchorBottom)
        mAnchorBottom = mY + h / 2 - mHeight;
    // Set only after the whole block is read, so handlers never see a half-parsed control.
    mFlags |= kReady;
    return ZOV_OK;
}

UIObject* UIObject::GetFirstChild()
{
    return nullptr;
}

void UIObject::RefreshHorizontalAnchors()
{
    // Same arithmetic as OnParseEnd but against the live viewport; only flagged sides are updated,
    // so the other distances keep whatever they held.
    const float wv = ViewportWidth();
    if (mAnchors & kAnchorLeft)
        mAnchorLeft = mX + wv / 2 - mWidth;
    if (mAnchors & kAnchorRight)
        mAnchorRight = wv / 2 - mX - mWidth;
}

void UIObject::RefreshVerticalAnchors()
{
    const float hv = ViewportHeight();
    if (mAnchors & kAnchorTop)
        mAnchorTop = hv / 2 - mY - mHeight;
    if (mAnchors & kAnchorBottom)
        mAnchorBottom = mY + hv / 2 - mHeight;
}

// The field is set first, so both the parent's notification and the recomputed anchor distances
// see the new value.
void UIObject::SetX(float v)
{
    mX = v;
    if (mParent)
        mParent->OnChildChanged();
    RefreshHorizontalAnchors();
}

void UIObject::SetWidth(float v)
{
    mWidth = v;
    if (mParent)
        mParent->OnChildChanged();
    RefreshHorizontalAnchors();
}

void UIObject::SetY(float v)
{
    mY = v;
    if (mParent)
        mParent->OnChildChanged();
    RefreshVerticalAnchors();
}

void UIObject::SetHeight(float v)
{
    mHeight = v;
    if (mParent)
        mParent->OnChildChanged();
    RefreshVerticalAnchors();
}

void UIObject::AddChild(UIObject*)
{
}

void UIObject::RemoveChild(UIObject*)
{
}

void UIObject::ClearChildren()
{
}

unsigned UIObject::GetChildrenCount()
{
    return 0;
}

void UIObject::SetColor(const ARGB& color)
{
    mColor = color;
}

void UIObject::Update(int64_t)
{
}

void UIObject::ApplyAnchors()
{
    // Rebuilds the box for the current viewport from the stored distances: a pair of opposite
    // sides fixes the size, a single side fixes only the position. Example: right only, viewport
    // width 800, mAnchorRight 450, mWidth 50: x = 400 - 450 - 50 = -100, so the right edge sits at
    // -50, 450 in from the right side at 400.
    const float wv = ViewportWidth();
    const float hv = ViewportHeight();
    const bool left = (mAnchors & kAnchorLeft) != 0, right = (mAnchors & kAnchorRight) != 0;
    if (left && right) {
        SetWidth((wv - mAnchorLeft - mAnchorRight) / 2);
        // The setter refreshed both distances; their difference still gives the centre.
        SetX((mAnchorLeft - mAnchorRight) / 2);
    } else if (left) {
        SetX(mWidth + mAnchorLeft - wv / 2);
    } else if (right) {
        SetX(wv / 2 - mAnchorRight - mWidth);
    }
    const bool top = (mAnchors & kAnchorTop) != 0, bottom = (mAnchors & kAnchorBottom) != 0;
    if (top && bottom) {
        // Vertical distances follow the same pattern with y up: the bottom one measures up from
        // -hv/2, the top one down from hv/2.
        SetHeight((hv - mAnchorBottom - mAnchorTop) / 2);
        SetY((mAnchorBottom - mAnchorTop) / 2);
    } else if (bottom) {
        SetY(mHeight + mAnchorBottom - hv / 2);
    } else if (top) {
        SetY(hv / 2 - mAnchorTop - mHeight);
    }
}

bool UIObject::OnMouse(float x, float y, unsigned message, unsigned)
{
    // A control not yet ready ignores the mouse and reports it as not taken.
    if (!IsReady())
        return false;
    const bool hit = HitTest(x, y);
    const char* event = nullptr;
    if (hit != IsMouseOver()) {
        // A change of hover raises only that event; the message itself is not dispatched.
        mFlags ^= kMouseOver;
        event = hit ? "OnMouseOn" : "OnMouseOut";
    } else if (!hit) {
        // Still outside, as at the last message: nothing to do.
        return false;
    } else if (message >= kFirstMouseMessage && message <= kLastMouseMessage) {
        // Example: message 0x201 picks index 1, OnMouseLButtonDown, and calls the handler
        // OnMouseLButtonDown_ followed by the control's name.
        event = kMouseEvents[message - kFirstMouseMessage];
    } else {
        // Messages outside the mouse range are not taken, even over the control.
        return false;
    }
    // The message counts as taken only as far as the handler call reports it.
    return CallControlHandler(std::string(event) + "_" + mName, this);
}

bool UIObject::HitTest(float x, float y)
{
    // Strict comparisons against the half extents, so a point exactly on an edge misses. Example:
    // mX 10, mWidth 5 hits only for 5 < x < 15.
    return mWidth > std::fabs(x - mX) && mHeight > std::fabs(y - mY);
}

void UIObject::ResetHover()
{
    // Only the flag is cleared; no OnMouseOut is raised.
    mFlags &= ~kMouseOver;
}

void UIObject::OnChildChanged()
{
}

void UIObject::OnDetached()
{
    LeaveInterfaces();
}

void UIObject::SetParent(UIObject* parent)
{
    // Both the old and the new parent are told of the change, the old one before the link moves.
    if (mParent)
        mParent->OnChildChanged();
    mParent = parent;
    if (parent)
        parent->OnChildChanged();
}

void UIObject::OnKey(wchar_t ch)
{
    if (!IsReady())
        return;
    // The handler sees UTF-16 code units: a character beyond U+FFFF as its
    // two surrogates, one call each.
    wchar_t units[2];
    const int count = ToUtf16(static_cast<uint32_t>(ch), units);
    const std::string handler = "OnPushedKey_" + mName;
    for (int i = 0; i < count; ++i)
        CallKeyHandler(handler, this, static_cast<int>(units[i]));
}

void UIObject::OnGotFocus()
{
    mFlags |= kFocused;
}

void UIObject::OnLostFocus()
{
    mFlags &= ~kFocused;
}

void UIObject::SetName(const std::string& name)
{
    mName = name;
    // Naming marks the control ready even without a parse, so it starts getting mouse and key
    // events.
    mFlags |= kReady;
}

} // namespace zov
