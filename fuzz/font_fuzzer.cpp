// The font script and the glyph scan. The script goes through the font
// loader with a fixed shader and glyph picture; the same bytes also feed the
// scan directly: sizes and line height from the end, the charmap and the
// pixels from the front. Every glyph found lies inside its picture's columns
// and starts on one of its rows.
#include "FuzzSupport.h"

#include "support/ImageTestUtil.h"

#include "engine/core/TextConversion.h"
#include "engine/media/Font.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <vector>

namespace {

void CheckGlyphs(const zov::Font& font, unsigned width, unsigned height)
{
    for (const auto& glyph : font.GetGlyphs()) {
        const zov::Font::GlyphRect& g = glyph.second;
        FUZZ_CHECK(g.left >= 0 && g.left < g.right && static_cast<unsigned>(g.right) <= width);
        FUZZ_CHECK(g.top >= 1 && static_cast<unsigned>(g.top) <= height);
    }
}

void Scan(const uint8_t* data, size_t size)
{
    FuzzedDataProvider provider(data, size);
    const unsigned width = provider.ConsumeIntegralInRange<unsigned>(1, 64);
    const unsigned height = provider.ConsumeIntegralInRange<unsigned>(1, 64);
    const unsigned lineHeight = provider.ConsumeIntegral<unsigned>();
    const std::wstring charmap = zov::Utf8ToWide(provider.ConsumeRandomLengthString(64));
    const std::vector<uint8_t> bytes = provider.ConsumeRemainingBytes<uint8_t>();
    // Few colours, so that separators are met.
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0xFF000000);
    for (size_t i = 0; i < pixels.size() && !bytes.empty(); ++i)
        pixels[i] = (bytes[i % bytes.size()] & 1) ? 0xFFFF00FF : 0xFF000000;

    zov::Font font;
    if (font.ScanGlyphs(pixels.data(), width, height, lineHeight, charmap) >= 0)
        CheckGlyphs(font, width, height);
}

void Load(const uint8_t* data, size_t size)
{
    zov::Font font;
    if (font.LoadFromMemory(data, static_cast<uint32_t>(size)) < 0)
        return;
    CheckGlyphs(font, font.GetTextureWidth(), font.GetTextureHeight());
    float right = 0.0f, bottom = 0.0f;
    const std::wstring text = L"Ab c\n\tzq " + font.GetCharmap();
    (void)font.FormatString(text, text.size(), zov::Font::ExtentSink(right, bottom), 40.0f);
    FUZZ_CHECK(std::isfinite(right) && std::isfinite(bottom));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::StartDevice();
    // A picture of three glyphs on one row of 8 pixels: magenta columns
    // separate them, the first pixel gives the separator colour.
    const unsigned w = 16, h = 8;
    std::vector<uint32_t> pixels = test::Solid(w, h, 0xFF000000);
    for (unsigned x : {0u, 5u, 11u})
        pixels[x] = 0xFFFF00FF;
    fuzz::WriteScratchFile("fz.tga", test::MakeTga(w, h, pixels));
    fuzz::WriteScratchFile("fz.fx", "texture FontTex;\n"
                                    "technique Main { pass P0 { AlphaBlendEnable = True; Texture[0] = FontTex; "
                                    "ColorOp[0] = Modulate; } }\n");
    fuzz::WriteScratchFile("fz.shader", "shader { effect fz map FontTex fz }\n");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Scan(data, size);
    Load(data, size);
    fuzz::EndInput();
    return 0;
}
