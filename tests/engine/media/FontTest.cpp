// Fonts: glyph rectangles scanned from a hand-made image in memory, and the
// text layout (new lines, tabs, word wrap, the extent sink).
#include "support/RenderTestUtil.h"
#include "support/SavedState.h"
#include "support/TestApplication.h"

#include "engine/core/Caches.h"
#include "engine/core/EngineVars.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Var.h"
#include "engine/media/Font.h"
#include "engine/media/Render.h"
#include "engine/media/Shader.h"
#include "engine/media/Texture.h"

#include "platform/host/Platform.h"
#include "platform/recording/RecordingDevice.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const uint32_t kSeparator = 0x00FEFEFE; // alpha 0: never shows
const uint32_t kInk = 0xFFFFFFFF;
const uint32_t kEmpty = 0x00FFFFFF;

// A glyph image: empty pixels, separators on the marker lines at the
// columns given for each row of glyphs (row r's marker line is r x height).
struct HandImage {
    unsigned width, height;
    std::vector<uint32_t> pixels;

    HandImage(unsigned w, unsigned h) : width(w), height(h), pixels(static_cast<size_t>(w) * h, kEmpty) {}
    void Separators(unsigned line, std::initializer_list<unsigned> columns, uint32_t color = kSeparator)
    {
        for (unsigned x : columns)
            pixels[static_cast<size_t>(line) * width + x] = color;
    }
};

struct Glyph {
    float x, y, w, h, u0, v0, u1, v1;
};

// Records what FormatString hands out.
struct Recorder {
    std::vector<Glyph>* out;
    void operator()(float& x, float& y, float& w, float& h, float& u0, float& v0, float& u1, float& v1) const
    {
        out->push_back({x, y, w, h, u0, v0, u1, v1});
    }
};

::testing::AssertionResult RectIs(const zov::Font& font, wchar_t c, int left, int top, int right, int bottom)
{
    const zov::Font::GlyphRect* g = font.FindGlyph(c);
    if (!g)
        return ::testing::AssertionFailure() << "no glyph";
    if (g->left != left || g->top != top || g->right != right || g->bottom != bottom)
        return ::testing::AssertionFailure()
               << "(" << g->left << ", " << g->top << ", " << g->right << ", " << g->bottom << ")";
    return ::testing::AssertionSuccess();
}

TEST(FontScan, SeparatorsOnTheMarkerLineBoundTheGlyphs)
{
    HandImage image(64, 40);
    image.Separators(0, {0, 5, 12});
    image.Separators(16, {0, 3, 9});
    zov::Font font;
    ASSERT_EQ(font.ScanGlyphs(image.pixels.data(), 64, 40, 16, L"ab\ncd"), zov::ZOV_OK);
    EXPECT_TRUE(RectIs(font, L'a', 0, 1, 5, 17));
    EXPECT_TRUE(RectIs(font, L'b', 5, 1, 12, 17));
    // The second row starts 16 pixels lower.
    EXPECT_TRUE(RectIs(font, L'c', 0, 17, 3, 33));
    EXPECT_TRUE(RectIs(font, L'd', 3, 17, 9, 33));
    EXPECT_EQ(font.GetLineHeight(), 16u);
    EXPECT_EQ(font.GetTextureWidth(), 64u);
    EXPECT_EQ(font.GetTextureHeight(), 40u);
}

TEST(FontScan, SeparatorColourIgnoresAlphaAndInkIsNoSeparator)
{
    HandImage image(32, 20);
    // The top-left pixel names the colour; an opaque pixel of the same RGB
    // separates too, ink of another RGB does not.
    image.Separators(0, {0, 4});
    image.Separators(0, {9}, 0xFFFEFEFE);
    image.Separators(0, {6, 7}, kInk);
    zov::Font font;
    ASSERT_EQ(font.ScanGlyphs(image.pixels.data(), 32, 20, 16, L"xyz\r"), zov::ZOV_OK);
    EXPECT_TRUE(RectIs(font, L'x', 0, 1, 4, 17));
    EXPECT_TRUE(RectIs(font, L'y', 4, 1, 9, 17));
    // Without a separator to its right the last glyph runs to the edge.
    EXPECT_TRUE(RectIs(font, L'z', 9, 1, 32, 17));
    EXPECT_EQ(font.FindGlyph(L'\r'), nullptr);
}

