// The debug overlays on the recording device: green texts in the system font
// from the top-left corner, one font line apart, queued as the frame's last
// drawing.
#include "game/app/ApplicationProbe.h"
#include "game/app/GameConsole.h"

#include "support/FileTestUtil.h"
#include "support/SavedState.h"

#include "engine/core/Caches.h"
#include "engine/core/EngineVars.h"
#include "engine/core/FileSystem.h"
#include "engine/media/Render.h"

#include "platform/host/Platform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The game folder as the engine names folders.
std::string GameFolder()
{
    std::string path = std::string(ZOV_GAME_DIR_FROM_TESTS) + "/";
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

struct OverlayCase {
    std::string name;
    int32_t delta;
    int32_t total;
    bool fps;
    bool time;
    std::vector<std::wstring> lines; // from y 0 down, one font line apart
};

std::ostream& operator<<(std::ostream& out, const OverlayCase& c)
{
    return out << c.name;
}

class Overlays : public test::RestoringTest, public testing::WithParamInterface<OverlayCase> {
protected:
    void SetUp() override
    {
        if (!g_draw_fps)
            RegisterGameConfigVars();
        plat::ResetMessageQueue();
        zov::g_logfile->SetValue(logFolder.Path("overlay.log"));
        ASSERT_PRED1(zov::Succeeded, app.Init(nullptr, "", "OverlayTest", "overlays"));
        ASSERT_EQ(zov::Render::Instance()->Init(), zov::ZOV_OK);
        zov::FileSystem* fs = zov::FileSystem::Instance();
        fs->AddSearchPath(GameFolder(), zov::FileSystem::kHighPriority);
        fs->AddSearchPath(GameFolder() + "fx\\dx8\\", zov::FileSystem::kLowPriority);
        font = zov::g_fontCache.Get("font\\system.font");
        ASSERT_TRUE(font) << "is the game folder laid out?";
    }
    void TearDown() override
    {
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
    ASSERT_EQ(font->GetLineHeight(), 16u);
    g_draw_fps->SetValue(c.fps ? "1" : "0");
    g_draw_time->SetValue(c.time ? "1" : "0");
    probe.SetSystemFont(font);
    probe.Timer().mDelta = c.delta;
    probe.Timer().mTotal = c.total;
    Take();
    probe.RenderOverlays();
    const std::vector<zov::DrawTools::SpriteVertex> drawn = Take();

    zov::DrawTools& draw = zov::Render::Instance()->GetDrawTools();
    for (size_t i = 0; i < c.lines.size(); ++i)
        draw.PushDraw2DText(*font, 0.0f, 16.0f * static_cast<float>(i), 1.0f, 1.0f, c.lines[i],
                            zov::ARGB(0xFF00FF00), boost::shared_ptr<zov::ShaderConsts>(), 0.0f, 1.0f);
    const std::vector<zov::DrawTools::SpriteVertex> expected = Take();
    EXPECT_EQ(drawn.empty(), c.lines.empty());
    ASSERT_EQ(drawn.size(), expected.size());
    if (!drawn.empty()) {
        EXPECT_EQ(std::memcmp(drawn.data(), expected.data(), drawn.size() * sizeof(drawn[0])), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Overlays,
    testing::Values(OverlayCase{"FramesPerSecondOfTheDelta", 160, 0, true, false, {L"FPS: 62"}},
                    OverlayCase{"NoFramesPerSecondForAZeroDelta", 0, 0, true, false, {}},
                    OverlayCase{"TimeOfTheTotal", 160, 37230450, false, true, {L"Time: 01:02:03.045"}},
                    OverlayCase{"TimeOnTheLineUnderTheFrames", 160, 37230450, true, true,
                                {L"FPS: 62", L"Time: 01:02:03.045"}},
                    OverlayCase{"TimeAloneWhenTheDeltaIsZero", 0, 37230450, true, true, {L"Time: 01:02:03.045"}}),
    [](const testing::TestParamInfo<OverlayCase>& info) { return info.param.name; });

} // namespace
