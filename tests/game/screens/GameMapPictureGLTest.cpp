// The idle map with the shipped interface, point file and pictures on the
// OpenGL device (its 640 x 480 units stretched over a square screen), with
// visited, current and not-visited points, compared with the committed
// picture tests/data/game_map.png. ZOV_UPDATE_REFERENCE=1 writes it anew.
#include "game/field/FieldPictureGLTest.h"
#include "game/process/ProcessTestSupport.h"

#include "game/screens/GameMap.h"

#include "engine/media/Viewport.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIRepository.h"

#include <memory>

namespace {

class GameMapPictureGLTest : public test::FieldPictureGLTest {
protected:
    void TearDown() override
    {
        map.reset();
        GameMap::GetRepository().Clear();
        zov::Viewport::Instance()->SetSize(mSavedWidth, mSavedHeight);
        test::FieldPictureGLTest::TearDown();
    }

    std::unique_ptr<GameMap> map;
    unsigned mSavedWidth = zov::Viewport::Instance()->GetWidth();
    unsigned mSavedHeight = zov::Viewport::Instance()->GetHeight();
};

TEST_F(GameMapPictureGLTest, TheIdleMapShowsVisitedCurrentAndNotVisitedPointsAlongTheRoad)
{
    test::ProfileGuard profile(EGMT_ARCADE);
    test::ProfileGuard::Mode().location = 2;
    test::ProfileGuard::Mode().stage = 1;
    test::ProfileGuard::Mode().reached_location = 2;
    test::ProfileGuard::Mode().reached_stage = 3;
    ASSERT_GE(GameMap::GetRepository().LoadFile("resources\\game_map.interface"), 0);
    map.reset(new GameMap);
    ASSERT_EQ(map->Init(), 0);
    ASSERT_EQ(map->GetPoints().size(), 45u);
    ASSERT_EQ(map->Enter(EGS_MAIN_MENU, 0), 0);
    map->Update(20001);
    map->Update(1);
    ASSERT_EQ(map->GetSubState(), GameMap::EGMS_IDLE);
    // Texts of their own, whatever book another test added first.
    const auto label = [](const char* name) {
        return boost::dynamic_pointer_cast<zov::UILabel>(GameMap::GetRepository().GetControl(name));
    };
    label("gm_title_label")->SetText(L"The Lantern Road");
    label("gm_play_button_label")->SetText(L"Play");
    label("gm_menu_button_label")->SetText(L"Menu");
    map->NextStage(); // (2, 2), and the button that starts anew shows
    label("gm_new_game_text")->SetText(L"New game");
    EffectsManager::Instance()->Clear();
    // The pointer resting on the play button.
    const boost::shared_ptr<zov::UIObject> cursor = GameMap::GetRepository().GetControl("mouse_cursor");
    cursor->SetX(250.0f);
    cursor->SetY(-222.0f);

    const auto picture = Draw([&]() {
        map->Render();
        map->RenderInterface();
        map->RenderPost();
    });
    test::ExpectMatchesReference(picture, kSize, ZOV_TEST_DATA_DIR "/game_map.png", "game_map.png");
}

} // namespace
