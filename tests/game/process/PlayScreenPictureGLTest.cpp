// The entered play screen at a fixed HUD state, drawn on the OpenGL device
// with the shipped interface and pictures (its 640 x 480 units stretched
// over a square screen), compared with the committed picture
// tests/data/play_screen.png. ZOV_UPDATE_REFERENCE=1 writes it anew.
#include "game/field/FieldPictureGLTest.h"
#include "game/process/ProcessTestSupport.h"

#include "game/field/HelpImageRender.h"
#include "game/field/LocationConfig.h"
#include "game/process/GameProcess.h"
#include "game/process/PlayerInfo.h"

#include "engine/core/Engine.h"
#include "engine/core/Vec2.h"
#include "engine/media/Viewport.h"
#include "engine/ui/UIFactory.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIRepository.h"

namespace {

class PlayScreenPictureGLTest : public test::FieldPictureGLTest {
protected:
    void TearDown() override
    {
        process.reset();
        GameProcess::GetRepository().Clear();
        g_locationConfigCache.Clear();
        zov::Viewport::Instance()->SetSize(mSavedWidth, mSavedHeight);
        test::FieldPictureGLTest::TearDown();
    }

    std::unique_ptr<GameProcess> process;
    unsigned mSavedWidth = zov::Viewport::Instance()->GetWidth();
    unsigned mSavedHeight = zov::Viewport::Instance()->GetHeight();
};

TEST_F(PlayScreenPictureGLTest, TheEnteredPlayScreenShowsItsPanelBarsGlassAndRunes)
{
    test::ProfileGuard profile(EGMT_ARCADE);
    test::ProfileGuard::Mode().location = 0;
    test::ProfileGuard::Mode().stage = 1;
    test::ProfileGuard::Mode().bonuses_count = {{1, 2, 0}};
    test::ProfileGuard::Mode().bonuses_progress = {{0.3f, 0.5f, 0.0f}};
    test::ProfileGuard::Mode().score = 12345;
    // The play screen's preload list registers its help picture before the file.
    zov::UIFactory::Instance()->Register("help_image", &CreateHelpImageRender);
    ASSERT_GE(GameProcess::GetRepository().LoadFile("resources\\game_process.interface"), 0);
    const boost::shared_ptr<zov::Console> console = zov::Engine::Instance()->GetConsole();
    process.reset(new GameProcess);
    ASSERT_EQ(process->Init(), 0);
    ASSERT_EQ(process->Enter(EGS_GAME_MAP, 0), 0);

    GameProcess::PlayerInfo& info = process->GetPlayerInfo();
    info.mArcadeShown = 0.6f;
    process->SetProcessState(EGPS_PLAY, 0);
    process->UpdateProgress(0);
    process->UpdateGameBonusLabels();
    process->UpdateHudEffects(0);
    // Texts of their own, whatever book another test added first.
    const auto label = [](const char* name) {
        return boost::dynamic_pointer_cast<zov::UILabel>(GameProcess::GetRepository().GetControl(name));
    };
    label("gp_level_label")->SetText(L"Level 1-2");
    label("gp_location_label")->SetText(L"Lantern Hollow");
    // Entering hands the log to a play console when the interface has one.
    zov::Engine::Instance()->SetConsole(console);

    const auto picture = Draw([&]() {
        process->Render();
        process->RenderInterface();
    });
    test::ExpectMatchesReference(picture, kSize, ZOV_TEST_DATA_DIR "/play_screen.png", "play_screen.png");
}

} // namespace
