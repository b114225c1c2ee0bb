// The main menu drawn on the OpenGL device with the shipped interface and
// pictures (its 640 x 480 units stretched over a square screen): the intro
// halfway out of its zoom, idle, the high-score room, the background view
// open and a credits entry fully shown, compared with the committed pictures
// menu_intro.png, menu_idle.png, menu_highscores.png,
// menu_background_view.png and menu_credits.png.
// ZOV_UPDATE_REFERENCE=1 writes them anew.
#include "game/field/FieldPictureGLTest.h"
#include "game/process/ProcessTestSupport.h"

#include "support/FileTestUtil.h"
#include "support/QueuedSprites.h"

#include "game/base/GameConsole.h"
#include "game/field/LocationConfig.h"
#include "game/player/Highscores.h"
#include "game/screens/MainMenu.h"

#include "engine/core/BooksManager.h"
#include "engine/core/MessagesBook.h"
#include "engine/media/DrawTools.h"
#include "engine/media/Font.h"
#include "engine/media/ParticleSystem.h"
#include "engine/media/Viewport.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIRepository.h"

#include <boost/make_shared.hpp>
#include <boost/pointer_cast.hpp>

#include <cwctype>
#include <memory>

namespace {

class MenuPictureGLTest : public test::FieldPictureGLTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(test::FieldPictureGLTest::SetUp());
        // The effects' settings as the game has them, whichever test ran first.
        if (!g_effects)
            RegisterGameConfigVars();
        AddShippedBook();
        ASSERT_GE(MainMenu::GetRepository().LoadFile("resources\\main_menu.interface"), 0);
        test::ProfileGuard::Profile().SetPlayerName(L"Ada");
        menu.reset(new MainMenu);
        ASSERT_EQ(menu->Init(), 0);
    }
    void TearDown() override
    {
        menu.reset();
        MainMenu::GetRepository().Clear();
        g_locationConfigCache.Clear();
        zov::Viewport::Instance()->SetSize(mSavedWidth, mSavedHeight);
        test::FieldPictureGLTest::TearDown();
    }

    boost::shared_ptr<zov::UILabel> Label(const char* name)
    {
        return boost::dynamic_pointer_cast<zov::UILabel>(MainMenu::GetRepository().GetControl(name));
    }
    // The shipped texts, once per process (books are only appended; a test
    // book added before may answer a key first, so the welcome line is set
    // here too).
    static void AddShippedBook()
    {
        static bool added = false;
        if (added)
            return;
        added = true;
        zov::MessagesBook book;
        ASSERT_GE(book.LoadFile("scripts\\messages.book"), 0);
        zov::BooksManager::Instance()->AddBook(book);
    }
    void SetWelcome()
    {
        Label("mm_welcome_label")->SetText(L"Welcome, Ada!");
        // Placed beside the line as the menu places it.
        const auto change = Label("mm_player_change_label");
        const auto welcome = Label("mm_welcome_label");
        change->SetX(welcome->GetX() + welcome->GetWidth() + change->GetWidth() + 10.0f);
    }
    // In the application's order: the screen, the effects under the
    // interface, the interface, the effects over it, the screen's last layer.
    std::vector<uint8_t> DrawMenu()
    {
        return Draw([&]() {
            menu->Render();
            EffectsManager::Instance()->Render(false);
            menu->RenderInterface();
            EffectsManager::Instance()->Render(true);
            menu->RenderPost();
        });
    }
    // Frames of 500 ticks, the menu and the effects stepping together.
    void Play(uint32_t total)
    {
        for (uint32_t t = 0; t < total; t += 500) {
            menu->Update(500);
            EffectsManager::Instance()->Update(500);
        }
    }

    test::ProfileGuard profile{EGMT_ARCADE};
    std::unique_ptr<MainMenu> menu;
    unsigned mSavedWidth = zov::Viewport::Instance()->GetWidth();
    unsigned mSavedHeight = zov::Viewport::Instance()->GetHeight();
};

