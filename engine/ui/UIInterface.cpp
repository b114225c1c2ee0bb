#include "engine/ui/UIInterface.h"

#include "engine/core/ProfileManager.h"
#include "engine/media/Render.h"
#include "engine/media/Viewport.h"
#include "engine/ui/UIObject.h"

namespace zov {

UIInterface::UIInterface()
{
    mResizeConnection = Viewport::Instance()->mSizeChanged.connect([this] { UpdateAnchors(); });
}

UIInterface::~UIInterface()
{
    mResizeConnection.disconnect();
    mFocus.reset();
    mCursor.reset();
    mRoot.reset();
}

void UIInterface::SetFocus(const boost::shared_ptr<UIFocusable>& focus)
{
    if (mFocus)
        mFocus->OnLostFocus();
    mFocus = focus;
    if (mFocus)
        mFocus->OnGotFocus();
}

void UIInterface::ProcessKey(wchar_t ch)
{
    if (mFocus)
        mFocus->OnKey(ch);
}

bool UIInterface::ProcessMouse(float x, float y, unsigned message, unsigned wparam)
{
    ZOV_PROFILE("zov::UIInterface::ProcessMouse", "Interface");
    // The cursor's top-left corner follows the point, whatever happens next.
    if (mCursor) {
        mCursor->SetX(mCursor->GetWidth() + x);
        mCursor->SetY(y - mCursor->GetHeight());
    }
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
    if (pixelExact) {
        render->SetSamplerState(0, SAMP_MAGFILTER, D3DTEXF_LINEAR);
        render->SetSamplerState(0, SAMP_MINFILTER, D3DTEXF_LINEAR);
    }
}

} // namespace zov
