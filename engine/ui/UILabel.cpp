#include "engine/ui/UILabel.h"

#include "engine/core/BooksManager.h"
#include "engine/media/DrawTools.h"
#include "engine/media/Font.h"
#include "engine/media/Render.h"
#include "engine/media/ShaderConsts.h"
#include "engine/ui/UIPixels.h"

#include <algorithm>

namespace zov {

namespace {

// Units per font pixel: with real size the text keeps the font's pixel size
// whatever the back buffer; a back buffer not yet known counts as the viewport.
void PixelFactors(bool realSize, float& fx, float& fy)
{
    fx = fy = 1.0f;
    if (!realSize)
        return;
    Viewport* viewport = Viewport::Instance();
    const D3DPRESENT_PARAMETERS& pp = zov::Render::Instance()->GetPresentParams();
    if (pp.BackBufferWidth > 0)
        fx = static_cast<float>(viewport->GetWidth()) / static_cast<float>(pp.BackBufferWidth);
    if (pp.BackBufferHeight > 0)
        fy = static_cast<float>(viewport->GetHeight()) / static_cast<float>(pp.BackBufferHeight);
}

} // namespace

// Keeps the glyphs of a layout in units (y up) and the text's extent in font pixels.
struct UILabel::GlyphSink {
    std::vector<Glyph>* glyphs;
    float fx, fy;
    float* width;
    float* height;

