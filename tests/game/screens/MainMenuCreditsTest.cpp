// The credits roll on the recording device: when each entry shows, its
// fades, entries never shown, the empty roll, the sparkles over each line,
// and the lines centred on the panel.
#include "game/screens/MenuDrawingFixture.h"

#include "game/screens/MenuDrawing.h"

#include "engine/core/Vec3.h"
#include "engine/media/Font.h"

#include <algorithm>

namespace {

using test::QueuedQuad;

const char* const kCredits = "credits\n"
                             "{\n"
                             " entry { caption \"Wide Caption\" person \"Ann Arbor\" person \"Bo\" time 60000 }\n"
                             " entry { caption \"Short\" person \"Never seen\" time 10000 }\n"
                             " entry { time 30000 }\n"
                             "}\n";

class MenuCreditsRoll : public test::MenuDrawingTest {
protected:
    void MakeWith(const std::string& credits)
    {
        folder.Write("config/credits.config", credits);
        Make();
        font = zov::g_fontCache.Get("font\\title53.font");
        ASSERT_TRUE(font);
    }
    // Straight into the credits room with the roll at its start.
    void OpenRoom()
    {
        menu->SetSubState(MainMenu::kCreditsRoom, 0);
        ASSERT_EQ(menu->GetCreditsIndex(), -1);
        ASSERT_EQ(menu->GetCreditsTime(), 0u);
    }
    // The glyphs of the credits text as drawn now.
    std::vector<QueuedQuad> Glyphs()
    {
        (void)test::TakeQueuedQuads();
        menu->RenderCreditsText();
        return test::TakeQueuedQuads();
    }
    // One alpha for every glyph; -1 when none is drawn.
    int Alpha()
    {
        const std::vector<QueuedQuad> glyphs = Glyphs();
        if (glyphs.empty())
            return -1;
        const uint32_t alpha = glyphs[0].color.value >> 24;
        for (const QueuedQuad& g : glyphs)
            EXPECT_EQ(g.color.value >> 24, alpha);
        return static_cast<int>(alpha);
    }

