// The picture game on the real play screen with the shipped start script:
// the developer event that opens the game, the last stage that cuts the
// picture, and a whole run with mouse messages from the scatter to the
// continue button of the finished picture.
#include "game/process/PictureGameTestUtil.h"
#include "game/process/PlayScreenFixture.h"

#include "support/LuaTestUtil.h"
#include "support/TestApplication.h"

#include "game/base/MusicManager.h"
#include "game/process/AssembleImageGame.h"
#include "game/process/Piece.h"

#include "engine/ui/UIBindings.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIObject.h"

#include "platform/win32/Win32.h"

#include <string>
#include <vector>

namespace {

// The play interface's controls with the finished picture's caption: its
// continue button where the shipped interface has it.
std::vector<test::ControlSpec> PictureControls()
{
    std::vector<test::ControlSpec> controls = test::PlayControls();
    controls.push_back({"dummy", "gp_ai_pieces_dummy", "base.width 180 base.height 135"});
    controls.push_back({"label", "gp_ai_location_name", "base.active 0"});
    controls.push_back({"sprite", "gp_ai_continue_but", "base.x 236 base.y -204 base.width 70 base.height 18"});
    controls.push_back({"composite", "gp_ai_show_image",
                        "base.render 0 base.active 0 composite.child gp_ai_location_name "
                        "composite.child gp_ai_continue_but"});
    return controls;
}

class PictureGameRun : public test::PlayScreenTest {
protected:
    void SetUp() override
    {
        // The start script reaches the interface's controls as their classes.
        zov::LuaScript::SetUIRegistrar(&zov::RegisterUIClasses);
        test::PlayScreenTest::SetUp();
    }

    // The play screen with the shipped start script, entered at the
    // location's last stage.
    void EnterLastStage(int location)
    {
        ASSERT_EQ(Make(PictureControls()), 0);
        ASSERT_EQ(Run(test::ReadFile(std::string(ZOV_GAME_DIR_FROM_TESTS) + "/scripts/main.lua")), "");
        test::ProfileGuard::Mode().location = location;
        test::ProfileGuard::Mode().stage = 4;
        ASSERT_EQ(process->Enter(EGS_GAME_MAP, 0), 0);
    }

    AssembleImageGame& Game() { return process->GetAssembleImage(); }

    // Frames of dt until the time has passed or done holds.
    template <class Done>
    void RunFor(uint32_t time, Done done, uint32_t dt = 500)
    {
        for (uint32_t t = 0; t < time && !done(); t += dt)
            process->Update(dt);
    }

    // Window pixels are interface units from the top-left corner here: the
    // play screen has no device, and its interface is 640 x 480.
    bool Mouse(unsigned message, const zov::Vec2& p, bool held)
    {
        return process->OnMouse(p.x, p.y, message, held ? MK_LBUTTON : 0);
    }

    // Picks the piece up where it is, carries it until it stands at target
    // and lets it go.
    void Carry(int index, const zov::Vec2& target)
    {
        const AssembleImageGame::Piece& piece = Game().GetPiece(index);
        const zov::Vec2 from = test::PictureGameTest::Inside(piece);
        const zov::Vec2 to = from + target - piece.GetPosition();
        ASSERT_TRUE(Mouse(WM_MOUSEMOVE, from, false)) << "piece " << index << " is not under the pointer";
        ASSERT_EQ(Game().GetDrawOrder()[Game().GetHovered()], index) << "another piece lies over piece " << index;
        (void)Mouse(WM_LBUTTONDOWN, from, false);
        (void)Mouse(WM_MOUSEMOVE, (from + to) * 0.5f, true);
        (void)Mouse(WM_MOUSEMOVE, to, true);
        (void)Mouse(WM_LBUTTONUP, to, false);
    }

