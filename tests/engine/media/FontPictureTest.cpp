// The generated title fonts drawn enlarged on the OpenGL device (SDL's
// offscreen driver, Mesa's software renderer), as titles are drawn: every
// glyph alone at 2.5 times its size, read back and compared with the glyph
// image. Bilinear filtering at a quad's edge also reads the texel just
// outside the glyph's rectangle; that texel must never carry a neighbour's
// ink. Each font's first page is kept as <font>_2.5x.png in the working
// folder to be looked at.
#include "support/GLWindowFixture.h"
#include "support/ReferencePicture.h"

#include "engine/media/DrawTools.h"
#include "engine/media/Font.h"
#include "engine/media/Render.h"
#include "engine/media/Shader.h"
#include "engine/media/Texture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

const unsigned kPage = 1024;
const float kScale = 2.5f;
const uint32_t kBackground = 0xFF203040;
const int kSpacing = 8; // background pixels between two glyphs' quads

// A glyph drawn alone: its character and the pixels its quad covers
// (columns c0 to c1, rows r0 to r1).
struct Placed {
    wchar_t c;
    int c0, r0, c1, r1;
};

// The screen pixels a quad covers, as the batched drawing places a glyph
// of w x h texels drawn at (x, y) and scaled.
void QuadPixels(float x, float y, float w, float h, int& first, int& last, int& top, int& bottom)
{
    const float cx = w * 0.5f * kScale + x, cy = h * 0.5f * kScale + y;
    const float hw = w * kScale * 0.5f, hh = h * kScale * 0.5f;
    first = static_cast<int>(std::trunc(cx - hw));
    last = static_cast<int>(std::trunc(cx + hw)) - 1;
    top = static_cast<int>(std::trunc(cy - hh));
    bottom = static_cast<int>(std::trunc(cy + hh)) - 1;
}

class FontPictureTest : public test::GLWindowTestWith<zov::Application>,
                        public ::testing::WithParamInterface<const char*> {
protected:
    FontPictureTest() : GLWindowTestWith(kPage, kPage, "font_picture", "0xFF203040") {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(GLWindowTest::SetUp());
        test::AddGameFolder();
    }
};

// Whether the pixel is the background, give or take rounding.
bool IsBackground(uint32_t pixel)
{
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(static_cast<int>((pixel >> shift) & 0xFF) - static_cast<int>((kBackground >> shift) & 0xFF)) >
            2)
            return false;
    return true;
}

// The texel range a pixel's bilinear sample reads along one axis, widened
// by one texel each way against rounding, and cut to the glyph's own
// rectangle [low, high).
void OwnTexels(int pixel, int first, int last, int low, int high, int& from, int& to)
{
    const float t =
        low + (pixel - first + 0.5f) * static_cast<float>(high - low) / static_cast<float>(last - first + 1);
    const int tap = static_cast<int>(std::floor(t - 0.5f));
    from = std::max(tap - 1, low);
    to = std::min(tap + 2, high - 1);
}

// The glyph image of a font: its level 0 as ARGB words.
struct GlyphImage {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;

    unsigned Alpha(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x] >> 24; }
};

::testing::AssertionResult ReadGlyphImage(const zov::Font& font, GlyphImage& image)
{
    zov::Texture* texture = dynamic_cast<zov::Texture*>(font.GetShader()->GetTexture("FontTex").get());
    if (!texture)
        return ::testing::AssertionFailure() << "no FontTex texture";
    image.width = static_cast<int>(texture->GetWidth());
    image.height = static_cast<int>(texture->GetHeight());
    image.pixels.resize(static_cast<size_t>(image.width) * image.height);
    if (texture->ReadLevel(0, image.pixels.data(), image.pixels.size() * sizeof(image.pixels[0])) != 0)
        return ::testing::AssertionFailure() << "the glyph image cannot be read";
    return ::testing::AssertionSuccess();
}

// The pixels on a glyph quad's outer ring that show something although all
// the glyph's own texels their samples read are empty: what shows there
// comes from outside the glyph.
int PixelsFromOutside(const Placed& p, const zov::Font::GlyphRect& g, const GlyphImage& image,
                      const std::vector<uint32_t>& screen)
{
    int count = 0;
    for (int py = p.r0; py <= p.r1; ++py)
        for (int px = p.c0; px <= p.c1; ++px) {
            if (py != p.r0 && py != p.r1 && px != p.c0 && px != p.c1)
                continue;
            int x0, x1, y0, y1;
            OwnTexels(px, p.c0, p.c1, g.left, g.right, x0, x1);
            OwnTexels(py, p.r0, p.r1, g.top, g.bottom, y0, y1);
            bool ink = false;
            for (int ty = y0; ty <= y1 && !ink; ++ty)
                for (int tx = x0; tx <= x1 && !ink; ++tx)
                    ink = image.Alpha(tx, ty) != 0;
            count += !ink && !IsBackground(screen[static_cast<size_t>(py) * kPage + px]);
        }
    return count;
}

