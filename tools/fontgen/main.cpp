// fontgen: renders the game's bitmap fonts and its white texture into the
// game folder.
//   fontgen FONTDIR GAMEDIR
// FONTDIR holds the TrueType files (DejaVuSans.ttf, DejaVuSans-Bold.ttf).
// Writes, under GAMEDIR:
//   font\NAME.png, font\NAME.font, font\NAME.shader for each font below;
//   textures\system\white.png and textures\system\white.shader.
//
// Glyph image layout (what zov::Font scans when it loads): rows of glyph
// cells, each row "height" pixels tall. The first pixel line of a row is
// its marker line: a separator pixel stands above the left column of every
// cell and one more after the row's last cell. The separator's RGB occurs
// nowhere else on a marker line; its alpha is 0, so it never shows. A
// glyph's rectangle starts one line below its marker and is "height" lines
// tall, so its last line is the next row's marker line: the renderer keeps
// ink off that line. Ink is white with the coverage as alpha; empty pixels
// are white with alpha 0, so filtering draws no dark fringe.
//
// Fonts drawn scaled and filtered get an empty gutter around every glyph, so
// that a sample at a glyph's edge never reads a neighbour's ink: a gutter
// cell of its own before each glyph cell (the charmap lists the character
// twice, and the scan keeps the later rectangle, the glyph's) and an empty
// first line in each cell, below the row above. Glyph rectangles stay
// exactly the glyph cells.
#include <ft2build.h>
#include FT_FREETYPE_H

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Filtered fonts are drawn scaled with bilinear filtering and no mip levels
// (the 2d_font_filtered effects): a sample at a quad's edge reads at most one
// texel past the glyph's rectangle, at any scale. Columns are cheap, so the
// gutter has one to spare; a line costs glyph height, and the marker line
// already keeps the line above each cell empty, so one more line at the top
// of each cell is enough.
const int kGutterColumns = 2;
const int kGutterLines = 1;

// The separator colour as stored in the image (R, G, B, A).
const uint8_t kSeparator[4] = {254, 254, 254, 0};
const uint8_t kEmpty[4] = {255, 255, 255, 0};

struct FontSpec {
    const char* name;    // file names font\NAME.*
    const char* ttf;     // file in FONTDIR
    unsigned lineHeight; // the font script's height: line and glyph height in pixels
    int imageWidth;      // width of the glyph image
    const char* effect;  // effect that draws the glyphs (reads FontTex)
    bool filtered;       // drawn scaled and filtered: glyphs get a gutter
};

const FontSpec kFonts[] = {
    // The console, statistics and debug overlays: drawn 1:1, point-sampled.
    {"system", "DejaVuSans.ttf", 16, 256, "2d_font", false},
    // Titles, captions and score labels: drawn scaled, filtered.
    {"title53", "DejaVuSans-Bold.ttf", 53, 1024, "2d_font_filtered", true},
    {"title64", "DejaVuSans-Bold.ttf", 64, 1024, "2d_font_filtered", true},
};

// Every character the game's texts may use: ASCII, Latin-1, Russian and a
// little typography. Characters the face lacks are left out.
std::vector<uint32_t> Charset()
{
    std::vector<uint32_t> chars;
    for (uint32_t c = 0x20; c <= 0x7E; ++c)
        chars.push_back(c);
    for (uint32_t c = 0xA1; c <= 0xFF; ++c)
        if (c != 0xAD)
            chars.push_back(c);
    chars.push_back(0x401);
    for (uint32_t c = 0x410; c <= 0x44F; ++c)
        chars.push_back(c);
    chars.push_back(0x451);
    const uint32_t extra[] = {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D,
                              0x201E, 0x2022, 0x2026, 0x20AC, 0x2116, 0x2122};
    chars.insert(chars.end(), std::begin(extra), std::end(extra));
    return chars;
}