TEST(FontScan, ACharacterListedTwiceKeepsTheLaterRectangle)
{
    HandImage image(32, 40);
    image.Separators(0, {0, 4, 9});
    image.Separators(16, {0, 6});
    zov::Font font;
    ASSERT_EQ(font.ScanGlyphs(image.pixels.data(), 32, 40, 16, L"ab\r\na"), zov::ZOV_OK);
    EXPECT_TRUE(RectIs(font, L'a', 0, 17, 6, 33));
    EXPECT_TRUE(RectIs(font, L'b', 4, 1, 9, 17));
    EXPECT_EQ(font.GetGlyphs().size(), 2u);
}

TEST(FontScan, RowsPastTheImageFailAfterTheRowsThatFit)
{
    HandImage image(16, 20);
    image.Separators(0, {0, 4, 8});
    zov::Font font;
    EXPECT_EQ(font.ScanGlyphs(image.pixels.data(), 16, 20, 16, L"ab\ncd\nef"), zov::ZOV_E_INVALID);
    EXPECT_TRUE(RectIs(font, L'a', 0, 1, 4, 17));
    // A marker line without separators: the glyph runs to the right edge.
    EXPECT_TRUE(RectIs(font, L'c', 0, 17, 16, 33));
    EXPECT_EQ(font.FindGlyph(L'd'), nullptr);
    EXPECT_EQ(font.FindGlyph(L'e'), nullptr);
}

TEST(FontScan, CharactersPastTheRightEdgeGetNoGlyph)
{
    HandImage image(16, 20);
    image.Separators(0, {0, 10});
    zov::Font font;
    ASSERT_EQ(font.ScanGlyphs(image.pixels.data(), 16, 20, 16, L"abcA"), zov::ZOV_OK);
    EXPECT_TRUE(RectIs(font, L'a', 0, 1, 10, 17));
    EXPECT_TRUE(RectIs(font, L'b', 10, 1, 16, 17));
    EXPECT_EQ(font.FindGlyph(L'c'), nullptr);
    EXPECT_EQ(font.FindGlyph(L'A'), nullptr);
}

// A font of line height 20: space 10 wide, x 10, m 14, i 4.
class FontLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        HandImage image(64, 24);
        image.Separators(0, {0, 10, 20, 34, 38});
        ASSERT_EQ(font.ScanGlyphs(image.pixels.data(), 64, 24, 20, L" xmi"), zov::ZOV_OK);
        // A shader without "FontTex" cannot build the glyphs but is kept.
        EXPECT_EQ(font.BuildGlyphs(20, boost::shared_ptr<zov::Shader>(new zov::Shader), L" xmi"),
                  zov::ZOV_E_INVALID);
        ASSERT_TRUE(font.GetShader());
    }

    std::vector<Glyph> Layout(const std::wstring& text, float wrap = -1.0f, size_t length = std::wstring::npos)
    {
        std::vector<Glyph> glyphs;
        EXPECT_EQ(font.FormatString(text, length == std::wstring::npos ? text.size() : length, Recorder{&glyphs},
                                    wrap),
                  zov::ZOV_OK);
        return glyphs;
    }

    zov::Font font;
};

TEST_F(FontLayout, GlyphsFollowEachOtherWithTheirTextureRectangles)
{
    std::vector<Glyph> g = Layout(L"x m");
    ASSERT_EQ(g.size(), 3u);
    // Centres, sizes: the space starts where x ends.
    EXPECT_FLOAT_EQ(g[0].x, 5.0f);
    EXPECT_FLOAT_EQ(g[0].y, 10.0f);
    EXPECT_FLOAT_EQ(g[0].w, 10.0f);
    EXPECT_FLOAT_EQ(g[0].h, 20.0f);
    EXPECT_FLOAT_EQ(g[1].x, 15.0f);
    EXPECT_FLOAT_EQ(g[2].x, 27.0f);
    EXPECT_FLOAT_EQ(g[2].w, 14.0f);
    // x covers texels 10..19, rows 1..20 of a 64 x 24 image.
    EXPECT_FLOAT_EQ(g[0].u0, 10.0f / 64);
    EXPECT_FLOAT_EQ(g[0].v0, 1.0f / 24);
    EXPECT_FLOAT_EQ(g[0].u1, 20.0f / 64);
    EXPECT_FLOAT_EQ(g[0].v1, 21.0f / 24);
}

