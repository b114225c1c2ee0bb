// The play screen's own drawing on the OpenGL device with the shipped
// pictures, compared with committed pictures: a level intro half open, a
// stage end with its gates closed, the HUD with a picked rune and the hint
// arrow, and the help picture for a picture, an egg, the rune and a trophy.
// ZOV_UPDATE_REFERENCE=1 writes them anew.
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

// Draws the play screen on the OpenGL device in arcade mode. The viewport size is read when the
// fixture is constructed, before any test changes it, and TearDown puts it back.
class PlayDrawingPictureGLTest : public test::FieldPictureGLTest {
protected:
    // The process goes first, then the shared interface repository and the location config cache
    // it filled, so the next test loads them afresh. The viewport size is restored before the base
    // fixture ends.
    void TearDown() override
    {
        process.reset();
        GameProcess::GetRepository().Clear();
        g_locationConfigCache.Clear();
        zov::Viewport::Instance()->SetSize(mSavedWidth, mSavedHeight);
        test::FieldPictureGLTest::TearDown();
    }

    // Location 0, stage 1, with a set bonus count and score. The help_image class is registered
    // before the interface file loads, so that file's help_image controls can be made.
    void EnterPlayScreen()
    {
        test::ProfileGuard::Mode().location = 0;
        test::ProfileGuard::Mode().stage = 1;
        test::ProfileGuard::Mode().bonuses_count = {{1, 2, 0}};
        test::ProfileGuard::Mode().score = 2500;
        zov::UIFactory::Instance()->Register("help_image", &CreateHelpImageRender);
        ASSERT_GE(GameProcess::GetRepository().LoadFile("resources\\game_process.interface"), 0);
        // The engine's console is kept here and set back after Init and Enter, so whatever they
        // install there does not stay.
        const boost::shared_ptr<zov::Console> console = zov::Engine::Instance()->GetConsole();
        process.reset(new GameProcess);
        ASSERT_EQ(process->Init(), 0);
        ASSERT_EQ(process->Enter(EGS_GAME_MAP, 0), 0);
        zov::Engine::Instance()->SetConsole(console);
        // Play state at time 0. Progress, bonus labels and HUD effects are then updated once, so
        // the HUD has content before the first draw.
        process->SetProcessState(EGPS_PLAY, 0);
        process->UpdateProgress(0);
        process->UpdateGameBonusLabels();
        process->UpdateHudEffects(0);
        // Only "gp_level_label" has 'l' and 'e' at indexes 3 and 4; "gp_location_label" has 'l'
        // and 'o', so it gets the place name.
        for (const char* name : {"gp_level_label", "gp_location_label"})
            boost::dynamic_pointer_cast<zov::UILabel>(GameProcess::GetRepository().GetControl(name))
                ->SetText(name[3] == 'l' && name[4] == 'e' ? L"Level 1-2" : L"Lantern Hollow");
    }
    // Sets the state at the given time and captures the world, interface and post passes together
    // as one picture.
    std::vector<uint8_t> DrawState(EGameProcessState state, uint32_t time)
    {
        process->SetProcessState(state, time);
        return Draw([&]() {
            process->Render();
            process->RenderInterface();
            process->RenderPost();
        });
    }

    test::ProfileGuard profile{EGMT_ARCADE};
    std::unique_ptr<GameProcess> process;
    unsigned mSavedWidth = zov::Viewport::Instance()->GetWidth();
    unsigned mSavedHeight = zov::Viewport::Instance()->GetHeight();
};

// A state time of 5000 is half a second, as this test's name has it.
TEST_F(PlayDrawingPictureGLTest, ALevelIntroHalfASecondInShowsTheFieldGatesHalfOpenAndTheCaption)
{
    ASSERT_NO_FATAL_FAILURE(EnterPlayScreen());
    process->SetCaption(L"Level 1-2");
    const auto picture = DrawState(EGPS_LEVEL_INTRO, 5000);
    test::ExpectMatchesReference(picture, kSize, ZOV_TEST_DATA_DIR "/play_level_intro.png", "play_level_intro.png");
}

// A state time of 10000 is one second into the stage end.
TEST_F(PlayDrawingPictureGLTest, AStageEndOneSecondInShowsTheFieldGatesClosed)
{
    ASSERT_NO_FATAL_FAILURE(EnterPlayScreen());
    const auto picture = DrawState(EGPS_STAGE_COMPLETE, 10000);
    test::ExpectMatchesReference(picture, kSize, ZOV_TEST_DATA_DIR "/play_stage_end.png", "play_stage_end.png");
}

// The hint flag, a good-glass glow fading from 0 to 1 and the picked shuffle rune all show in the
// HUD. The cursor is moved so the rune is drawn at a known place.
TEST_F(PlayDrawingPictureGLTest, TheHudShowsAPickedRuneAtThePointerAndTheHintArrowOverTheGlass)
{
    ASSERT_NO_FATAL_FAILURE(EnterPlayScreen());
    process->SetHintArrowOn(true);
    process->SetGlassGlow(1, GameProcess::GlowFade{0.0f, 1.0f, 0});
    process->SetSelectedGameBonus(EGBT_SHUFFLE);
    const GameProcess::Control cursor = GameProcess::GetRepository().GetControl("mouse_cursor");
    ASSERT_TRUE(cursor);
    cursor->SetX(-60.0f);
    cursor->SetY(20.0f);
    const auto picture = DrawState(EGPS_GAME_BONUS_TARGET, 5000);
    test::ExpectMatchesReference(picture, kSize, ZOV_TEST_DATA_DIR "/play_hud_target.png", "play_hud_target.png");
}

TEST_F(PlayDrawingPictureGLTest, TheHelpPictureShowsAPictureAnEggTheRuneAndATrophyInItsFrame)
{
    // Interface units as pixels: four pictures in the corners of the screen.
    zov::Viewport::Instance()->SetSize(kSize, kSize);
    // The fourth picture is the trophy message three past the first trophy.
    const EHelpMessageType messages[4] = {EHMT_BASIC_MOVE, EHMT_FIRST_LOCK, EHMT_GAME_BONUSES,
                                          static_cast<EHelpMessageType>(EHMT_TROPHY_FIRST + 3)};
    // Each picture goes in its own quadrant about the screen centre.
    const float places[4][2] = {{-128, 128}, {128, 128}, {-128, -128}, {128, -128}};
    std::vector<boost::shared_ptr<HelpImageRender>> images;
    for (int i = 0; i < 4; ++i) {
        images.push_back(boost::make_shared<HelpImageRender>());
        images[i]->SetX(places[i][0]);
        images[i]->SetY(places[i][1]);
        images[i]->SetWidth(100.0f);
        images[i]->SetHeight(100.0f);
        images[i]->SetHelpMessage(messages[i]);
        // Each picture is updated once before it is drawn.
        images[i]->Update(5000);
    }
    const auto picture = Draw([&]() {
        for (const auto& image : images)
            image->Render(zov::ARGB(0xFFFFFFFFu), zov::Vec2(0.0f, 0.0f), zov::Vec2(1.0f, 1.0f));
    });
    images.clear();
    test::ExpectMatchesReference(picture, kSize, ZOV_TEST_DATA_DIR "/help_pictures.png", "help_pictures.png");
}

} // namespace
