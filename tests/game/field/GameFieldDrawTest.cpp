// What the field queues on the recording device: the background and its
// checkerboard, the hint arrow with its glow and shadow, the shuffle's blur
// bands; and the field's preload list.
#include "CellTestUtil.h"
#include "FieldTestUtil.h"
#include "support/QueuedSprites.h"

#include "engine/core/FileSystem.h"
#include "engine/core/Pack.h"
#include "engine/media/Shader.h"
#include "engine/ui/UIDummy.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>

namespace test {
namespace {

// One quad as queued: centre, size, angle (65536 to the turn, from its top
// edge), colour, texture rectangle and shader.
using Sprite = test::QueuedQuad;

const char* const kBackground = "textures\\locations\\test_background.shader";
const char* const kChecker = "textures\\system\\white_alpha.shader";
const char* const kArrow = "textures\\interface\\hint_arrow.shader";
const char* const kGlow = "textures\\sfx\\basic_blur_add.shader";
const char* const kBlurs[3] = {"textures\\sfx\\row_motion_blur_alpha.shader",
                               "textures\\sfx\\row_motion_blur2_alpha.shader",
                               "textures\\sfx\\row_motion_blur3_alpha.shader"};

// A 9 x 7 field framed by a control of 540 x 420 in the middle of the
// 800 x 600 screen: cells of 60 pixels from (130, 90).
class FieldDrawing : public CellDeviceTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CellDeviceTest::SetUp());
        const std::string still = "shader { effect sprite.fx map DiffuseTex white.tga }";
        for (const char* name : {kBackground, kChecker, kArrow, kGlow, kBlurs[0], kBlurs[1], kBlurs[2]}) {
            std::string path = name;
            for (char& ch : path)
                if (ch == '\\')
                    ch = '/';
            folder.Write(path, still);
        }
        // The field takes its pictures when it is made.
        field.reset(new Field);
        LocationConfig location;
        location.background_shader = kBackground;
        field->SetLocation(location);
        Frame(9);
    }
    void TearDown() override
    {
        field.reset();
        CellDeviceTest::TearDown();
    }

    // A stage of the given width in the fixed control.
    void Frame(int columns)
    {
        std::string board;
        for (int r = 0; r < 7; ++r) {
            for (int c = 0; c < columns; ++c)
                board += std::string(1, kKindLetters[(c + 3 * r) % 5]) + " ";
            board += "\n";
        }
        LoadBoard(*field, board, PlainStage(columns, 7));
        boost::shared_ptr<zov::UIObject> control(new zov::UIDummy);
        control->SetWidth(270.0f);
        control->SetHeight(210.0f);
        field->SetFrame(control);
    }

    static const zov::Shader* ShaderOf(const char* name) { return zov::g_shaderCache.Get(name).get(); }

    std::vector<Sprite> TakeSprites() { return test::TakeQueuedQuads(); }

    std::unique_ptr<Field> field;
};

TEST_F(FieldDrawing, TheBackgroundCoversTheStageAndFiveColumnsAreFiveNinthsAsWide)
{
    for (int columns : {9, 5}) {
        Frame(columns);
        (void)TakeSprites();
        field->RenderBackground();
        const std::vector<Sprite> sprites = TakeSprites();
        ASSERT_FALSE(sprites.empty());
        const Sprite& back = sprites[0];
        EXPECT_EQ(back.shader, ShaderOf(kBackground));
        EXPECT_NEAR(back.x, 400.0f, 1.0f) << columns;
        EXPECT_NEAR(back.y, 300.0f, 1.0f) << columns;
        EXPECT_NEAR(back.width, 540.0f * columns / 9, 1.0f) << columns;
        EXPECT_NEAR(back.height, 420.0f, 1.0f) << columns;
        EXPECT_EQ(back.color.value, 0xFFFFFFFFu);
        EXPECT_EQ(back.u1, 0.0f);
        EXPECT_EQ(back.v1, 0.0f);
        EXPECT_EQ(back.u2, 1.0f);
        EXPECT_EQ(back.v2, 1.0f);
        // The checkerboard: every cell whose row and column add up odd.
        ASSERT_EQ(sprites.size(), 1u + (7 * columns) / 2) << columns;
        const float left = 400.0f - 30.0f * columns;
        for (size_t i = 1; i < sprites.size(); ++i) {
            const Sprite& square = sprites[i];
            EXPECT_EQ(square.shader, ShaderOf(kChecker));
            EXPECT_EQ(square.color.value, 0x06FFFFFFu);
            EXPECT_NEAR(square.width, 60.0f, 1.0f);
            const int c = static_cast<int>(std::floor((square.x - left) / 60.0f));
            const int r = static_cast<int>(std::floor((square.y - 90.0f) / 60.0f));
            EXPECT_EQ((r + c) % 2, 1) << square.x << "," << square.y;
            EXPECT_NEAR(square.x, left + 60.0f * (c + 0.5f), 1.0f);
            EXPECT_NEAR(square.y, 90.0f + 60.0f * (r + 0.5f), 1.0f);
        }
    }
}

