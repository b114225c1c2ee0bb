// The engine's console as shipped: a player sees no log line on screen while
// it is closed; the log file and the open console keep them.
#include "support/FileTestUtil.h"
#include "support/RenderTestUtil.h"
#include "support/SavedState.h"

#include "engine/core/Caches.h"
#include "engine/core/Engine.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Pack.h"
#include "engine/media/Render.h"
#include "engine/ui/UIConsoleOverlay.h"
#include "engine/ui/UIStandardConsole.h"

#include "platform/recording/RecordingDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// The game folder the tests are built against; the pack and the search paths all start from it.
const std::string kGame = ZOV_GAME_DIR_FROM_TESTS;

// Turns "a/b" into "a\b\", the separator and trailing slash the search paths are given in.
std::string Prefix(std::string folder)
{
    std::replace(folder.begin(), folder.end(), '/', '\\');
    return folder + "\\";
}

class ShippedConsoleTest : public test::RestoringTest {
protected:
    void SetUp() override
    {
        // Recorded device state is cleared before the application opens and again after it closes,
        // so no earlier test's calls are counted here.
        plat::recording::ResetAll();
        ASSERT_PRED1(zov::Succeeded,
                     test::OpenApplication(app, "shipped_console.log", "ShippedConsole", "console"));
        ASSERT_EQ(zov::Render::Instance()->Init(), zov::ZOV_OK);
        zov::FileSystem* fs = zov::FileSystem::Instance();
        // Both folders are added at low priority, after the game folder's effects subfolder; the
        // pack is added after them.
        fs->AddSearchPath(Prefix(kGame), zov::FileSystem::kLowPriority);
        fs->AddSearchPath(Prefix(kGame) + "fx\\dx8\\", zov::FileSystem::kLowPriority);
        boost::shared_ptr<zov::Pack> pack(new zov::Pack);
        ASSERT_EQ(pack->LoadFile(kGame + "/resources.pack"), zov::ZOV_OK);
        fs->AddPack(pack);
        // Kept so that TearDown can give the engine back the console it had before the overlay
        // loaded.
        before = zov::Engine::Instance()->GetConsole();
    }

    void TearDown() override
    {
        // The overlay is unloaded and the console restored before caches are cleared and the
        // application closes.
        overlay.Unload();
        zov::Engine::Instance()->SetConsole(before);
        zov::Caches::Instance()->ClearAll();
        test::CloseApplication(app);
        plat::recording::ResetAll();
    }

    zov::Application app;
    zov::UIConsoleOverlay overlay;
    boost::shared_ptr<zov::Console> before;
};

TEST_F(ShippedConsoleTest, ShowsAPlayerNoLogLineWhileClosed)
{
    ASSERT_EQ(overlay.Load(zov::UIConsoleOverlay::kFileName), zov::ZOV_OK);
    const boost::shared_ptr<zov::UIStandardConsole>& console = overlay.GetConsole();
    zov::LogInfo("Resource textures\\loading\\background.png has been loaded");
    // The update passes the logged line to the console.
    overlay.Update(100);
    EXPECT_EQ(console->GetMessagesCount(), 1u);
    EXPECT_FALSE(console->IsMiniConsoleShown());
    zov::DrawTools& draw = zov::Render::Instance()->GetDrawTools();
    // Flushing first makes the vertex count below count only what the overlay's Render queues.
    draw.FlushTrisAndSprites();
    overlay.Render();
    // No sprite vertex queued means nothing of the console, the mini console included, is drawn
    // while closed.
    EXPECT_EQ(draw.GetSpriteVertexCount(), 0);
    // Opened, it shows the line.
    console->Toggle();
    // A long step so that opening has finished before the next render.
    overlay.Update(100000);
    ASSERT_TRUE(console->IsOpen());
    overlay.Render();
    EXPECT_GT(draw.GetSpriteVertexCount(), 0);
    EXPECT_NE(console->GetLinesLabel().GetText().find(L"background.png"), std::wstring::npos);
    // Flushed so that the opened console's sprites are not left queued for the next test.
    draw.FlushTrisAndSprites();
}

} // namespace