TEST_F(MenuPictureGLTest, TheIntroAt70000ShowsTheSceneHalfwayOutOfItsZoomUnderTheLogo)
{
    // The same sparkles whether an earlier test read their files or not:
    // read here, then the seed and the menu afresh. The manager's table as
    // a cleared one: a fresh table puts the first sparkle after 1024 empty
    // slots, last in the update order, and the sparkles then draw their
    // random numbers in another order.
    EffectsManager::Instance()->Clear();
    for (const char* file : {"fx_credits_in", "fx_credits_stars_in", "fx_mm_boil_cloud", "fx_mm_dragon_fire",
                             "fx_mm_wizard_cold", "fx_mm_wizard_cold_back"})
        ASSERT_TRUE(zov::g_particleSystemCache.Get(std::string("resources\\effects\\") + file + ".ps"));
    plat::srand(28);
    menu.reset(new MainMenu);
    ASSERT_EQ(menu->Init(), 0);
    menu->Enter(EGS_MAX_STATES, 0);
    Play(70000);
    ASSERT_EQ(menu->GetSubState(), MainMenu::kIntro);
    ASSERT_EQ(menu->GetTime(), 70000u);
    test::ExpectMatchesReference(DrawMenu(), kSize, ZOV_TEST_DATA_DIR "/menu_intro.png", "menu_intro.png");
}

// Clouds, the battle and its fire and frost over the land, under the column.
TEST_F(MenuPictureGLTest, TheIdleMenuShowsItsColumnOverTheLand)
{
    menu->Enter(EGS_GAME_MAP, 0);
    Play(30000);
    ASSERT_EQ(menu->GetSubState(), MainMenu::kIdle);
    SetWelcome();
    test::ExpectMatchesReference(DrawMenu(), kSize, ZOV_TEST_DATA_DIR "/menu_idle.png", "menu_idle.png");
}

// The shipped credits' first entry, 30000 ticks into it, its sparkles fading.
TEST_F(MenuPictureGLTest, ACreditsEntryFullyShownStandsCentredInTheResultsWindow)
{
    menu->Enter(EGS_GAME_MAP, 0);
    menu->Update(20001);
    menu->ActivateCredits();
    menu->Update(40001);
    ASSERT_EQ(menu->GetSubState(), MainMenu::kCreditsRoom);
    Play(10500);
    ASSERT_EQ(menu->GetCreditsIndex(), 0);
    Play(30000);
    ASSERT_EQ(menu->GetCreditsIndex(), 0);
    test::ExpectMatchesReference(DrawMenu(), kSize, ZOV_TEST_DATA_DIR "/menu_credits.png", "menu_credits.png");
}

TEST_F(MenuPictureGLTest, TheHighScoreRoomShowsTheTableOfTheChosenMode)
{
    test::ScratchFolder folder("menu_scores");
    const auto highscores = boost::make_shared<Highscores>(folder.Name());
    highscores->AddScore(L"Ada", 1234567, EGMT_CLASSIC);
    highscores->AddScore(L"Bo", 345678, EGMT_CLASSIC);
    menu->SetHighscores(highscores);
    menu->Enter(EGS_GAME_PROCESS, 1);
    menu->ChangeHighscoresMode(EGMT_CLASSIC);
    ASSERT_EQ(menu->GetSubState(), MainMenu::kHighscoresRoom);
    test::ExpectMatchesReference(DrawMenu(), kSize, ZOV_TEST_DATA_DIR "/menu_highscores.png",
                                 "menu_highscores.png");
}

TEST_F(MenuPictureGLTest, TheBackgroundViewOpensOverTheWholeScreenWithItsFrame)
{
    test::ProfileGuard::Profile().game_modes[EGMT_ARCADE].reached_location = 4;
    menu->Enter(EGS_GAME_MAP, 0);
    menu->Update(20001);
    menu->ActivateBackgrounds();
    menu->Update(40001);
    ASSERT_EQ(menu->GetSubState(), MainMenu::kBackgroundsRoom);
    menu->SelectBackground(1);
    menu->Update(45000);
    ASSERT_EQ(menu->GetSubState(), MainMenu::kViewOpen);
    test::ExpectMatchesReference(DrawMenu(), kSize, ZOV_TEST_DATA_DIR "/menu_background_view.png",
                                 "menu_background_view.png");
}

TEST_F(MenuPictureGLTest, TheBackgroundsRoomShowsOpenAndLockedLocations)
{
    test::ProfileGuard::Profile().game_modes[EGMT_ARCADE].reached_location = 4;
    menu->Enter(EGS_GAME_MAP, 0);
    menu->Update(20001);
    menu->ActivateBackgrounds();
    menu->Update(40001);
    ASSERT_EQ(menu->GetSubState(), MainMenu::kBackgroundsRoom);
    test::ExpectMatchesReference(DrawMenu(), kSize, ZOV_TEST_DATA_DIR "/menu_backgrounds.png",
                                 "menu_backgrounds.png");
}

