// The field drawn whole on the OpenGL device with the shipped content:
// background, checkerboard, eggs of all nine kinds with stones, locks,
// links and runes; a row mid-drag; the hint arrow at the top of its pulse;
// the shuffle's blur bands. Compared with the committed sheets
// tests/data/field_*.png; ZOV_UPDATE_REFERENCE=1 writes them anew.
#include "game/field/FieldPictureGLTest.h"

#include "game/field/FieldTestUtil.h"

#include <memory>

namespace {

// Every kind in every row, shifted by two a row: no group stands.
const char* const kBoard = "P   S  G  C1 F1 M  O! K  E\n"
                           "G   C  F# M  O  K  E  P  S\n"
                           "F   M  O  K  E  P  S  G  C\n"
                           "O!  K  E  P# S  G  C2 F  M\n"
                           "E   P  S  G  C  F  M2 O  K\n"
                           "S   G  C  F  M  O  K  E  P\n"
                           "C   F# M  O  K  E  P  S  G\n";

class FieldSheet : public test::FieldPictureGLTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(test::FieldPictureGLTest::SetUp());
        field.reset(new test::Field);
        LocationConfig location;
        location.background_shader = "textures\\locations\\location3_background.shader";
        field->SetLocation(location);
        LocationConfig::StageConfig stage = test::PlainStage(9, 7);
        test::LoadBoard(*field, kBoard, stage);
        // Cells of 52 pixels in the middle of the square screen.
        field->SetRect(-234.0f, 182.0f, 234.0f, -182.0f);
        for (const auto& slot : {std::make_pair(2, 0), std::make_pair(5, 2), std::make_pair(7, 5)}) {
            const auto& cell = field->GetCell(slot.first, slot.second);
            cell->mGameBonus = static_cast<EGameBonusType>(slot.first % MAX_GAME_BONUSES);
            cell->CreateRuneEffect();
        }
        Settle(30000);
    }
    void TearDown() override
    {
        field.reset();
        test::FieldPictureGLTest::TearDown();
    }

    // Stones and locks close, runes and links glow.
    void Settle(uint32_t ticks)
    {
        for (uint32_t t = 0; t < ticks; t += 500) {
            field->Update(500);
            EffectsManager::Instance()->Update(500);
        }
    }

    std::vector<uint8_t> DrawField(bool shuffle = false)
    {
        return Draw([this, shuffle] {
            field->RenderBackground();
            field->RenderCells();
            field->RenderHint();
            if (shuffle)
                field->RenderShuffle();
            EffectsManager::Instance()->Render(false);
        });
    }

    std::unique_ptr<test::Field> field;
};

TEST_F(FieldSheet, AFieldOfAllNineKindsWithStonesLocksLinksAndRunes)
{
    test::ExpectMatchesReference(DrawField(), kSize, ZOV_TEST_DATA_DIR "/field_board.png", "field_board.png");
}

TEST_F(FieldSheet, ARowMidDragWithItsWrapCellCutAtTheEdge)
{
    // Row 2 from its middle, 0.4 of a cell to the right.
    ASSERT_TRUE(field->OnMouse(256.0f, 74.0f + 52.0f * 2.5f, 0x201, 1));
    field->Update(16);
    ASSERT_TRUE(field->OnMouse(256.0f + 52.0f * 0.4f, 74.0f + 52.0f * 2.5f, 0x200, 1));
    field->Update(16);
    ASSERT_EQ(field->GetDragAxis(), EDA_ROW);
    test::ExpectMatchesReference(DrawField(), kSize, ZOV_TEST_DATA_DIR "/field_drag.png", "field_drag.png");
}

TEST_F(FieldSheet, TheHintArrowAtTheTopOfItsPulse)
{
    // (t - 0.1) 4 = 1/2 at t = 0.225: a quarter turn, the pulse at 1.
    field->SetHintMove(EDA_ROW, 3, 1);
    field->ShowHint();
    field->Update(6750);
    test::ExpectMatchesReference(DrawField(), kSize, ZOV_TEST_DATA_DIR "/field_hint.png", "field_hint.png");
}

TEST_F(FieldSheet, TheShuffleAtSevenAndAHalfThousandTicks)
{
    plat::srand(5);
    ASSERT_TRUE(field->Shuffle(0));
    for (int frame = 0; frame < 75; ++frame)
        field->Update(100);
    test::ExpectMatchesReference(DrawField(true), kSize, ZOV_TEST_DATA_DIR "/field_shuffle.png",
                                 "field_shuffle.png");
}

} // namespace
