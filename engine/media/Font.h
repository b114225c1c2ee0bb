#pragma once

#include "engine/core/Cache.h"
#include "engine/core/ProfileManager.h"
#include "engine/core/Result.h"
#include "engine/core/ScriptResource.h"

#include <boost/shared_ptr.hpp>

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace zov {

class Shader;

// A bitmap font: a shader whose effect takes the glyph image as "FontTex",
// a line height and the characters of the image. Script:
//   font { height <pixels> shader <file> charmap "<characters>" }
// The charmap lists the image's characters row by row (UTF-8, a newline
// starts the next row). The glyph rectangles are found by scanning the image
// for separator pixels when the font is built.
class Font : public ScriptResource {
public:
    // Texel rectangle in the glyph image: columns left to right - 1, rows
    // top to bottom - 1.
    struct GlyphRect {
        int32_t left, top, right, bottom;
    };
    typedef std::unordered_map<wchar_t, GlyphRect> GlyphMap;

    // Glyph callback that measures a text: raises right and bottom to the
    // far edges of every glyph (the caller sets both before the call).
    struct ExtentSink {
        float& right;
        float& bottom;

        ExtentSink(float& r, float& b) : right(r), bottom(b) {}
        void operator()(const float& x, const float& y, const float& w, const float& h, const float&, const float&,
                        const float&, const float&) const
        {
            right = std::max(right, x + w * 0.5f);
            bottom = std::max(bottom, y + h * 0.5f);
        }
    };

    Font();

    // Builds the glyphs from the parsed script: the charmap as wide text and
    // the shader from the shader cache.
    [[nodiscard]] Result OnParseEnd() override;
    // Keeps the shader, reads its "FontTex" texture and scans it.
    [[nodiscard]] virtual Result BuildGlyphs(unsigned height, const boost::shared_ptr<Shader>& shader,
                                             const std::wstring& charmap);
    // The scan itself on the image's pixels (A8R8G8B8 words, rows from the
    // top, no padding): sets the image size, line height and charmap and
    // adds a glyph for each character that fits the image.
    [[nodiscard]] Result ScanGlyphs(const uint32_t* pixels, unsigned width, unsigned height, unsigned lineHeight,
                                    const std::wstring& charmap);

    // Lays out the first length characters of text and hands every
    // character but a newline to sink as (centre x, centre y, width, height,
    // u0, v0, u1, v1): pixels from the text's top-left corner, y downward,
    // texture rectangle 0..1. A wrap width above 0 breaks lines before words
    // that would pass it. ZOV_E_INVALID without shader.
    template <class Sink>
    [[nodiscard]] Result FormatString(const std::wstring& text, size_t length, Sink sink, float wrapWidth) const;

    // The glyph of a character, or null.
    const GlyphRect* FindGlyph(wchar_t c) const
    {
        GlyphMap::const_iterator it = mGlyphs.find(c);
        return it == mGlyphs.end() ? nullptr : &it->second;
    }

    const boost::shared_ptr<Shader>& GetShader() const { return mShader; }
    const GlyphMap& GetGlyphs() const { return mGlyphs; }
    const std::wstring& GetCharmap() const { return mCharmap; }
    unsigned GetLineHeight() const { return mLineHeight; }
    unsigned GetTextureWidth() const { return mTextureWidth; }
    unsigned GetTextureHeight() const { return mTextureHeight; }

private:
    float GlyphWidth(wchar_t c) const
    {
        const GlyphRect* g = FindGlyph(c);
        return g ? static_cast<float>(g->right - g->left) : 0.0f;
    }

    boost::shared_ptr<Shader> mShader;
    GlyphMap mGlyphs;
    std::wstring mCharmap;
    unsigned mLineHeight;
    unsigned mTextureWidth;
    unsigned mTextureHeight;

    // As the script gives them.
    uint32_t mScriptHeight;
    std::string mScriptShader;
    std::string mScriptCharmap;
};

template <class Sink>
Result Font::FormatString(const std::wstring& text, size_t length, Sink sink, float wrapWidth) const
{
    if (!mShader)
        return ZOV_E_INVALID;
    ZOV_PROFILE("zov::Font::FormatString", "General");

    const size_t end = std::min(length, text.size());
    const float lineHeight = static_cast<float>(mLineHeight);
    const float su = 1.0f / static_cast<float>(mTextureWidth);
    const float sv = 1.0f / static_cast<float>(mTextureHeight);
    const GlyphRect* space = FindGlyph(L' ');
    float penX = 0.0f;
    float penY = 0.0f;

    size_t i = 0;
    while (i < end) {
        size_t newlines = 0;
        while (i < end && text[i] == L'\n') {
            ++newlines;
            ++i;
        }
        if (newlines > 0) {
            penY += lineHeight * static_cast<float>(newlines);
            penX = 0.0f;
        }
        for (; i < end && text[i] != L'\n'; ++i) {
            wchar_t c = text[i];
            // A surrogate pair (typed text is UTF-16) is one character: one glyph.
            if (c >= 0xD800 && c < 0xDC00 && i + 1 < end && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
                c = static_cast<wchar_t>(0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00));
                ++i;
            }
            // Word wrap: measured at the first character of each word after a space.
            if (wrapWidth > 0.0f && i > 0 && text[i - 1] == L' ' && c != L' ') {
                float word = 0.0f;
                for (size_t j = i; j < end; ++j) {
                    const wchar_t w = text[j];
                    if (w == L' ' || w == L'\t' || w == L'\r' || w == L'\n')
                        break;
                    word += GlyphWidth(w);
                }
                if (penX + word > wrapWidth) {
                    penY += lineHeight;
                    penX = 0.0f;
                }
            }

            float w = 0.0f, h = 0.0f, u0 = 0.0f, v0 = 0.0f, u1 = 0.0f, v1 = 0.0f;
            if (c == L'\t') {
                if (space) {
                    w = 4.0f * static_cast<float>(space->right - space->left);
                    h = static_cast<float>(space->bottom - space->top);
                }
            } else if (const GlyphRect* g = FindGlyph(c)) {
                w = static_cast<float>(g->right - g->left);
                h = static_cast<float>(g->bottom - g->top);
                u0 = static_cast<float>(g->left) * su;
                v0 = static_cast<float>(g->top) * sv;
                u1 = static_cast<float>(g->right) * su;
                v1 = static_cast<float>(g->bottom) * sv;
            }
            float x = penX + w * 0.5f;
            float y = penY + h * 0.5f;
            sink(x, y, w, h, u0, v0, u1, v1);
            penX += w;
        }
    }
    return ZOV_OK;
}

// The engine's cache of fonts.
extern Cache<Font> g_fontCache;

} // namespace zov
