#include "engine/ui/UIComposite.h"

#include "engine/core/Log.h"
#include "engine/ui/UIRepository.h"

#include <algorithm>
#include <cfloat>

namespace zov {

UIComposite::UIComposite() : mChildrenScale(1.0f, 1.0f)
{
    RegisterKeyword("composite.child",
                    [this](unsigned int& pos, const std::string& text) { return ParseChild(pos, text); });
}

UIComposite::~UIComposite()
{
    ClearChildren();
}

long UIComposite::ParseChild(unsigned int& pos, const std::string& text)
{
    std::string name;
    (void)StringToString(name, pos, text);
    if (!mRepository)
        return ZOV_E_INVALID;
    const boost::shared_ptr<UIObject>& child = mRepository->GetControl(name);
    if (!child)
        return ZOV_E_NOTFOUND;
    // A control lives in one place: a second composite takes it away from the first.
    if (child->mParent && child->mParent != this)
        LogWarning("Control %s is already a child of %s; it moves to %s", name.c_str(),
                   child->mParent->GetName().c_str(), mName.c_str());
    AddChild(child.get());
    return ZOV_OK;
}

Result UIComposite::OnParseBegin()
{
    // A block parsed again ends with exactly the children it names.
    ClearChildren();
    return ZOV_OK;
}

Result UIComposite::OnParseEnd()
{
    return UIObject::OnParseEnd();
}

UIObject* UIComposite::GetFirstChild()
{
    return mChildren.empty() ? nullptr : mChildren.front();
}

void UIComposite::SetX(float)
{
}

void UIComposite::SetY(float)
{
}

void UIComposite::SetWidth(float)
{
}

void UIComposite::SetHeight(float)
{
}

void UIComposite::AddChild(UIObject* child)
{
    if (!child || std::find(mChildren.begin(), mChildren.end(), child) != mChildren.end())
        return;
    // In two lists the child would be let go twice.
    if (child->mParent && child->mParent != this)
        child->mParent->RemoveChild(child);
    // The bounds take the new child in at the next change a child reports.
    child->SetParent(this);
    child->mNextSibling = nullptr;
    if (!mChildren.empty())
        mChildren.back()->mNextSibling = child;
    mChildren.push_back(child);
}

void UIComposite::RemoveChild(UIObject* child)
{
    auto it = std::find(mChildren.begin(), mChildren.end(), child);
    if (it == mChildren.end())
        return;
    if (it != mChildren.begin())
        (*(it - 1))->mNextSibling = (it + 1) != mChildren.end() ? *(it + 1) : nullptr;
    mChildren.erase(it);
    child->SetParent(nullptr);
    child->mNextSibling = nullptr;
    // Last: an interface that owned the child as its focus may let it go here.
    child->OnDetached();
}

void UIComposite::ClearChildren()
{
    std::vector<UIObject*> children;
    children.swap(mChildren);
    for (UIObject* child : children) {
        child->mNextSibling = nullptr;
        // Not through SetParent: that would recompute the bounds with the
        // child still in the list, once a child.
        if (child->mParent == this)
            child->mParent = nullptr;
    }
    UpdateBounds();
    // Last: an interface that owned a child as its focus may let it go here.
    for (UIObject* child : children)
        child->OnDetached();
}

unsigned UIComposite::GetChildrenCount()
{
    return static_cast<unsigned>(mChildren.size());
}

void UIComposite::UpdateBounds()
{
    if (mChildren.empty()) {
        UIObject::SetX(0);
        UIObject::SetY(0);
        UIObject::SetWidth(1);
        UIObject::SetHeight(1);
        return;
    }
    float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
    for (UIObject* child : mChildren) {
        minX = std::min(minX, child->GetX() - child->GetWidth());
        maxX = std::max(maxX, child->GetX() + child->GetWidth());
        minY = std::min(minY, child->GetY() - child->GetHeight());
        maxY = std::max(maxY, child->GetY() + child->GetHeight());
    }
    UIObject::SetX((maxX + minX) * 0.5f);
    UIObject::SetY((maxY + minY) * 0.5f);
    UIObject::SetWidth((maxX - minX) * 0.5f);
    UIObject::SetHeight((maxY - minY) * 0.5f);
}

void UIComposite::OnChildChanged()
{
    UpdateBounds();
}

void UIComposite::Render(const ARGB& color, const Vec2& offset, const Vec2& scale)
{
    const ARGB combined = MultiplyARGB(color, mColor);
    if (combined.a == 0)
        return;
    const Vec2 childScale(mChildrenScale.x * scale.x, mChildrenScale.y * scale.y);
    for (UIObject* child : mChildren)
        if (child->GetRender())
            child->Render(combined, offset, childScale);
}

void UIComposite::Update(int64_t dt)
{
    for (UIObject* child : mChildren)
        child->Update(dt);
}

void UIComposite::ApplyAnchors()
{
    UIObject::ApplyAnchors();
    for (UIObject* child : mChildren)
        child->ApplyAnchors();
}

bool UIComposite::OnMouse(float x, float y, unsigned message, unsigned wparam)
{
    // Later children lie on top: they are asked first.
    for (auto it = mChildren.rbegin(); it != mChildren.rend(); ++it)
        if ((*it)->GetActive() && (*it)->OnMouse(x, y, message, wparam))
            return true;
    return false;
}

void UIComposite::ResetHover()
{
    UIObject::ResetHover();
    for (UIObject* child : mChildren)
        child->ResetHover();
}

} // namespace zov