// Draws the characters from next on one page, each alone with space
// around it, and moves next past them; the first page starts with text as
// titles show it, glyphs side by side.
std::vector<Placed> DrawPage(const zov::Font& font, const std::vector<wchar_t>& chars, size_t& next, bool first)
{
    zov::DrawTools& tools = zov::Render::Instance()->GetDrawTools();
    const boost::shared_ptr<zov::ShaderConsts> none;
    const zov::ARGB white(0xFFFFFFFF);
    const int line = static_cast<int>(std::ceil(font.GetLineHeight() * kScale)) + kSpacing;
    int x = kSpacing, y = kSpacing;
    if (first) {
        const std::wstring text = L"Lantern\n\u00C0\u00C9 \u0416\u0451\u043B\u0442\nfall W_j";
        float right = 0, bottom = 0;
        EXPECT_EQ(font.FormatString(text, text.size(), zov::Font::ExtentSink(right, bottom), -1.0f), zov::ZOV_OK);
        EXPECT_LT(x + right * kScale, kPage);
        tools.PushDraw2DText(font, static_cast<float>(x), static_cast<float>(y), kScale, kScale, text, white, none,
                             0, 1);
        y += static_cast<int>(std::ceil(bottom * kScale)) + kSpacing;
    }
    std::vector<Placed> placed;
    for (; next < chars.size(); ++next) {
        const zov::Font::GlyphRect* g = font.FindGlyph(chars[next]);
        const float w = static_cast<float>(g->right - g->left), h = static_cast<float>(g->bottom - g->top);
        if (x + w * kScale + kSpacing > kPage) {
            x = kSpacing;
            y += line;
        }
        if (y + line > static_cast<int>(kPage))
            break;
        Placed p = {chars[next], 0, 0, 0, 0};
        QuadPixels(static_cast<float>(x), static_cast<float>(y), w, h, p.c0, p.c1, p.r0, p.r1);
        placed.push_back(p);
        tools.PushDraw2DText(font, static_cast<float>(x), static_cast<float>(y), kScale, kScale,
                             std::wstring(1, chars[next]), white, none, 0, 1);
        x = p.c1 + 1 + kSpacing;
    }
    return placed;
}

TEST_P(FontPictureTest, GlyphsDrawnAtTwoAndAHalfTimesTheirSizeShowNothingOfTheirNeighbours)
{
    boost::shared_ptr<zov::Font> font = zov::g_fontCache.Get(GetParam());
    ASSERT_TRUE(font) << GetParam() << " did not load; is the game folder laid out?";
    GlyphImage image;
    ASSERT_TRUE(ReadGlyphImage(*font, image));
    // Each character once (a character may be listed twice).
    std::vector<wchar_t> chars;
    for (wchar_t c : font->GetCharmap())
        if (c != L'\n' && std::find(chars.begin(), chars.end(), c) == chars.end())
            chars.push_back(c);

    std::string name = GetParam();
    name = name.substr(5, name.size() - 10);
    int failures = 0;
    std::ostringstream report;
    for (size_t next = 0, page = 0; next < chars.size(); ++page) {
        render->BeginFrame();
        const std::vector<Placed> placed = DrawPage(*font, chars, next, page == 0);
        render->EndFrame();
        ASSERT_FALSE(placed.empty()) << "a glyph does not fit a page";
        const std::vector<uint32_t> screen = test::ReadFrontBuffer(render->GetDevice(), kPage, kPage);
        ASSERT_EQ(screen.size(), static_cast<size_t>(kPage) * kPage);
        const std::string picture = name + "_2.5x" + (page ? "_page" + std::to_string(page) : "") + ".png";
        bool failed = false;
        for (const Placed& p : placed) {
            const int bad = PixelsFromOutside(p, *font->FindGlyph(p.c), image, screen);
            failed = failed || bad;
            if (bad && ++failures <= 20)
                report << "U+" << std::hex << static_cast<unsigned>(p.c) << std::dec << " at (" << p.c0 << ", "
                       << p.r0 << ") in " << picture << ": " << bad << " edge pixels\n";
        }
        if (page == 0 || failed) {
            EXPECT_TRUE(test::WritePng(picture, test::ToPicture(screen), kPage, kPage)) << picture;
        }
    }
    EXPECT_EQ(failures, 0) << "glyphs that show their neighbours' ink at their edges:\n" << report.str();
}

INSTANTIATE_TEST_SUITE_P(Fonts, FontPictureTest, ::testing::Values("font\\title53.font", "font\\title64.font"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             return name.substr(5, name.size() - 10);
                         });

} // namespace