TEST_F(FieldDrawing, TheCheckerboardStaysInPlaceWhileARowIsDragged)
{
    field->RenderBackground();
    const std::vector<Sprite> still = TakeSprites();
    ASSERT_TRUE(field->OnMouse(200.0f, 230.0f, 0x201, 1));
    field->Update(16);
    ASSERT_TRUE(field->OnMouse(237.0f, 230.0f, 0x200, 1));
    field->Update(16);
    ASSERT_EQ(field->GetDragAxis(), EDA_ROW);
    field->RenderBackground();
    const std::vector<Sprite> dragged = TakeSprites();
    ASSERT_EQ(dragged.size(), still.size());
    for (size_t i = 0; i < still.size(); ++i) {
        EXPECT_EQ(dragged[i].x, still[i].x);
        EXPECT_EQ(dragged[i].y, still[i].y);
    }
}

struct HintCase {
    const char* name;
    EDragAxis axis;
    int offset;
    uint32_t time;
    float x, y; // the arrow's centre
    int angle;
    int alpha; // of the arrow; the shadow has half, the glow a quarter
};

std::ostream& operator<<(std::ostream& out, const HintCase& c)
{
    return out << c.name;
}

class HintArrow : public FieldDrawing, public ::testing::WithParamInterface<HintCase> {};

// The arrow stands inside the edge the line is pushed from and swings with
// the pulse p: 50 + 50 p units in; it fades in over 0.3 s and out over 0.75 s.
TEST_P(HintArrow, StandsAtTheEdgeTheLineIsPushedFromAndFades)
{
    const HintCase& c = GetParam();
    field->SetHintMove(c.axis, c.axis == EDA_ROW ? 3 : 2, c.offset);
    field->ShowHint();
    field->Update(c.time);
    ASSERT_EQ(field->GetHintTime(), c.time);
    (void)TakeSprites();
    field->RenderHint();
    const std::vector<Sprite> sprites = TakeSprites();
    ASSERT_EQ(sprites.size(), 3u);
    const Sprite& glow = sprites[0];
    const Sprite& shadow = sprites[1];
    const Sprite& arrow = sprites[2];
    EXPECT_EQ(glow.shader, ShaderOf(kGlow));
    EXPECT_EQ(shadow.shader, ShaderOf(kArrow));
    EXPECT_EQ(arrow.shader, ShaderOf(kArrow));
    // Rotated corners land on whole pixels: the centre moves by up to one and a half.
    EXPECT_NEAR(arrow.x, c.x, 1.5f);
    EXPECT_NEAR(arrow.y, c.y, 1.5f);
    EXPECT_NEAR(glow.x, c.x, 1.5f);
    EXPECT_NEAR(glow.y, c.y, 1.5f);
    EXPECT_NEAR(shadow.x, c.x - 2.0f, 1.5f);
    EXPECT_NEAR(shadow.y, c.y + 2.0f, 1.5f);
    EXPECT_NEAR(arrow.width, 75.0f, 1.5f);
    EXPECT_NEAR(glow.width, 450.0f, 1.5f);
    for (const Sprite* s : {&glow, &shadow, &arrow}) {
        const int turn = (s->angle - c.angle + 32768 * 3) % 65536 - 32768;
        EXPECT_LT(std::abs(turn), 300) << s->angle;
    }
    EXPECT_EQ(arrow.color.value, (static_cast<uint32_t>(c.alpha) << 24) | 0xFFFFFFu);
    EXPECT_EQ(shadow.color.value, static_cast<uint32_t>(c.alpha >> 1) << 24);
    EXPECT_EQ(glow.color.value, (static_cast<uint32_t>(c.alpha >> 2) << 24) | 0xFFFFFFu);
}