    void operator()(const float& x, const float& y, const float& w, const float& h, const float& u0,
                    const float& v0, const float& u1, const float& v1) const
    {
        glyphs->push_back(Glyph{x * fx, -y * fy, w * fx, h * fy, u0, v0, u1, v1});
        *width = std::max(*width, x + w * 0.5f);
        *height = std::max(*height, y + h * 0.5f);
    }
};

UILabel::UILabel() : mRealSize(false), mLx(0), mLy(0), mMaxWidth(-1), mXScale(1), mYScale(1), mAlign(EAM_LEFT), mFitWidth(-1),
      mFitScale(1), mFitDrop(0)
{
    RegisterKeyword("label.font",
                    [this](unsigned int& pos, const std::string& text) { return ReadFont(pos, text); });
    RegisterKeyword("label.text",
                    [this](unsigned int& pos, const std::string& text) { return ReadText(pos, text); });
    RegisterKeyword("label.max_width", [this](unsigned int& pos, const std::string& text) {
        return StringToFloat(mMaxWidth, pos, text);
    });
    RegisterKeyword("label.real_size", [this](unsigned int& pos, const std::string& text) {
        return StringToBool(mRealSize, pos, text);
    });
    RegisterKeyword("label.x_scale", [this](unsigned int& pos, const std::string& text) {
        return StringToFloat(mXScale, pos, text);
    });
    RegisterKeyword("label.y_scale", [this](unsigned int& pos, const std::string& text) {
        return StringToFloat(mYScale, pos, text);
    });
    RegisterKeyword("label.align",
                    [this](unsigned int& pos, const std::string& text) { return ReadAlign(pos, text); });
    RegisterKeyword("label.fit_width", [this](unsigned int& pos, const std::string& text) {
        return StringToFloat(mFitWidth, pos, text);
    });
}

UILabel::~UILabel()
{
    mGlyphs.clear();
    mCurText.clear();
    mShaderConsts.reset();
    mFont.reset();
}

long UILabel::ReadFont(unsigned int& pos, const std::string& text)
{
    std::string name;
    (void)StringToString(name, pos, text);
    mFont = g_fontCache.Get(name);
    return mFont ? ZOV_OK : ZOV_E_CANTLOAD;
}

long UILabel::ReadText(unsigned int& pos, const std::string& text)
{
    // A message key: the books give the text in the current language.
    std::string key;
    (void)StringToString(key, pos, text);
    mCurText = BooksManager::Instance()->GetEntry(key).mText;
    return ZOV_OK;
}

long UILabel::ReadAlign(unsigned int& pos, const std::string& text)
{
    static const char* const kModes[] = {"left", "center", "right", "width"};
    std::string word;
    (void)StringToString(word, pos, text);
    for (int i = 0; i < EAM_TOTAL_MODES; ++i) {
        if (word == kModes[i]) {
            mAlign = static_cast<AlignMode>(i);
            return ZOV_OK;
        }
    }
    return ZOV_E_INVALID;
}

Result UILabel::OnParseBegin()
{
    mCurText.clear();
    mGlyphs.clear();
    mXScale = mYScale = 1;
    mAlign = EAM_LEFT;
    return ZOV_OK;
}

Result UILabel::OnParseEnd()
{
    const Result r = UIObject::OnParseEnd();
    // The box is still empty here, so "base.x" and "base.y" name the text's anchor point.
    SetX(mX);
    SetY(mY);
    Layout();
    return r;
}

void UILabel::SetWidth(float)
{
}

void UILabel::SetHeight(float)
{
}

void UILabel::SetX(float v)
{
    UIObject::SetX(v);
    mLx = mX - mWidth;
}

void UILabel::SetY(float v)
{
    UIObject::SetY(v);
    mLy = mY + mHeight;
}

void UILabel::SetLeft(float left)
{
    mLx = left;
    UIObject::SetX(left + mWidth);
}

void UILabel::SetTop(float top)
{
    mLy = top;
    UIObject::SetY(top - mHeight);
}

void UILabel::SetText(const std::wstring& text)
{
    if (text == mCurText)
        return;
    mCurText = text;
    Layout();
}

void UILabel::SetFont(const boost::shared_ptr<const Font>& font)
{
    mFont = font;
    Layout();
}

void UILabel::SetXScale(float scale)
{
    mXScale = scale;
    Layout();
}

void UILabel::SetYScale(float scale)
{
    mYScale = scale;
    Layout();
}

void UILabel::Layout()
{
    float fx = 1, fy = 1;
    PixelFactors(mRealSize, fx, fy);
    mFitScale = 1;
    mFitDrop = 0;
    if (mCurText.empty()) {
        // A line's height and no width, placed by the alignment like any
        // text, so the anchor survives the empty text.
        const float halfHeight = mFont ? static_cast<float>(mFont->GetLineHeight()) * 0.5f * fy * mYScale : 0.0f;
        Place(0, halfHeight);
        return;
    }
    if (!mFont)
        return;
    mGlyphs.clear();
    mGlyphs.reserve(mCurText.size());
    float width = 0, height = 0;
    // A failed layout (a font without shader) leaves the extent empty.
    (void)mFont->FormatString(mCurText, mCurText.size(), GlyphSink{&mGlyphs, fx, fy, &width, &height},
                              mMaxWidth / mXScale);
    // A text wider than its room (a long name on a button) is shown smaller
    // rather than running past the control it stands on.
    const float shownWidth = width * fx * mXScale;
    const float halfHeight = height * 0.5f * fy * mYScale;
    if (mFitWidth > 0 && shownWidth > mFitWidth) {
        mFitScale = mFitWidth / shownWidth;
        // The smaller line keeps its middle where the full size had it.
        mFitDrop = halfHeight * (1 - mFitScale);
    }
    Place(width * 0.5f * fx * mXScale * mFitScale, halfHeight * mFitScale);
}

void UILabel::Place(float halfWidth, float halfHeight)
{
    const float oldX = mX, oldHalfWidth = mWidth;
    UIObject::SetWidth(halfWidth);
    UIObject::SetHeight(halfHeight);
    switch (mAlign) {
    case EAM_LEFT: UIObject::SetX(mLx + halfWidth); break;
    case EAM_CENTER: mLx = mX - halfWidth; break;
    case EAM_RIGHT: SetLeft(oldX + oldHalfWidth - 2 * halfWidth); break;
    default: // "width" and unknown modes: nothing moves
        break;
    }
    UIObject::SetY(mLy - mFitDrop - halfHeight);
}

void UILabel::Render(const ARGB& color, const Vec2& offset, const Vec2& scale)
{
    if (mCurText.empty() || !mFont)
        return;
    const ARGB c = MultiplyARGB(color, mColor);
    if (c.a == 0)
        return;
    const UIPixels px = UIPixels::Current();
    DrawTools& tools = zov::Render::Instance()->GetDrawTools();
    const float xs = mXScale * mFitScale, ys = mYScale * mFitScale;
    for (const Glyph& g : mGlyphs) {
        const float x = px.X(g.x * xs + mLx, scale.x, offset.x);
        const float y = px.Y(g.y * ys + mLy - mFitDrop, scale.y, offset.y);
        tools.PushDraw2DSprite(x, y, g.w * xs * scale.x * px.kx, g.h * ys * scale.y * px.ky, 0, c,
                               mFont->GetShader(), mShaderConsts, g.u0, g.v0, g.u1, g.v1, 0, 1, false);
    }
}

} // namespace zov
