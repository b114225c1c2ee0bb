// The bonus board drawn on the OpenGL device with the shipped content: a
// 12 x 7 and a 24 x 14 board of a location fill the same area of the play
// screen (its 640 x 480 units stretched over a square screen), each under
// its own board viewport. Compared with the committed pictures
// tests/data/bonus_board_*.png; ZOV_UPDATE_REFERENCE=1 writes them anew.
#include "game/field/FieldPictureGLTest.h"

#include "game/field/GameFieldCell.h"
#include "game/process/BonusLevel.h"

#include "engine/media/Viewport.h"
#include "engine/ui/UIDummy.h"

#include <memory>
#include <string>

namespace {

class BonusBoardPictureGLTest : public test::FieldPictureGLTest {
protected:
    void TearDown() override
    {
        board.reset();
        zov::Viewport::Instance()->SetSize(mSavedWidth, mSavedHeight);
        test::FieldPictureGLTest::TearDown();
    }

    static void BoardViewport(int columns, int rows)
    {
        zov::Viewport::Instance()->SetSize(static_cast<unsigned>(columns) * 640u / 12u,
                                           static_cast<unsigned>(rows) * 480u / 7u);
    }

    // A board of the size from the seed, every kind and a few bonuses, placed
    // on the shipped placeholder and settled; then its drawing.
    std::vector<uint8_t> DrawBoard(int columns, int rows)
    {
        LocationConfig config;
        config.background_shader = "textures\\locations\\location2_background.shader";
        config.bonus_level.columns = columns;
        config.bonus_level.rows = rows;
        for (float& odds : config.bonus_level.egg_probability)
            odds = 1.0f / MAX_EGGS;
        for (int k = 0; k < MAX_EGGS; ++k)
            for (int b = 0; b < MAX_BONUSES; ++b)
                config.bonus_level.bonus_config.bonus_probability[k * MAX_BONUSES + b] =
                    b == 0 ? 0.9f : (b == EBT_BOMB || b == EBT_ROW_DESTROY || b == EBT_LIGHTING ? 0.1f / 3 : 0.0f);
        board.reset(new GameProcess::BonusLevel);
        BoardViewport(columns, rows);
        board->LoadBackground(config);
        board->Start(config);
        zov::UIDummy dummy;
        dummy.SetX(0.0f);
        dummy.SetY(0.0f);
        dummy.SetWidth(576.0f);
        dummy.SetHeight(336.0f);
        board->SetBoardRect(dummy);
        for (int t = 0; t < 60; ++t) {
            board->Update(500);
            EffectsManager::Instance()->Update(500);
        }
        return Draw([this] {
            board->Render();
            EffectsManager::Instance()->Render(false);
        });
    }

    std::unique_ptr<GameProcess::BonusLevel> board;
    unsigned mSavedWidth = zov::Viewport::Instance()->GetWidth();
    unsigned mSavedHeight = zov::Viewport::Instance()->GetHeight();
};

TEST_F(BonusBoardPictureGLTest, ATwelveBySevenBoard)
{
    test::ExpectMatchesReference(DrawBoard(12, 7), kSize, ZOV_TEST_DATA_DIR "/bonus_board_12x7.png",
                                 "bonus_board_12x7.png");
}

TEST_F(BonusBoardPictureGLTest, ATwentyFourByFourteenBoardFillingTheSameArea)
{
    test::ExpectMatchesReference(DrawBoard(24, 14), kSize, ZOV_TEST_DATA_DIR "/bonus_board_24x14.png",
                                 "bonus_board_24x14.png");
}

} // namespace