    boost::shared_ptr<zov::Font> font;
};

// Through the room's door: the roll restarts on the way in and its first
// entry fades in from 20000 ticks after the room opens.
TEST_F(MenuCreditsRoll, TheFirstEntryStartsToShow20000AfterTheRollStarts)
{
    ASSERT_NO_FATAL_FAILURE(MakeWith(kCredits));
    menu->Enter(EGS_GAME_MAP, 0);
    menu->Update(20001);
    menu->ActivateCredits();
    menu->Update(40001);
    ASSERT_EQ(menu->GetSubState(), MainMenu::kCreditsRoom);
    const auto glyphsOfTheRoom = [this]() {
        (void)test::TakeQueuedQuads();
        menu->RenderInterface();
        std::vector<QueuedQuad> glyphs;
        for (const QueuedQuad& q : test::TakeQueuedQuads())
            if (q.shader == font->GetShader().get())
                glyphs.push_back(q);
        return glyphs;
    };
    menu->Update(10000);
    EXPECT_EQ(menu->GetCreditsIndex(), -1);
    menu->Update(1);
    EXPECT_EQ(menu->GetCreditsIndex(), 0);
    menu->Update(10000);
    EXPECT_TRUE(glyphsOfTheRoom().empty());
    menu->Update(40);
    const std::vector<QueuedQuad> glyphs = glyphsOfTheRoom();
    ASSERT_FALSE(glyphs.empty());
    EXPECT_EQ(glyphs[0].color.value, 0x01FFFFFFu);
}

struct EntryAlphaCase {
    uint32_t time; // in the entry
    int alpha;
};

class MenuCreditsEntryAlpha : public MenuCreditsRoll, public ::testing::WithParamInterface<EntryAlphaCase> {};

TEST_P(MenuCreditsEntryAlpha, FadesInFrom10000AndOutOverItsLast10000)
{
    ASSERT_NO_FATAL_FAILURE(MakeWith(kCredits));
    OpenRoom();
    menu->Update(10001);
    ASSERT_EQ(menu->GetCreditsIndex(), 0);
    if (GetParam().time > 0)
        menu->Update(GetParam().time);
    ASSERT_EQ(menu->GetCreditsIndex(), 0);
    EXPECT_EQ(Alpha(), GetParam().alpha);
}

INSTANTIATE_TEST_SUITE_P(Times, MenuCreditsEntryAlpha,
                         ::testing::Values(EntryAlphaCase{0, -1}, EntryAlphaCase{9999, -1},
                                           EntryAlphaCase{10000, -1}, EntryAlphaCase{15000, 127},
                                           EntryAlphaCase{20000, 255}, EntryAlphaCase{50000, 255},
                                           EntryAlphaCase{55000, 127}, EntryAlphaCase{60000, -1}));

// The second entry lasts 10000 ticks: it is replaced before it could fade
// in. The third has no lines and draws nothing.
TEST_F(MenuCreditsRoll, AnEntryOf10000OrLessAndOneWithoutLinesAreNeverDrawn)
{
    ASSERT_NO_FATAL_FAILURE(MakeWith(kCredits));
    OpenRoom();
    menu->Update(10001);
    menu->Update(60001);
    ASSERT_EQ(menu->GetCreditsIndex(), 1);
    test::ScreenEffectRecorder effects({"fx_particle_system"});
    for (int frame = 0; frame < 101; ++frame) {
        EXPECT_EQ(Alpha(), -1) << frame;
        menu->Update(100);
    }
    ASSERT_EQ(menu->GetCreditsIndex(), 2);
    for (int frame = 0; frame < 300; ++frame) {
        EXPECT_EQ(Alpha(), -1) << frame;
        menu->Update(100);
    }
    EXPECT_TRUE(effects.made.empty());
    // After the last entry the roll waits 10000 and starts again.
    menu->Update(1);
    EXPECT_EQ(menu->GetCreditsIndex(), -1);
    menu->Update(10000);
    EXPECT_EQ(menu->GetCreditsIndex(), -1);
    menu->Update(1);
    EXPECT_EQ(menu->GetCreditsIndex(), 0);
}

TEST_F(MenuCreditsRoll, AnEmptyListKeepsTheIndexAtMinusOneCheckingEvery10000)
{
    ASSERT_NO_FATAL_FAILURE(MakeWith("credits\n{\n}\n"));
    OpenRoom();
    for (int round = 0; round < 3; ++round) {
        menu->Update(10000);
        EXPECT_EQ(menu->GetCreditsTime(), 10000u) << round;
        menu->Update(1);
        EXPECT_EQ(menu->GetCreditsIndex(), -1) << round;
        EXPECT_EQ(menu->GetCreditsTime(), 0u) << round;
    }
    EXPECT_EQ(Alpha(), -1);
}

// Sparkles per line: trunc(w h 0.004) over a caption, trunc(w h 0.002) over
// a name, w x h its size in font units; each pass does the captions, then
// the names, and each sparkle lies inside its line as drawn.
TEST_F(MenuCreditsRoll, EachLineSparklesByItsAreaInTwoPasses)
{
    ASSERT_NO_FATAL_FAILURE(MakeWith(kCredits));
    OpenRoom();
    test::ScreenEffectRecorder effects({"fx_particle_system"});
    menu->Update(10001);
    ASSERT_EQ(menu->GetCreditsIndex(), 0);

    const std::vector<std::wstring> lines = {L"Wide Caption", L"Ann Arbor", L"Bo"};
    std::vector<zov::Vec2> sizes;
    for (const std::wstring& line : lines)
        sizes.push_back(menu_draw::TextSize(*font, line));
    const float H = sizes[0].y + sizes[1].y + sizes[2].y + 30.0f;
    struct Box {
        size_t count;
        float left, right, top, bottom;
    };
    // Caption: 0.6 of the line about x 320, from 160 - (H / 2) 0.6 down;
    // name i of 2: 0.4 of the line, from 160 + (H / 2 - h (1 - i)) 0.4 down.
    std::vector<Box> boxes;
    const auto add = [&](const zov::Vec2& size, float density, float scale, float top) {
        boxes.push_back(Box{static_cast<size_t>(size.x * size.y * density),
                            (320.0f - 0.5f * scale * size.x) * 2.0f, (320.0f + 0.5f * scale * size.x) * 2.0f,
                            top * 2.0f, (top + scale * size.y) * 2.0f});
    };
    add(sizes[0], 0.004f, 0.6f, 160.0f - H * 0.5f * 0.6f);
    add(sizes[1], 0.002f, 0.4f, 160.0f + (H * 0.5f - sizes[1].y) * 0.4f);
    add(sizes[2], 0.002f, 0.4f, 160.0f + H * 0.5f * 0.4f);

    size_t at = 0;
    for (const char* file : {"resources\\effects\\fx_credits_in.ps", "resources\\effects\\fx_credits_stars_in.ps"})
        for (size_t line = 0; line < boxes.size(); ++line) {
            const Box& box = boxes[line];
            ASSERT_GT(box.count, 0u) << line;
            for (size_t k = 0; k < box.count; ++k, ++at) {
                ASSERT_LT(at, effects.made.size());
                const test::ScreenRecordedEffect& sparkle = *effects.made[at];
                EXPECT_EQ(sparkle.Get<std::string>("ps_file"), file);
                EXPECT_TRUE(sparkle.Get<bool>("post_interface_render"));
                const zov::Vec3 p = sparkle.Get<zov::Vec3>("model_position");
                EXPECT_TRUE(p.x >= box.left - 0.01f && p.x <= box.right + 0.01f) << line << " x " << p.x;
                EXPECT_TRUE(p.y >= box.top - 0.01f && p.y <= box.bottom + 0.01f) << line << " y " << p.y;
                EXPECT_EQ(p.z, 0.0f);
            }
        }
    EXPECT_EQ(at, effects.made.size());
}

// One glyph quad per laid-out glyph: the caption's, then each name's. A
// line's right edge lies its scaled width right of its left edge.
TEST_F(MenuCreditsRoll, LinesAreCentredOnX320WithCaptionsAbove160AndNamesBelow)
{
    ASSERT_NO_FATAL_FAILURE(MakeWith(kCredits));
    OpenRoom();
    menu->Update(10001);
    menu->Update(30000);
    const std::vector<QueuedQuad> glyphs = Glyphs();
    const struct {
        std::wstring text;
        float scale;
        bool caption;
    } lines[] = {{L"Wide Caption", 0.6f, true}, {L"Ann Arbor", 0.4f, false}, {L"Bo", 0.4f, false}};
    size_t at = 0;
    for (const auto& line : lines) {
        size_t count = 0;
        (void)font->FormatString(
            line.text, line.text.size(),
            [&count](const float&, const float&, const float&, const float&, const float&, const float&,
                     const float&, const float&) { ++count; },
            -1.0f);
        ASSERT_GE(glyphs.size(), at + count);
        float right = -1e9f, top = 1e9f, bottom = -1e9f;
        for (size_t k = at; k < at + count; ++k) {
            right = std::max(right, glyphs[k].x + glyphs[k].width * 0.5f);
            top = std::min(top, glyphs[k].y - glyphs[k].height * 0.5f);
            bottom = std::max(bottom, glyphs[k].y + glyphs[k].height * 0.5f);
        }
        at += count;
        const float width = menu_draw::TextSize(*font, line.text).x * line.scale * 2.0f;
        EXPECT_NEAR(right - width * 0.5f, 640.0f, 1.5f);
        if (line.caption)
            EXPECT_LT(bottom, 320.0f);
        else
            EXPECT_GT(top, 320.0f);
    }
    EXPECT_EQ(at, glyphs.size());
}

} // namespace