// Row 3 lies at y 300, column 2 at x 280; pulse 0.5907 at 1350 ticks, 0.75
// at 3000, 0.5044 at 28800.
const HintCase kHintCases[] = {
    {"RowPushedRightFadingIn", EDA_ROW, 1, 1350, 209.53f, 300.0f, 16383, 114},
    {"RowPushedLeftAtFullStrength", EDA_ROW, -2, 3000, 582.5f, 300.0f, -16384, 255},
    {"RowPushedRightFadingOut", EDA_ROW, 1, 28800, 205.22f, 300.0f, 16383, 40},
    {"ColumnPushedDownFadingIn", EDA_COLUMN, 1, 1350, 280.0f, 169.53f, 32767, 114},
    {"ColumnPushedUpAtFullStrength", EDA_COLUMN, -1, 3000, 280.0f, 422.5f, 0, 255},
    {"ColumnPushedUpFadingOut", EDA_COLUMN, -3, 28800, 280.0f, 434.78f, 0, 40},
};

INSTANTIATE_TEST_SUITE_P(Hints, HintArrow, ::testing::ValuesIn(kHintCases),
                         [](const ::testing::TestParamInfo<HintCase>& info) { return info.param.name; });

TEST_F(FieldDrawing, NoArrowAfterThreeSecondsOrWithoutAHint)
{
    field->SetHintMove(EDA_ROW, 3, 1);
    field->ShowHint();
    field->Update(30000);
    (void)TakeSprites();
    field->RenderHint();
    EXPECT_TRUE(TakeSprites().empty());
    field->SetHintMove(EDA_NONE, 0, 0);
    field->ShowHint();
    field->Update(3000);
    field->RenderHint();
    EXPECT_TRUE(TakeSprites().empty());
}

// At 7500 ticks from row 0, rows 0 to 5 have started (row 5 just now) and
// row 6 has not; the band scrolls by 5 - 5 cos(pi q).
TEST_F(FieldDrawing, ShuffleBandsShowOverTheRowsThatSpin)
{
    test::SavedRand rand;
    rand.Script({7});
    ASSERT_TRUE(field->Shuffle(0));
    plat::SetRandHook(std::function<int()>());
    for (int frame = 0; frame < 75; ++frame)
        field->Update(100);
    ASSERT_EQ(field->GetShuffleTime(), 7500u);
    (void)TakeSprites();
    field->RenderShuffle();
    const std::vector<Sprite> bands = TakeSprites();
    const int alphas[6] = {255, 244, 183, 122, 61, 0};
    const float scrolls[6] = {5.0f, 3.4547f, 2.0610f, 0.9548f, 0.2446f, 0.0f};
    ASSERT_EQ(bands.size(), 6u);
    for (int r = 0; r < 6; ++r) {
        const Sprite& band = bands[r];
        EXPECT_EQ(band.shader, ShaderOf(kBlurs[(7 + r) % 3])) << r;
        EXPECT_EQ(band.color.value, (static_cast<uint32_t>(alphas[r]) << 24) | 0xFFFFFFu) << r;
        EXPECT_NEAR(band.x, 400.0f, 1.0f);
        EXPECT_NEAR(band.y, 90.0f + 60.0f * (r + 0.5f), 1.0f);
        EXPECT_NEAR(band.width, 540.0f, 1.0f);
        EXPECT_NEAR(band.height, 60.0f, 1.0f);
        EXPECT_NEAR(band.u1, -scrolls[r], 0.002f) << r;
        EXPECT_NEAR(band.u2, 1.0f - scrolls[r], 0.002f) << r;
        EXPECT_EQ(band.v1, 0.0f);
        EXPECT_EQ(band.v2, 1.0f);
    }
}