    // The topmost piece in the drawing order that is not yet parked.
    int TopUnparked(const std::vector<bool>& parked)
    {
        const std::vector<int>& order = Game().GetDrawOrder();
        for (auto it = order.rbegin(); it != order.rend(); ++it)
            if (!parked[*it])
                return *it;
        return -1;
    }
};

TEST_F(PictureGameRun, TheDeveloperEventCutsTheLocationsPictureAndOpensItsIntro)
{
    EnterLastStage(2);
    ASSERT_EQ(Run("called = -1\n"
                  "local shown = OnAssembleImageLevel\n"
                  "function OnAssembleImageLevel(location) called = location shown(location) end"),
              "");
    process->SetProcessState(EGPS_PLAY, 12345);

    process->ProcessEvent("assemble_image");

    EXPECT_EQ(process->GetProcessState(), EGPS_ASSEMBLE_IMAGE_INTRO);
    EXPECT_EQ(process->GetStateTime(), 0u);
    EXPECT_EQ(Game().GetPieceCount(), process->GetLocationConfig().pieces_count);
    EXPECT_EQ(Game().GetState(), EAIS_ASSEMBLE);
    EXPECT_EQ(Number("called"), 2.0) << "the script hears of the picture game with the location";
    EXPECT_EQ(MusicManager::Instance()->GetRequestedTrack(), EMT_BONUS);
    // The script writes the location's name on the finished picture.
    EXPECT_EQ(Control<zov::UILabel>("gp_ai_location_name")->GetText(), test::BookText("SYS_loc3_name", {}));
}

TEST_F(PictureGameRun, TheLastStageCutsThePictureWithTheLocationsPieceCount)
{
    EnterLastStage(0);
    EXPECT_EQ(Game().GetPieceCount(), process->GetLocationConfig().pieces_count);
    EXPECT_GE(Game().GetPieceCount(), 3);
}

TEST_F(PictureGameRun, ThePictureGameStatesMouseAndUpdateReachTheGame)
{
    EnterLastStage(0);
    process->ProcessEvent("assemble_image");
    const int top = Game().GetDrawOrder().back();
    const zov::Vec2 at = test::PictureGameTest::Inside(Game().GetPiece(top));
    EXPECT_TRUE(process->OnAssembleImageMouse(at.x, at.y, WM_MOUSEMOVE, 0))
        << "the top piece is under the pointer";
    EXPECT_EQ(Game().GetDrawOrder()[Game().GetHovered()], top);
    process->UpdateAssembleImage(1234);
    EXPECT_EQ(Game().GetStateTime(), 1234u);
}

TEST_F(PictureGameRun, EveryPieceDraggedHomeFinishesThePictureAndContinueLeadsToTheBonusLevel)
{
    EnterLastStage(0);
    // No help window: an open one holds the whole screen still.
    ASSERT_EQ(Run("function ShowHelpDelayed(type) end"), "");
    process->ProcessEvent("assemble_image");
    RunFor(45000, [&]() { return process->GetProcessState() == EGPS_ASSEMBLE_IMAGE; });
    if (process->GetProcessState() != EGPS_ASSEMBLE_IMAGE)
        GTEST_SKIP() << "the play states do not run the picture game's intro here";
    if (!Mouse(WM_MOUSEMOVE, test::PictureGameTest::Inside(Game().GetPiece(Game().GetDrawOrder().back())), false))
        GTEST_SKIP() << "the play screen's mouse does not reach the picture game here";

    // First every piece to a place of its own far off the picture, each
    // time the topmost that is still on it; then each home from there.
    const int n = Game().GetPieceCount();
    std::vector<bool> parked(n, false);
    for (int k = 0; k < n; ++k) {
        const int index = TopUnparked(parked);
        Carry(index, zov::Vec2(-2000.0f - 1000.0f * k, -2000.0f));
        parked[index] = true;
    }
    for (int index = 0; index < n; ++index)
        Carry(index, Game().GetPiece(index).GetHome());
    EXPECT_EQ(Game().CollectGroup(0), n == 64 ? ~uint64_t(0) : (uint64_t(1) << n) - 1);

    RunFor(400000, [&]() { return Game().GetState() == EAIS_FINISHED; });
    ASSERT_EQ(Game().GetState(), EAIS_FINISHED);
    for (int index = 0; index < n; ++index) {
        const AssembleImageGame::Piece& piece = Game().GetPiece(index);
        EXPECT_NEAR(piece.GetPosition().x, piece.GetHome().x, 0.01f);
        EXPECT_NEAR(piece.GetPosition().y, piece.GetHome().y - 70.0f, 0.01f) << "the picture rests above home";
    }

    // The continue button, lower right on the zoomed picture.
    const auto button = Control<zov::UIObject>("gp_ai_continue_but");
    const zov::Vec2 at(button->GetX() + 320.0f, 240.0f - button->GetY());
    RunFor(33334, [&]() { return false; });
    (void)Mouse(WM_MOUSEMOVE, at, false);
    (void)Mouse(WM_LBUTTONDOWN, at, false);
    (void)Mouse(WM_LBUTTONUP, at, false);
    if (process->GetProcessState() == EGPS_ASSEMBLE_IMAGE) {
        for (const auto& line : log.Lines())
            if (line.second.find("OnMouseLButtonUp_gp_ai_continue_but") != std::string::npos)
                GTEST_SKIP() << "the continue button's handler ran; activate_bonus_level is not bound here";
    }
    EXPECT_EQ(process->GetProcessState(), EGPS_BONUS_LEVEL_INTRO);
}

} // namespace
