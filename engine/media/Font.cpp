/*
 * Builds a bitmap font from its script. The keywords fill the raw script fields; at parse end the
 * charmap is turned from UTF-8 into wide text, the shader is taken from the shader cache, and its
 * "FontTex" texture is read back into pixels. ScanGlyphs then walks the charmap and the image
 * together, row by row, using the top-left pixel's colour as a separator to find each character's
 * texel rectangle. The rectangles, keyed by character, are later used by the layout code.
 */
#include "engine/media/Font.h"

#include "engine/core/Log.h"
#include "engine/core/TextConversion.h"
#include "engine/media/Shader.h"
#include "engine/media/Texture.h"

#include <boost/bind/bind.hpp>

#include <vector>

namespace zov {

Cache<Font> g_fontCache;

// Texture sizes start at 1, so the reciprocals in FormatString never divide by zero before a scan.
Font::Font() : ScriptResource("Font"), mLineHeight(0), mTextureWidth(1), mTextureHeight(1), mScriptHeight(0)
{
    using boost::placeholders::_1;
    using boost::placeholders::_2;
    RegisterBlockKeywords("font");
    // The bindings hold references, so parsing writes straight into the mScript fields.
    RegisterKeyword("height", boost::bind(&StringToUnsigned, boost::ref(mScriptHeight), _1, _2));
    RegisterKeyword("shader", boost::bind(&StringToString, boost::ref(mScriptShader), _1, _2));
    RegisterKeyword("charmap", boost::bind(&StringToString, boost::ref(mScriptCharmap), _1, _2));
}

Result Font::OnParseEnd()
{
    const std::wstring charmap = Utf8ToWide(mScriptCharmap);
    boost::shared_ptr<Shader> shader = g_shaderCache.Get(mScriptShader);
    return BuildGlyphs(mScriptHeight, shader, charmap);
}

Result Font::BuildGlyphs(unsigned height, const boost::shared_ptr<Shader>& shader, const std::wstring& charmap)
{
    mShader = shader;
    boost::shared_ptr<ITexture> image;
    if (shader)
        image = shader->GetTexture("FontTex");
    // Only a Texture can be read back; any other image kind fails the check below.
    Texture* texture = dynamic_cast<Texture*>(image.get());
    if (!texture || charmap.empty() || height == 0) {
        LogError("Font \"%s\" needs a shader with a \"FontTex\" texture, a height and a charmap",
                 mFileName.c_str());
        return ZOV_E_INVALID;
    }
    const unsigned width = texture->GetWidth();
    const unsigned imageHeight = texture->GetHeight();
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * imageHeight);
    const Result read = texture->ReadLevel(0, pixels.data(), pixels.size() * sizeof(uint32_t));
    // On a failed read, the sizes, line height and charmap are still kept, but no glyphs are
    // added.
    if (Failed(read)) {
        mTextureWidth = width;
        mTextureHeight = imageHeight;
        mLineHeight = height;
        mCharmap = charmap;
        return read;
    }
    return ScanGlyphs(pixels.data(), width, imageHeight, height, charmap);
}

Result Font::ScanGlyphs(const uint32_t* pixels, unsigned width, unsigned height, unsigned lineHeight,
                        const std::wstring& charmap)
{
    if (!pixels || width == 0 || height == 0 || lineHeight == 0 || charmap.empty())
        return ZOV_E_INVALID;
    mTextureWidth = width;
    mTextureHeight = height;
    mLineHeight = lineHeight;
    mCharmap = charmap;

    // Alpha is ignored. Any pixel with this colour on a row's top line ends a glyph.
    const uint32_t separator = pixels[0] & 0xFFFFFF;
    unsigned row = 0;
    unsigned x = 0;
    for (const wchar_t c : charmap) {
        if (c == L'\n') {
            // Rows lie lineHeight pixels apart, each starting with its separator line.
            row += lineHeight;
            if (row >= height) {
                LogError("Font \"%s\": the charmap has more rows than its image", mFileName.c_str());
                return ZOV_E_INVALID;
            }
            x = 0;
            continue;
        }
        if (c == L'\r')
            continue;
        // A row whose last glyph ran to the right edge has no room for more.
        if (x >= width) {
            LogWarning("Font \"%s\": no room in its image for character U+%04X", mFileName.c_str(),
                       static_cast<unsigned>(c));
            continue;
        }
        // Only the row's top pixel line is scanned, since that is where the separators sit.
        const uint32_t* line = pixels + static_cast<size_t>(row) * width;
        // The search starts past x, so the separator the previous glyph stopped on becomes this
        // glyph's left column. With separators at columns 0, 5 and 9, the glyphs take columns 0 to
        // 4 and 5 to 8.
        unsigned end = x + 1;
        while (end < width && (line[end] & 0xFFFFFF) != separator)
            ++end;
        // A character listed twice keeps only its last rectangle.
        GlyphRect& glyph = mGlyphs[c];
        glyph.left = static_cast<int32_t>(x);
        // Skips the separator line: at row 0 with lineHeight 16, the glyph covers rows 1 to 16.
        glyph.top = static_cast<int32_t>(row + 1);
        glyph.right = static_cast<int32_t>(end);
        glyph.bottom = static_cast<int32_t>(row + lineHeight + 1);
        x = end;
    }
    return ZOV_OK;
}

} // namespace zov
