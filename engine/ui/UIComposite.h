#pragma once

#include "engine/ui/UIObject.h"

#include <vector>

namespace zov {

// Groups controls declared earlier in the same file: draws them, hands them
// the mouse, and takes their bounding box as its own rectangle. Draws
// nothing of its own.
class UIComposite : public UIObject {
public:
    UIComposite();
    ~UIComposite() override;

    Result OnParseBegin() override;
    Result OnParseEnd() override;
    UIObject* GetFirstChild() override;
    // A composite's geometry is its children's box: these do nothing.
    void SetX(float v) override;
    void SetY(float v) override;
    void SetWidth(float v) override;
    void SetHeight(float v) override;
    void AddChild(UIObject* child) override;
    void RemoveChild(UIObject* child) override;
    void ClearChildren() override;
    unsigned GetChildrenCount() override;
    void Render(const ARGB& color, const Vec2& offset, const Vec2& scale) override;
    void Update(int64_t dt) override;
    void ApplyAnchors() override;
    bool OnMouse(float x, float y, unsigned message, unsigned wparam) override;
    void ResetHover() override;
    void OnChildChanged() override;
    void PushScriptObject(lua_State* state) override;

    void SetChildrenScale(const Vec2& scale) { mChildrenScale = scale; }
    const Vec2& GetChildrenScale() const { return mChildrenScale; }
    const std::vector<UIObject*>& GetChildren() const { return mChildren; }
    void UpdateBounds();

private:
    long ParseChild(unsigned int& pos, const std::string& text);

    std::vector<UIObject*> mChildren; // owned by the repository
    Vec2 mChildrenScale;

    friend class boost::serialization::access;
    // The saved form: the UIObject part, then the class's own fields.
    template <class Archive>
    void serialize(Archive& ar, const unsigned int version);
    template <class Archive>
    void SaveChildren(Archive& ar) const;
    template <class Archive>
    void LoadChildren(Archive& ar);
    bool IsInside(const UIObject* control) const;

    // The children an archive made while loading this composite: it keeps
    // them alive (the repository owns the children it parses).
    std::vector<boost::shared_ptr<UIObject>> mLoadedChildren;
};

} // namespace zov
