// The debug overlays on the recording device: green texts in the system font
// from the top-left corner, one font line apart, queued as the frame's last
// drawing.
#include "game/app/ApplicationProbe.h"
#include "game/base/GameConsole.h"

#include "support/FileTestUtil.h"
#include "support/SavedState.h"

#include "engine/core/Caches.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineVars.h"
#include "engine/core/FileSystem.h"
#include "engine/media/Render.h"
#include "engine/ui/UIRepository.h"
#include "engine/ui/UIStandardConsole.h"

#include "platform/host/Platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The game folder as the engine names folders.
std::string GameFolder()
{
    // The engine's paths use backslashes, as in "font\\system.font" below. Every slash is turned
    // into one, including the trailing one, so that appending "fx\\dx8\\" gives a well-formed
    // folder.
    std::string path = std::string(ZOV_GAME_DIR_FROM_TESTS) + "/";
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

// One overlay case. delta and total go straight into the application's timer, fps and time become
// the two draw vars, and lines holds the texts the overlays are expected to draw.
struct OverlayCase {
    std::string name;
    int32_t delta;
    int32_t total;
    bool fps;
    bool time;
    std::vector<std::wstring> lines; // from y 0 down, one font line apart
};

// Lets gtest print a failing case by its name instead of its raw bytes.
std::ostream& operator<<(std::ostream& out, const OverlayCase& c)
{
    return out << c.name;
}

class Overlays : public test::RestoringTest, public testing::WithParamInterface<OverlayCase> {
protected:
    void SetUp() override
    {
        // The game vars are registered only on the first test. Later tests find g_draw_fps already
        // set and reuse the registered vars.
        if (!g_draw_fps)
            RegisterGameConfigVars();
        plat::ResetMessageQueue();
        zov::g_logfile->SetValue(logFolder.Path("overlay.log"));
        ASSERT_PRED1(zov::Succeeded, app.Init(nullptr, "", "OverlayTest", "overlays"));
        ASSERT_EQ(zov::Render::Instance()->Init(), zov::ZOV_OK);
        zov::FileSystem* fs = zov::FileSystem::Instance();
        // The game folder comes first, so font\\system.font resolves there. fx\\dx8 is a
        // lower-priority fallback searched after it.
        fs->AddSearchPath(GameFolder(), zov::FileSystem::kHighPriority);
        fs->AddSearchPath(GameFolder() + "fx\\dx8\\", zov::FileSystem::kLowPriority);
        font = zov::g_fontCache.Get("font\\system.font");
        ASSERT_TRUE(font) << "is the game folder laid out?";
    }
    void TearDown() override
    {
        // Both references to the font, the application's and the fixture's, are dropped and the
        // caches cleared before the renderer shuts down.
        probe.SetSystemFont(boost::shared_ptr<zov::Font>());
        font.reset();
        zov::Caches::Instance()->ClearAll();
        zov::Render::Instance()->Shutdown();
        if (app.GetWindow())
            DestroyWindow(app.GetWindow());
        plat::ResetMessageQueue();
    }

    // The sprite vertices queued since the last flush, and the queue emptied.
    std::vector<zov::DrawTools::SpriteVertex> Take()
    {
        // Copies every sprite vertex queued so far and then flushes them. Each call therefore
        // returns only what was queued since the previous call.
        zov::DrawTools& draw = zov::Render::Instance()->GetDrawTools();
        std::vector<zov::DrawTools::SpriteVertex> out(draw.GetSpriteVertices(),
                                                      draw.GetSpriteVertices() + draw.GetSpriteVertexCount());
        draw.FlushTrisAndSprites();
        return out;
    }

    test::LogCapture log;
    test::ScratchFolder logFolder{"overlaylog"};
    Application app;
    ApplicationProbe probe{app};
    boost::shared_ptr<zov::Font> font;
};

TEST_P(Overlays, DrawTheirTextsInGreenFromTheTopLeftCornerOneLineApart)
{
    const OverlayCase& c = GetParam();
    // The expected texts below are placed at y = 16 × i, so the rest of the test only holds for a
    // 16-pixel line.
    ASSERT_EQ(font->GetLineHeight(), 16u);
    g_draw_fps->SetValue(c.fps ? "1" : "0");
    g_draw_time->SetValue(c.time ? "1" : "0");
    probe.SetSystemFont(font);
    // Both expectations fit a timer counted in ten-thousandths of a second. A delta of 160 gives
    // 10000 / 160 = 62.5 frames, printed as 62. A total of 37230450 is 3723.045 s, that is 1 h 2
    // min 3.045 s.
    probe.Timer().mDelta = c.delta;
    probe.Timer().mTotal = c.total;
    // Discards anything queued before the overlays, so drawn holds the overlays' vertices alone.
    Take();
    probe.RenderOverlays();
    const std::vector<zov::DrawTools::SpriteVertex> drawn = Take();

    zov::DrawTools& draw = zov::Render::Instance()->GetDrawTools();
    // The expectation is built with the same draw call the overlays are meant to use: x 0, y one
    // 16-pixel line per index, scale 1, opaque green. A byte-for-byte comparison of the two
    // batches then checks position, colour and glyph data together.
    for (size_t i = 0; i < c.lines.size(); ++i)
        draw.PushDraw2DText(*font, 0.0f, 16.0f * static_cast<float>(i), 1.0f, 1.0f, c.lines[i],
                            zov::ARGB(0xFF00FF00), boost::shared_ptr<zov::ShaderConsts>(), 0.0f, 1.0f);
    const std::vector<zov::DrawTools::SpriteVertex> expected = Take();
    // A case with no lines must draw nothing at all, not merely the same number of vertices.
    EXPECT_EQ(drawn.empty(), c.lines.empty());
    ASSERT_EQ(drawn.size(), expected.size());
    // memcmp runs only when there is something to compare.
    if (!drawn.empty()) {
        EXPECT_EQ(std::memcmp(drawn.data(), expected.data(), drawn.size() * sizeof(drawn[0])), 0);
    }
}

// In both zero-delta cases the FPS text is dropped. In the last one the time text moves up to y 0
// rather than staying on the second line.
INSTANTIATE_TEST_SUITE_P(
    Table, Overlays,
    testing::Values(OverlayCase{"FramesPerSecondOfTheDelta", 160, 0, true, false, {L"FPS: 62"}},
                    OverlayCase{"NoFramesPerSecondForAZeroDelta", 0, 0, true, false, {}},
                    OverlayCase{"TimeOfTheTotal", 160, 37230450, false, true, {L"Time: 01:02:03.045"}},
                    OverlayCase{"TimeOnTheLineUnderTheFrames", 160, 37230450, true, true,
                                {L"FPS: 62", L"Time: 01:02:03.045"}},
                    OverlayCase{"TimeAloneWhenTheDeltaIsZero", 0, 37230450, true, true, {L"Time: 01:02:03.045"}}),
    [](const testing::TestParamInfo<OverlayCase>& info) { return info.param.name; });

// A separate fixture name so this test reuses the overlay setup without taking a case parameter.
class OverlaysWithTheConsole : public Overlays {};

// The engine console's lines on screen and the overlays share the top left
// corner: the overlays' texts begin below the lowest line.
TEST_F(OverlaysWithTheConsole, BeginBelowTheConsolesLinesOnScreen)
{
    zov::UIRepository repository;
    const std::string file = "interface { width 800 height 600 control console { base.name console "
                             "standard_console.miniconsole_lines 3 } }";
    ASSERT_EQ(repository.LoadFromMemory(file.data(), static_cast<uint32_t>(file.size())), zov::ZOV_OK);
    auto console = boost::dynamic_pointer_cast<zov::UIStandardConsole>(repository.GetControl("console"));
    ASSERT_TRUE(console);
    console->SetFont(font, zov::ARGB(0xFFFFFFFF));
    // The engine's console is swapped for the UI console and put back before any assertion. A
    // failing assertion therefore cannot leave the test's console installed for later tests.
    const boost::shared_ptr<zov::Console> before = zov::Engine::Instance()->GetConsole();
    zov::Engine::Instance()->SetConsole(console);
    console->Print(3, L"Control mouse_cursor has been registered");
    console->Update(0);
    g_draw_fps->SetValue("1");
    g_draw_time->SetValue("0");
    probe.SetSystemFont(font);
    probe.Timer().mDelta = 160;
    Take();
    console->Render(zov::ARGB(0xFFFFFFFF), zov::Vec2(0, 0), zov::Vec2(1, 1));
    const std::vector<zov::DrawTools::SpriteVertex> lines = Take();
    probe.RenderOverlays();
    const std::vector<zov::DrawTools::SpriteVertex> texts = Take();
    zov::Engine::Instance()->SetConsole(before);
    ASSERT_FALSE(lines.empty());
    ASSERT_FALSE(texts.empty());
    // Both extremes start from each batch's first vertex. Since y grows downward, the console's
    // bottom is its largest y and the overlays' top is their smallest.
    float linesBottom = lines[0].y, textsTop = texts[0].y;
    for (const auto& v : lines)
        linesBottom = std::max(linesBottom, v.y);
    for (const auto& v : texts)
        textsTop = std::min(textsTop, v.y);
    EXPECT_GE(textsTop, linesBottom);
}

} // namespace