TEST_F(FontLayout, NewLinesMoveDownByTheLineHeightAndBackToTheLeft)
{
    std::vector<Glyph> g = Layout(L"\n\nx");
    ASSERT_EQ(g.size(), 1u);
    EXPECT_FLOAT_EQ(g[0].x, 5.0f);
    EXPECT_FLOAT_EQ(g[0].y, 2 * 20.0f + 10.0f);

    g = Layout(L"mx\nx");
    ASSERT_EQ(g.size(), 3u);
    EXPECT_FLOAT_EQ(g[2].x, 5.0f);
    EXPECT_FLOAT_EQ(g[2].y, 30.0f);
}

TEST_F(FontLayout, TabIsFourSpacesWithAnEmptyTextureRectangle)
{
    std::vector<Glyph> g = Layout(L"\tx");
    ASSERT_EQ(g.size(), 2u);
    EXPECT_FLOAT_EQ(g[0].w, 40.0f);
    EXPECT_FLOAT_EQ(g[0].h, 20.0f);
    EXPECT_FLOAT_EQ(g[0].u0, 0.0f);
    EXPECT_FLOAT_EQ(g[0].v0, 0.0f);
    EXPECT_FLOAT_EQ(g[0].u1, 0.0f);
    EXPECT_FLOAT_EQ(g[0].v1, 0.0f);
    EXPECT_FLOAT_EQ(g[1].x, 45.0f);
}

TEST_F(FontLayout, CharactersWithoutGlyphReachTheSinkWithNoSize)
{
    std::vector<Glyph> g = Layout(L"x?\rx");
    ASSERT_EQ(g.size(), 4u);
    EXPECT_FLOAT_EQ(g[1].w, 0.0f);
    EXPECT_FLOAT_EQ(g[1].h, 0.0f);
    EXPECT_FLOAT_EQ(g[1].x, 10.0f);
    EXPECT_FLOAT_EQ(g[2].w, 0.0f);
    EXPECT_FLOAT_EQ(g[3].x, 15.0f);
}

TEST_F(FontLayout, OnlyTheGivenLengthIsLaidOut)
{
    EXPECT_EQ(Layout(L"xxxx", -1.0f, 2).size(), 2u);
    // A length past the text stops at its end.
    EXPECT_EQ(Layout(L"xx", -1.0f, 100).size(), 2u);
}

struct WrapCase {
    const char* name;
    const wchar_t* text;
    float wrap;
    size_t probe; // glyph whose position is checked
    float x, y;   // its centre
};

// gtest prints a case by its name, not as raw bytes.
void PrintTo(const WrapCase& c, std::ostream* os)
{
    *os << c.name;
}

// Wrap width 100: a 40-wide word after a space starting at 70 moves to the
// next line, at 60 it stays; the space stays at the end of the line.
const WrapCase kWrapCases[] = {
    {"PastTheWidthWraps", L"xxxxxx xxxx", 100.0f, 7, 5.0f, 30.0f},
    {"UpToTheWidthStays", L"xxxxx xxxx", 100.0f, 6, 65.0f, 10.0f},
    {"SpaceStaysOnTheLine", L"xxxxxx xxxx", 100.0f, 6, 65.0f, 10.0f},
    {"ZeroWidthDoesNotWrap", L"xxxxxx xxxx", 0.0f, 7, 75.0f, 10.0f},
    {"NegativeWidthDoesNotWrap", L"xxxxxx xxxx", -1.0f, 7, 75.0f, 10.0f},
    {"FirstWordIsNotMeasured", L"xxxxxxxxxxxxx", 100.0f, 12, 125.0f, 10.0f},
    {"FirstWordOfALineIsNotMeasured", L"x\nxxxxxxxxxxxxx", 100.0f, 13, 125.0f, 30.0f},
    {"TabEndsTheMeasuredWord", L"xxxxxx x\txxxxxxx", 100.0f, 8, 100.0f, 10.0f},
};