// Glyph centres and widths of one text, in font units, as the font lays it out.
struct GlyphBox {
    float x, y, w;
};

std::vector<GlyphBox> LayOut(const zov::Font& font, const std::wstring& text)
{
    std::vector<GlyphBox> boxes;
    (void)font.FormatString(
        text, text.size(),
        [&boxes](const float& x, const float& y, const float& w, const float&, const float&, const float&,
                 const float&, const float&) {
            boxes.push_back(GlyphBox{x, y, w});
        },
        -1.0f);
    return boxes;
}

TEST_F(MenuPictureGLTest, HighScoreRowsStartAt94WithRanksEndingClearOfTheNamesAt194AndScoresEndingAt470)
{
    test::ScratchFolder folder("menu_rows");
    const auto highscores = boost::make_shared<Highscores>(folder.Name());
    menu->SetHighscores(highscores);
    menu->Enter(EGS_GAME_PROCESS, 1);
    const boost::shared_ptr<zov::Font> font = zov::g_fontCache.Get("font\\title53.font");
    ASSERT_TRUE(font);
    const float sx = static_cast<float>(kSize) / 640.0f, sy = static_cast<float>(kSize) / 480.0f;

    zov::DrawTools& tools = render->GetDrawTools();
    render->BeginFrame();
    menu->RenderHighscores();
    std::vector<GlyphBox> quads;
    const zov::DrawTools::SpriteVertex* v = tools.GetSpriteVertices();
    const zov::DrawTools::Batch* batches = tools.GetSpriteBatches();
    for (int32_t b = 0; b < tools.GetSpriteBatchCount(); ++b)
        for (int32_t i = 0; i < batches[b].count; ++i) {
            const zov::DrawTools::SpriteVertex* q = v + batches[b].first + 4 * i;
            quads.push_back(GlyphBox{(q[0].x + q[3].x) * 0.5f, (q[0].y + q[3].y) * 0.5f, q[1].x - q[0].x});
        }
    tools.FlushTrisAndSprites();
    render->EndFrame();

    // Rank, name and score of each row, one glyph quad per laid-out glyph;
    // corners snap to whole pixels, shifted by the half-pixel offset.
    const float kPixel = 1.5f;
    size_t at = 0;
    for (int row = 0; row < Highscores::kEntries; ++row) {
        const Highscores::ScoreEntry& entry = highscores->GetTable(0)[row];
        const std::vector<GlyphBox> rank = LayOut(*font, std::to_wstring(row + 1) + L".");
        const std::vector<GlyphBox> name = LayOut(*font, entry.player_name);
        const std::vector<GlyphBox> score = LayOut(*font, std::to_wstring(entry.score));
        ASSERT_GE(quads.size(), at + rank.size() + name.size() + score.size());
        const float top = (70.0f + 24.0f * static_cast<float>(row + 1)) * sy;
        EXPECT_NEAR(quads[at].y - rank[0].y * 0.4f * sy, top, kPixel) << row;
        // The rank's last glyph (its dot) ends at 188, its ink clear of the name's first.
        const GlyphBox& dot = quads[at + rank.size() - 1];
        EXPECT_NEAR(dot.x + (rank.back().w * 0.5f) * 0.4f * sx, 188.0f * sx, kPixel) << row;
        const float rankRight = dot.x + dot.w * 0.5f;
        at += rank.size();
        EXPECT_NEAR(quads[at].x - name[0].x * 0.4f * sx, 194.0f * sx, kPixel) << row;
        EXPECT_LT(rankRight, quads[at].x - quads[at].w * 0.5f) << "rank and name touch on row " << row;
        at += name.size();
        const GlyphBox& last = quads[at + score.size() - 1];
        const GlyphBox& lastLaid = score.back();
        EXPECT_NEAR(last.x + (lastLaid.w * 0.5f) * 0.4f * sx, 470.0f * sx, kPixel) << row;
        at += score.size();
    }
    EXPECT_EQ(at, quads.size());
}