void AppendUtf8(std::string& out, uint32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

struct Glyph {
    uint32_t code;
    int left;    // bitmap offset from the pen
    int top;     // bitmap rows above the baseline
    int advance; // pixels
    int width, rows;
    std::vector<uint8_t> coverage; // width x rows
};

struct Image {
    int width, height;
    std::vector<uint8_t> rgba;

    Image(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4)
    {
        for (size_t i = 0; i < rgba.size(); i += 4)
            std::copy(kEmpty, kEmpty + 4, &rgba[i]);
    }
    uint8_t* At(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

bool Fail(const std::string& message)
{
    std::fprintf(stderr, "fontgen: %s\n", message.c_str());
    return false;
}

bool RenderGlyphs(FT_Face face, unsigned pixelSize, const std::vector<uint32_t>& chars, std::vector<Glyph>& glyphs)
{
    glyphs.clear();
    if (FT_Set_Pixel_Sizes(face, 0, pixelSize))
        return Fail("cannot set the pixel size");
    for (uint32_t c : chars) {
        if (c != ' ' && FT_Get_Char_Index(face, c) == 0)
            continue;
        if (FT_Load_Char(face, c, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL))
            continue;
        FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        if (bm.pixel_mode != FT_PIXEL_MODE_GRAY && bm.rows > 0)
            return Fail("unexpected bitmap mode");
        Glyph g;
        g.code = c;
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        g.width = static_cast<int>(bm.width);
        g.rows = static_cast<int>(bm.rows);
        g.coverage.resize(static_cast<size_t>(g.width) * g.rows);
        for (int y = 0; y < g.rows; ++y)
            for (int x = 0; x < g.width; ++x)
                g.coverage[static_cast<size_t>(y) * g.width + x] = bm.buffer[y * bm.pitch + x];
        glyphs.push_back(std::move(g));
    }
    return true;
}

// Rows above and below the baseline that the inked glyphs need.
void Extent(const std::vector<Glyph>& glyphs, int& above, int& below)
{
    above = 0;
    below = 0;
    for (const Glyph& g : glyphs) {
        if (g.rows == 0)
            continue;
        above = std::max(above, g.top);
        below = std::max(below, g.rows - g.top);
    }
}

bool WriteText(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.close();
    if (!out)
        return Fail("cannot write " + path.string());
    return true;
}

// A quoted token of the engine's script syntax.
std::string Quote(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

bool MakeFont(FT_Library library, const std::string& fontDir, const std::filesystem::path& gameDir,
              const FontSpec& spec)
{
    std::string ttf = fontDir + "/" + spec.ttf;
    FT_Face face;
    if (FT_New_Face(library, ttf.c_str(), 0, &face))
        return Fail("cannot open " + ttf);

    // The largest size whose ink fits a cell: one marker line, the gutter
    // line, the ink, and the last line left free for the next row's markers.
    const int height = static_cast<int>(spec.lineHeight);
    const int gutterColumns = spec.filtered ? kGutterColumns : 0;
    const int gutterLines = spec.filtered ? kGutterLines : 0;
    std::vector<uint32_t> chars = Charset();
    std::vector<Glyph> glyphs;
    int above = 0, below = 0;
    unsigned pixelSize = spec.lineHeight;
    for (; pixelSize > 4; --pixelSize) {
        if (!RenderGlyphs(face, pixelSize, chars, glyphs)) {
            FT_Done_Face(face);
            return false;
        }
        Extent(glyphs, above, below);
        if (above + below <= height - 1 - gutterLines)
            break;
    }
    FT_Done_Face(face);
    if (glyphs.empty())
        return Fail(std::string("no glyphs in ") + spec.ttf);

    // Cells: a glyph whose ink starts left of its pen moves right by that
    // much. A row ends in its closing separator, and in a gutter as wide as
    // the others when there is one.
    struct Cell {
        int x, row, width, penX;
    };
    std::vector<Cell> cells;
    const int rowEnd = std::max(1, gutterColumns);
    int x = 0, row = 0;
    for (const Glyph& g : glyphs) {
        int penX = std::max(0, -g.left);
        int width = std::max({1, penX + g.advance, penX + g.left + g.width});
        if (gutterColumns + width + rowEnd > spec.imageWidth)
            return Fail("glyph wider than the image");
        if (x + gutterColumns + width + rowEnd > spec.imageWidth) {
            x = 0;
            ++row;
        }
        cells.push_back({x + gutterColumns, row, width, penX});
        x += gutterColumns + width;
    }
    const int rows = row + 1;
    // The last row's rectangles end one line above the image's end, which
    // stays empty below them as every other row's gutter line does.
    Image image(spec.imageWidth, rows * height + 1 + gutterLines);

    std::string charmap;
    const int baseline = 1 + gutterLines + above;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const Glyph& g = glyphs[i];
        const Cell& c = cells[i];
        if (i > 0 && c.row != cells[i - 1].row)
            charmap += '\n';
        const int top = c.row * height;
        if (gutterColumns > 0) {
            // The gutter cell takes the glyph's character first; the glyph's
            // own cell, listed next, replaces it.
            AppendUtf8(charmap, g.code);
            std::copy(kSeparator, kSeparator + 4, image.At(c.x - gutterColumns, top));
        }
        AppendUtf8(charmap, g.code);
        std::copy(kSeparator, kSeparator + 4, image.At(c.x, top));
        bool lastOfRow = i + 1 == glyphs.size() || cells[i + 1].row != c.row;
        if (lastOfRow)
            std::copy(kSeparator, kSeparator + 4, image.At(c.x + c.width, top));
        for (int y = 0; y < g.rows; ++y) {
            int py = top + baseline - g.top + y;
            for (int gx = 0; gx < g.width; ++gx) {
                int px = c.x + c.penX + g.left + gx;
                uint8_t a = g.coverage[static_cast<size_t>(y) * g.width + gx];
                if (a == 0)
                    continue;
                uint8_t* p = image.At(px, py);
                p[0] = p[1] = p[2] = 255;
                p[3] = a;
            }
        }
    }

    std::filesystem::path dir = gameDir / "font";
    std::string name = spec.name;
    std::string pngPath = (dir / (name + ".png")).string();
    if (!stbi_write_png(pngPath.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4))
        return Fail("cannot write " + pngPath);

    std::string shader = "// Generated by fontgen: draws the glyph image of font\\" + name +
                         ".font.\n"
                         "shader\n{\n"
                         "    effect " +
                         spec.effect +
                         "\n"
                         "    map FontTex font\\" +
                         name +
                         ".png\n"
                         "}\n";
    if (!WriteText(dir / (name + ".shader"), shader))
        return false;

    std::string script =
        "// Generated by fontgen from " + std::string(spec.ttf) + " at " + std::to_string(pixelSize) +
        " pixels.\n" +
        (gutterColumns > 0 ? "// Each character is listed twice: first for the empty gutter before its\n"
                             "// glyph, then for the glyph, whose rectangle is the one kept.\n"
                           : "") +
        "font\n{\n"
        "    height " +
        std::to_string(height) +
        "\n"
        "    shader font\\" +
        name +
        ".shader\n"
        "    charmap " +
        Quote(charmap) +
        "\n"
        "}\n";
    return WriteText(dir / (name + ".font"), script);
}

bool MakeWhite(const std::filesystem::path& gameDir)
{
    std::filesystem::path dir = gameDir / "textures" / "system";
    const int size = 8;
    std::vector<uint8_t> white(size * size * 4, 255);
    std::string pngPath = (dir / "white.png").string();
    if (!stbi_write_png(pngPath.c_str(), size, size, 4, white.data(), size * 4))
        return Fail("cannot write " + pngPath);
    return WriteText(dir / "white.shader", "// Generated by fontgen: plain colour quads.\n"
                                           "shader\n{\n"
                                           "    effect 2d_alpha_sprite\n"
                                           "    map DiffuseTex textures\\system\\white.png\n"
                                           "}\n");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: fontgen FONTDIR GAMEDIR\n");
        return 2;
    }
    std::string fontDir = argv[1];
    std::filesystem::path gameDir = argv[2];
    std::error_code error;
    std::filesystem::create_directories(gameDir / "font", error);
    std::filesystem::create_directories(gameDir / "textures" / "system", error);

    FT_Library library;
    if (FT_Init_FreeType(&library)) {
        std::fprintf(stderr, "fontgen: cannot start FreeType\n");
        return 1;
    }
    bool ok = true;
    for (const FontSpec& spec : kFonts)
        ok = ok && MakeFont(library, fontDir, gameDir, spec);
    ok = ok && MakeWhite(gameDir);
    FT_Done_FreeType(library);
    return ok ? 0 : 1;
}