class FontWrap : public FontLayout, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(FontWrap, WordsThatPassTheWidthStartANewLine)
{
    const WrapCase& c = GetParam();
    std::vector<Glyph> g = Layout(c.text, c.wrap);
    ASSERT_GT(g.size(), c.probe);
    EXPECT_FLOAT_EQ(g[c.probe].x, c.x);
    EXPECT_FLOAT_EQ(g[c.probe].y, c.y);
}

INSTANTIATE_TEST_SUITE_P(Cases, FontWrap, ::testing::ValuesIn(kWrapCases),
                         [](const ::testing::TestParamInfo<WrapCase>& info) { return info.param.name; });

TEST_F(FontLayout, ExtentSinkMeasuresTheLaidOutText)
{
    float right = 0.0f, bottom = 0.0f;
    EXPECT_EQ(font.FormatString(L"xm\nx", 4, zov::Font::ExtentSink(right, bottom), -1.0f), zov::ZOV_OK);
    EXPECT_FLOAT_EQ(right, 24.0f);
    EXPECT_FLOAT_EQ(bottom, 40.0f);
}

TEST(FontLayoutWithoutShader, DrawsNothing)
{
    HandImage image(16, 20);
    image.Separators(0, {0, 4});
    zov::Font font;
    ASSERT_EQ(font.ScanGlyphs(image.pixels.data(), 16, 20, 16, L"a"), zov::ZOV_OK);
    std::vector<Glyph> glyphs;
    EXPECT_EQ(font.FormatString(L"aaa", 3, Recorder{&glyphs}, -1.0f), zov::ZOV_E_INVALID);
    EXPECT_TRUE(glyphs.empty());
}

// The fonts the build renders into the game folder, loaded as the game
// loads them: script, shader, effect and glyph image through the caches.
class GeneratedFonts : public test::RestoringTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        plat::recording::ResetAll();
        ASSERT_PRED1(zov::Succeeded, test::OpenApplication(app, "fonts.log", "FontTest", "fonts"));
        ASSERT_EQ(zov::Render::Instance()->Init(), zov::ZOV_OK);
        std::string game = std::string(ZOV_GAME_DIR_FROM_TESTS) + "/";
        for (char& c : game)
            if (c == '/')
                c = '\\';
        zov::FileSystem::Instance()->AddSearchPath(game, zov::FileSystem::kHighPriority);
        zov::FileSystem::Instance()->AddSearchPath(game + "fx\\dx8\\", zov::FileSystem::kLowPriority);
    }
    void TearDown() override
    {
        zov::Caches::Instance()->ClearAll();
        test::CloseApplication(app);
    }

    zov::Application app;
};