// The longest name the new-player field takes, all of it the letter the
// font lays out widest, is drawn smaller: it ends before its row's score
// begins, a short name beside it keeps the table's size.
TEST_F(MenuPictureGLTest, AHighScoreNameOfTwentyWidestLettersEndsBeforeItsScoreAndAShortOneKeepsItsSize)
{
    const boost::shared_ptr<zov::Font> font = zov::g_fontCache.Get("font\\title53.font");
    ASSERT_TRUE(font);
    wchar_t widest = L'W';
    float widestWidth = 0.0f;
    for (wchar_t c : font->GetCharmap()) {
        const std::vector<GlyphBox> one = LayOut(*font, std::wstring(1, c));
        if (std::iswalpha(static_cast<wint_t>(c)) && !one.empty() && one[0].x + one[0].w * 0.5f > widestWidth) {
            widestWidth = one[0].x + one[0].w * 0.5f;
            widest = c;
        }
    }
    test::ScratchFolder folder("menu_long_name");
    const auto highscores = boost::make_shared<Highscores>(folder.Name());
    const std::wstring longName(20, widest);
    highscores->AddScore(longName, 9999999, 0);
    menu->SetHighscores(highscores);
    menu->Enter(EGS_GAME_PROCESS, 1);
    const std::vector<GlyphBox> rank = LayOut(*font, L"1."), name = LayOut(*font, longName);
    const std::vector<GlyphBox> score = LayOut(*font, L"9999999");

    render->BeginFrame();
    menu->RenderHighscores();
    const std::vector<test::QueuedQuad> quads = test::TakeQueuedQuads();
    render->EndFrame();
    const size_t first = rank.size(), last = first + name.size() - 1, scoreFirst = last + 1;
    ASSERT_GT(quads.size(), scoreFirst + score.size() + rank.size() + 1);
    const float sx = static_cast<float>(kSize) / 640.0f;
    EXPECT_NEAR(quads[first].x - quads[first].width * 0.5f, 194.0f * sx, 2.0f + quads[first].width);
    EXPECT_LT(quads[last].x + quads[last].width * 0.5f, quads[scoreFirst].x - quads[scoreFirst].width * 0.5f)
        << "the name runs into its score";
    // The next row's name, a short one, at the table's scale.
    const std::wstring second = highscores->GetTable(0)[1].player_name;
    const std::vector<GlyphBox> secondLaid = LayOut(*font, second);
    const size_t secondFirst = scoreFirst + score.size() + LayOut(*font, L"2.").size();
    ASSERT_GT(quads.size(), secondFirst);
    EXPECT_NEAR(quads[secondFirst].width, secondLaid[0].w * 0.4f * sx, 1.5f);
}

// The fade over the whole back buffer: the last quad RenderPost queues.
TEST_F(MenuPictureGLTest, FadesDarkenLightenAndTurnBackMidwayThroughARoomLeg)
{
    const struct {
        int subState;
        uint32_t time;
        uint32_t alpha;
    } cases[] = {{MainMenu::kLeavingForMap, 10000, 127}, {MainMenu::kLeavingForMap, 30000, 255},
                 {MainMenu::kReturning, 5000, 191},      {MainMenu::kEnteringRoom, 20000, 255},
                 {MainMenu::kEnteringRoom, 30000, 127},  {MainMenu::kLeavingRoom, 45000, 0}};
    zov::DrawTools& tools = render->GetDrawTools();
    for (const auto& c : cases) {
        menu->SetSubState(c.subState, c.time);
        render->BeginFrame();
        menu->RenderPost();
        const int32_t batches = tools.GetSpriteBatchCount();
        ASSERT_GT(batches, 0);
        const zov::DrawTools::Batch& last = tools.GetSpriteBatches()[batches - 1];
        const zov::DrawTools::SpriteVertex* q = tools.GetSpriteVertices() + last.first + 4 * (last.count - 1);
        EXPECT_EQ(q[0].color >> 24, c.alpha) << c.subState << " at " << c.time;
        EXPECT_EQ(q[0].color & 0xFFFFFFu, 0u);
        EXPECT_NEAR(q[1].x - q[0].x, static_cast<float>(kSize), 1.0f);
        tools.FlushTrisAndSprites();
        render->EndFrame();
    }
    // No fade outside the transitions: the cursor alone.
    menu->SetSubState(MainMenu::kIdle, 0);
    render->BeginFrame();
    menu->RenderPost();
    const int32_t batches = tools.GetSpriteBatchCount();
    const zov::DrawTools::Batch& last = tools.GetSpriteBatches()[batches - 1];
    EXPECT_LT(tools.GetSpriteVertices()[last.first + 4 * (last.count - 1) + 1].x -
                  tools.GetSpriteVertices()[last.first + 4 * (last.count - 1)].x,
              100.0f);
    tools.FlushTrisAndSprites();
    render->EndFrame();
}

} // namespace
