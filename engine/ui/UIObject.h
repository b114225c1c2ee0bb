#pragma once

#include "engine/core/ARGB.h"
#include "engine/core/ScriptResource.h"
#include "engine/core/Vec2.h"
#include "engine/ui/UIFocusable.h"

#include <boost/enable_shared_from_this.hpp>

#include <cstdint>
#include <string>

struct lua_State;

namespace boost {
namespace serialization {
class access;
}
} // namespace boost

namespace zov {

class UIRepository;

// The base of every control: a rectangle in interface units (centre and half
// extents; origin at the screen centre, y up), flags, anchors to the sides of
// the screen, a colour and a name. Its block in an interface file is read by
// its own keyword table; mouse and key events call Lua handlers named after
// the event and the control.
class UIObject : public ScriptResource, public UIFocusable, public boost::enable_shared_from_this<UIObject> {
public:
    enum Flags : uint32_t {
        kRender = 1,    // drawn and updated by its owner
        kActive = 2,    // takes mouse input
        kMouseOver = 4, // the pointer was inside at the last mouse message
        kFocused = 8,   // holds the keyboard focus
        kReady = 0x10,  // parsed completely or named from Lua: events are delivered
    };
    enum Anchors : uint32_t { kAnchorLeft = 1, kAnchorTop = 2, kAnchorRight = 4, kAnchorBottom = 8 };

    UIObject();
    ~UIObject() override;

    Result OnParseBegin() override;
    Result OnParseEnd() override;

    virtual UIObject* GetFirstChild();
    virtual void SetX(float v);
    virtual void SetY(float v);
    virtual void SetWidth(float v);
    virtual void SetHeight(float v);
    virtual void AddChild(UIObject* child);
    virtual void RemoveChild(UIObject* child);
    virtual void ClearChildren();
    virtual unsigned GetChildrenCount();
    virtual void SetColor(const ARGB& color);
    // colour: inherited from above (white at the root); offset and scale: the
    // placement passed down from above.
    virtual void Render(const ARGB& color, const Vec2& offset, const Vec2& scale) = 0;
    virtual void Update(int64_t dt);
    virtual void ApplyAnchors();
    // True when the control took the message.
    virtual bool OnMouse(float x, float y, unsigned message, unsigned wparam);
    virtual bool HitTest(float x, float y);
    virtual void ResetHover();
    virtual void OnChildChanged();
    virtual void SetParent(UIObject* parent);
    // Taken out of its composite: no interface keeps it as focus.
    virtual void OnDetached();
    // Pushes the control as a Lua object of its most derived registered class.
    virtual void PushScriptObject(lua_State* state);

    void OnKey(wchar_t ch) override;
    void OnGotFocus() override;
    void OnLostFocus() override;

    void SetRender(bool render) { SetFlag(kRender, render); }
    bool GetRender() const { return (mFlags & kRender) != 0; }
    void SetActive(bool active) { SetFlag(kActive, active); }
    bool GetActive() const { return (mFlags & kActive) != 0; }
    bool HasFocus() const { return (mFlags & kFocused) != 0; }
    bool IsReady() const { return (mFlags & kReady) != 0; }
    bool IsMouseOver() const { return (mFlags & kMouseOver) != 0; }

    const std::string& GetName() const { return mName; }
    void SetName(const std::string& name);
    const float& GetX() const { return mX; }
    const float& GetY() const { return mY; }
    const float& GetWidth() const { return mWidth; }
    const float& GetHeight() const { return mHeight; }
    const ARGB& GetColor() const { return mColor; }
    uint32_t GetFlags() const { return mFlags; }
    uint32_t GetAnchors() const { return mAnchors; }
    float GetAnchorLeft() const { return mAnchorLeft; }
    float GetAnchorTop() const { return mAnchorTop; }
    float GetAnchorRight() const { return mAnchorRight; }
    float GetAnchorBottom() const { return mAnchorBottom; }
    UIObject* GetParent() const { return mParent; }
    const UIRepository* GetRepository() const { return mRepository; }

    UIObject* mParent;
    UIObject* mNextSibling;

protected:
    void SetFlag(uint32_t flag, bool on) { mFlags = on ? (mFlags | flag) : (mFlags & ~flag); }
    void RefreshHorizontalAnchors();
    void RefreshVerticalAnchors();

    float mX;
    float mY;
    float mWidth;
    float mHeight;
    uint32_t mFlags;
    float mAnchorLeft;
    float mAnchorTop;
    float mAnchorRight;
    float mAnchorBottom;
    uint32_t mAnchors;
    ARGB mColor;
    std::string mName;

public:
    UIRepository* mRepository; // set by the repository that creates the control

private:
    void RegisterKeys();
    long ReadColor(unsigned int& pos, const std::string& text);
    long ReadFlag(uint32_t flag, unsigned int& pos, const std::string& text);
    long ReadGeometry(void (UIObject::*setter)(float), unsigned int& pos, const std::string& text);
    long ReadAnchors(unsigned int& pos, const std::string& text);

    friend class boost::serialization::access;
    // The saved form: geometry, flags, anchors, colour and name; the links
    // to parent, siblings and repository are not saved.
    template <class Archive>
    void serialize(Archive& ar, const unsigned int version);
};

} // namespace zov