TEST_P(GeneratedFonts, EveryCharacterOfTheCharmapHasAGlyphInsideTheImage)
{
    boost::shared_ptr<zov::Font> font = zov::g_fontCache.Get(GetParam());
    ASSERT_TRUE(font) << GetParam() << " did not load; is the game folder laid out?";
    ASSERT_TRUE(font->GetShader());
    // A character may be listed twice (a gutter cell before its glyph).
    std::set<wchar_t> characters(font->GetCharmap().begin(), font->GetCharmap().end());
    characters.erase(L'\n');
    EXPECT_GT(characters.size(), 250u);
    EXPECT_EQ(font->GetGlyphs().size(), characters.size());
    const int width = static_cast<int>(font->GetTextureWidth());
    const int height = static_cast<int>(font->GetTextureHeight());
    const int line = static_cast<int>(font->GetLineHeight());
    for (const auto& g : font->GetGlyphs()) {
        const zov::Font::GlyphRect& r = g.second;
        EXPECT_TRUE(r.left >= 0 && r.left < r.right && r.right <= width && r.top >= 1 && r.bottom <= height &&
                    r.bottom - r.top == line && (r.top - 1) % line == 0)
            << "glyph U+" << std::hex << static_cast<unsigned>(g.first) << " (" << r.left << ", " << r.top << ", "
            << r.right << ", " << r.bottom << ")";
    }
    // Letters have width, and the space is narrower than an M.
    ASSERT_NE(font->FindGlyph(L'M'), nullptr);
    ASSERT_NE(font->FindGlyph(L' '), nullptr);
    ASSERT_NE(font->FindGlyph(L'\u0416'), nullptr); // Cyrillic Zhe
    // The script quotes these two in the charmap.
    ASSERT_NE(font->FindGlyph(L'"'), nullptr);
    ASSERT_NE(font->FindGlyph(L'\\'), nullptr);
    const zov::Font::GlyphRect* m = font->FindGlyph(L'M');
    const zov::Font::GlyphRect* space = font->FindGlyph(L' ');
    EXPECT_LT(space->right - space->left, m->right - m->left);

    float right = 0, bottom = 0;
    ASSERT_EQ(font->FormatString(L"Lanternfall\nline two", 20, zov::Font::ExtentSink(right, bottom), -1.0f),
              zov::ZOV_OK);
    EXPECT_GT(right, 4.0f * line);
    EXPECT_FLOAT_EQ(bottom, 2.0f * line);
}

std::string FontName(const ::testing::TestParamInfo<const char*>& info)
{
    std::string name = info.param;
    return name.substr(5, name.size() - 10);
}

INSTANTIATE_TEST_SUITE_P(Fonts, GeneratedFonts,
                         ::testing::Values("font\\system.font", "font\\title53.font", "font\\title64.font"),
                         FontName);

// The fonts drawn scaled through a bilinear filter, which reads one texel
// past a glyph's rectangle at its edges: that texel must be empty all round.
class FilteredFonts : public GeneratedFonts {};

TEST_P(FilteredFonts, EveryGlyphHasAnEmptyTexelAllRound)
{
    boost::shared_ptr<zov::Font> font = zov::g_fontCache.Get(GetParam());
    ASSERT_TRUE(font) << GetParam() << " did not load; is the game folder laid out?";
    zov::Texture* texture = dynamic_cast<zov::Texture*>(font->GetShader()->GetTexture("FontTex").get());
    ASSERT_NE(texture, nullptr);
    const int width = static_cast<int>(texture->GetWidth()), height = static_cast<int>(texture->GetHeight());
    std::vector<uint32_t> image(static_cast<size_t>(width) * height);
    ASSERT_EQ(texture->ReadLevel(0, image.data(), image.size() * sizeof(image[0])), 0);

    // The ring's texels that are ink, or outside the image (no room to be empty).
    int inked = 0;
    std::ostringstream report;
    for (const auto& g : font->GetGlyphs()) {
        const zov::Font::GlyphRect& r = g.second;
        int bad = 0;
        for (int y = r.top - 1; y <= r.bottom; ++y)
            for (int x = r.left - 1; x <= r.right; ++x) {
                const bool ring = x == r.left - 1 || x == r.right || y == r.top - 1 || y == r.bottom;
                const bool inside = x >= 0 && x < width && y >= 0 && y < height;
                bad += ring && (!inside || (image[static_cast<size_t>(y) * width + x] >> 24) != 0);
            }
        if (bad && ++inked <= 10)
            report << "U+" << std::hex << static_cast<unsigned>(g.first) << std::dec << " (" << r.left << ", "
                   << r.top << ", " << r.right << ", " << r.bottom << "): " << bad << " texels\n";
    }
    EXPECT_EQ(inked, 0) << "glyphs whose ring of neighbouring texels is not empty:\n" << report.str();
}

INSTANTIATE_TEST_SUITE_P(Fonts, FilteredFonts, ::testing::Values("font\\title53.font", "font\\title64.font"),
                         FontName);

} // namespace
