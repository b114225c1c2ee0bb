#pragma once

#include "engine/ui/UIObject.h"

#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

namespace zov {

class Font;
class ShaderConsts;

// A wide text in a font. The control's box always follows the laid-out
// text; the alignment says which point stays put when the text changes:
// the left edge, the centre, the right edge, or nothing ("width"). The top
// edge always stays.
class UILabel : public UIObject {
public:
    enum AlignMode { EAM_LEFT = 0, EAM_CENTER = 1, EAM_RIGHT = 2, EAM_WIDTH = 3, EAM_TOTAL_MODES = 4 };

    // One glyph quad: centre and size in units before the label's scales,
    // from the text's top-left corner with y up, then its texture rectangle.
    struct Glyph {
        float x, y, w, h;
        float u0, v0, u1, v1;
    };

    UILabel();
    ~UILabel() override;

    Result OnParseBegin() override;
    Result OnParseEnd() override;
    // The box comes from the text only: these do nothing.
    void SetWidth(float v) override;
    void SetHeight(float v) override;
    // Move the box and keep the text's left and top edges in step.
    void SetX(float v) override;
    void SetY(float v) override;
    void Render(const ARGB& color, const Vec2& offset, const Vec2& scale) override;
    void PushScriptObject(lua_State* state) override;

    // The same text again does no layout.
    void SetText(const std::wstring& text);
    const std::wstring& GetText() const { return mCurText; }
    void SetFont(const boost::shared_ptr<const Font>& font);
    const boost::shared_ptr<const Font>& GetFont() const { return mFont; }
    void SetXScale(float scale);
    float GetXScale() const { return mXScale; }
    void SetYScale(float scale);
    float GetYScale() const { return mYScale; }
    // Takes effect at the next layout.
    void SetAlign(AlignMode mode) { mAlign = mode; }
    AlignMode GetAlign() const { return mAlign; }
    void SetMaxWidth(float width) { mMaxWidth = width; }
    float GetMaxWidth() const { return mMaxWidth; }
    // The widest the text may be shown, in units; a wider text is shown
    // smaller, both scales alike. Zero or below: no limit. Takes effect at
    // the next layout. A layout hint of the interface file: the label's saved
    // form is fixed and does not carry it.
    void SetFitWidth(float width) { mFitWidth = width; }
    float GetFitWidth() const { return mFitWidth; }
    // 1, or below when the text was shrunk to the fit width.
    float GetFitScale() const { return mFitScale; }
    void SetRealSize(bool realSize) { mRealSize = realSize; }
    bool GetRealSize() const { return mRealSize; }
    // The text's left and top edges, whatever the alignment.
    void SetLeft(float left);
    float GetLeft() const { return mLx; }
    void SetTop(float top);
    float GetTop() const { return mLy; }
    const std::vector<Glyph>& GetGlyphs() const { return mGlyphs; }

    // Lays the text out again and resizes and places the box.
    void Layout();

private:
    struct GlyphSink;

    long ReadFont(unsigned int& pos, const std::string& text);
    long ReadText(unsigned int& pos, const std::string& text);
    long ReadAlign(unsigned int& pos, const std::string& text);
    void Place(float halfWidth, float halfHeight);

    boost::shared_ptr<const Font> mFont;
    boost::shared_ptr<ShaderConsts> mShaderConsts;
    std::wstring mCurText;
    std::vector<Glyph> mGlyphs;
    bool mRealSize;
    float mLx;
    float mLy;
    float mMaxWidth;
    float mXScale;
    float mYScale;
    AlignMode mAlign;
    float mFitWidth;
    float mFitScale;
    // How far a text shown smaller is lowered from the top, in units.
    float mFitDrop;

    friend class boost::serialization::access;
    // The saved form: the UIObject part, then the class's own fields.
    template <class Archive>
    void serialize(Archive& ar, const unsigned int version);
};

} // namespace zov