// Bursts, eggs and overlays each over the whole field, then the links,
// then the runes.
TEST_F(FieldDrawing, CellsDrawEggsBeforeAnyOverlay)
{
    field->GetCell(0, 0)->SetHighlight(true);
    field->GetCell(0, 0)->Update(3000);
    (void)TakeSprites();
    field->RenderCells();
    const std::vector<Sprite> sprites = TakeSprites();
    // 63 eggs, then the one highlight glow, which is three cells wide.
    ASSERT_EQ(sprites.size(), 64u);
    EXPECT_NEAR(sprites.back().width, 180.0f, 1.0f);
    EXPECT_NEAR(sprites[0].x, 160.0f, 0.5f);
    EXPECT_NEAR(sprites[62].x, 640.0f, 0.5f);
}

class FieldPreload : public EffectsClearingTest {
protected:
    // The names the tasks ask for, with no content to find.
    static std::vector<std::string> Asked(const PrecacheTaskList& tasks)
    {
        LogCapture log;
        for (const PrecacheTask& task : tasks)
            task();
        std::vector<std::string> asked;
        const std::string prefix = "Can't load resource: ";
        for (const auto& line : log.Lines())
            if (line.second.compare(0, prefix.size(), prefix) == 0)
                asked.push_back(line.second.substr(prefix.size()));
        return asked;
    }
};

TEST_F(FieldPreload, QueuesItsPicturesParticlesAndSoundsThenTheCells)
{
    PrecacheTaskList tasks;
    Field::Preload(tasks);
    const std::vector<std::string> asked = Asked(tasks);
    const std::string fx = "resources\\effects\\", sounds = "sounds\\";
    std::vector<std::string> expected = {
        "textures\\system\\white_alpha.shader", "textures\\interface\\hint_arrow.shader",
        "textures\\sfx\\basic_blur_add.shader", kBlurs[0], kBlurs[1], kBlurs[2],
        fx + "fx_recolor_egg.ps", fx + "fx_recolor_trail.ps", fx + "fx_power_egg.ps", fx + "fx_stone_destroy.ps",
        fx + "fx_stone_cell_destroy.ps", fx + "fx_glorus_power_destroy.ps", fx + "fx_glorus_cell_destroy.ps",
        fx + "fx_erase_color.ps", fx + "fx_bad_bonus_trail_boom.ps", fx + "fx_good_bonus_trail_boom.ps",
        fx + "fx_power_bonus_trail_boom.ps", sounds + "egg_pop3.sample", sounds + "egg_pop6.sample",
        sounds + "egg_popN.sample", sounds + "egg_block_lock_start.sample", sounds + "egg_block_lock_loop.sample",
        sounds + "egg_block_lock_end.sample", sounds + "egg_block_link_start.sample",
        sounds + "egg_block_link_loop.sample", sounds + "egg_block_link_end.sample", sounds + "egg_power.sample",
        sounds + "egg_recolor.sample", sounds + "hint_show.sample"};
    const size_t own = expected.size();
    PrecacheTaskList cellTasks;
    GameFieldCell::Preload(cellTasks);
    for (const std::string& name : Asked(cellTasks))
        expected.push_back(name);
    // The caches ask for names in lower case.
    for (size_t i = 0; i < own; ++i)
        std::transform(expected[i].begin(), expected[i].end(), expected[i].begin(),
                       [](char ch) { return static_cast<char>(std::tolower(static_cast<unsigned char>(ch))); });
    EXPECT_EQ(tasks.size(), own + cellTasks.size());
    EXPECT_EQ(asked, expected);
}

// Every name the list asks for lies in the built game folder or its pack.
TEST_F(FieldPreload, EveryNameResolvesInTheBuiltGame)
{
    PrecacheTaskList tasks;
    Field::Preload(tasks);
    const std::vector<std::string> asked = Asked(tasks);
    ASSERT_EQ(asked.size(), tasks.size());
    const std::string game = ZOV_GAME_DIR_FROM_TESTS;
    std::string folder = game + "\\";
    std::replace(folder.begin(), folder.end(), '/', '\\');
    zov::FileSystem files;
    files.AddSearchPath(folder, zov::FileSystem::kLowPriority);
    boost::shared_ptr<zov::Pack> pack(new zov::Pack);
    ASSERT_EQ(pack->LoadFile(game + "/resources.pack"), zov::ZOV_OK);
    files.AddPack(pack);
    for (const std::string& name : asked)
        EXPECT_EQ(files.FindFile(name), zov::ZOV_OK) << name;
}

} // namespace
} // namespace test
