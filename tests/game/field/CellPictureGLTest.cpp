// Every kind in every state and bonus look, drawn on the OpenGL device with
// the shipped pictures in the owner's pass order, compared with the
// committed sheet tests/data/field_cells.png. ZOV_UPDATE_REFERENCE=1
// writes it anew.
#include "game/field/FieldPictureGLTest.h"

#include "game/field/GameFieldCell.h"

namespace {

const float kEgg = 40.0f;
const float kPitchX = 51.0f, kPitchY = 56.0f;

// Column by column, what each row's egg shows.
enum Column {
    kIdle,
    kBlink,
    kHighlighted,
    kDestroy,
    kBonus,
    kSecondLook, // another bonus picture, or a rune
    kPhaseHalf,  // stone appearing, lock closing, or cut on the left
    kPhaseBack,  // stone crumbling, lock opening, or cut on the right
    kCutTop,
    kCutBottom,
    kColumns
};

// The bonus that shows each kind's own picture, and a second look.
const EEggBonusType kFirstBonus[MAX_EGGS] = {EBT_BOMB, EBT_REFLECT, EBT_BOMB, EBT_LINK,    EBT_STONE,
                                             EBT_BOMB, EBT_LOCK,    EBT_BOMB, EBT_LIGHTING};
const EEggBonusType kSecondBonus[MAX_EGGS] = {EBT_STONE,   EBT_DEFAULT,       EBT_DEFAULT,
                                              EBT_BOMB,    EBT_STONE_DESTROY, EBT_DEFAULT,
                                              EBT_LOCK_DESTROY, EBT_DEFAULT,  EBT_DEFAULT};

class CellSheet : public test::FieldPictureGLTest {
protected:
    // The egg of a kind in a column, placed and run to its moment.
    boost::shared_ptr<GameFieldCell> Make(int kind, int column)
    {
        const boost::shared_ptr<GameFieldCell> cell = GameFieldCell::Create(static_cast<EEggType>(kind));
        const float x = 26.0f + kPitchX * static_cast<float>(column);
        const float y = 30.0f + kPitchY * static_cast<float>(kind);
        const float half = kEgg * 0.5f, quarter = kEgg * 0.25f;
        cell->SetGeometry(x, y, kEgg, kEgg, 0.0f, 0.0f, 1.0f, 1.0f);
        const bool stoneOrLock = kind == EET_CLIFUR || kind == EET_GLORUS;
        switch (column) {
        case kBlink:
            cell->Update(cell->GetStateEndTime());
            cell->Update(2500);
            break;
        case kHighlighted:
            cell->SetHighlight(true);
            cell->Update(3500);
            break;
        case kDestroy:
            (void)cell->SetBonus(kFirstBonus[kind]);
            cell->StartDestroy();
            cell->Update(cell->GetStateEndTime() * 7 / 10);
            break;
        case kBonus:
            (void)cell->SetBonus(kFirstBonus[kind]);
            cell->Update(25000);
            break;
        case kSecondLook:
            if (kSecondBonus[kind] != EBT_DEFAULT) {
                (void)cell->SetBonus(kSecondBonus[kind]);
            } else {
                cell->mGameBonus = static_cast<EGameBonusType>(kind % MAX_GAME_BONUSES);
                cell->CreateRuneEffect();
            }
            cell->Update(8000);
            break;
        case kPhaseHalf:
            if (stoneOrLock) {
                (void)cell->SetBonus(kFirstBonus[kind]);
                cell->Update(10000);
            } else {
                // Half hidden on the left: the visible half lies right of the whole egg's centre.
                cell->SetGeometry(x + quarter, y, half, kEgg, 0.5f, 0.0f, 1.0f, 1.0f);
                cell->SetHighlight(true);
                cell->Update(3500);
            }
            break;
        case kPhaseBack:
            if (stoneOrLock) {
                (void)cell->SetBonus(kFirstBonus[kind]);
                cell->Update(25000);
                (void)cell->SetBonus(EBT_DEFAULT);
                cell->Update(10000);
            } else {
                cell->SetGeometry(x - quarter, y, half, kEgg, 0.0f, 0.0f, 0.5f, 1.0f);
                cell->SetHighlight(true);
                cell->Update(3500);
            }
            break;
        case kCutTop:
            cell->SetGeometry(x, y + quarter, kEgg, half, 0.0f, 0.5f, 1.0f, 1.0f);
            cell->SetHighlight(true);
            cell->Update(3500);
            break;
        case kCutBottom:
            cell->SetGeometry(x, y - quarter, kEgg, half, 0.0f, 0.0f, 1.0f, 0.5f);
            cell->SetHighlight(true);
            cell->Update(3500);
            break;
        default:
            cell->Update(1000);
            break;
        }
        return cell;
    }
};

TEST_F(CellSheet, EveryKindInEveryStateMatchesItsPicture)
{
    std::vector<boost::shared_ptr<GameFieldCell>> cells;
    for (int kind = 0; kind < MAX_EGGS; ++kind)
        for (int column = 0; column < kColumns; ++column)
            cells.push_back(Make(kind, column));
    const std::vector<uint8_t> picture = Draw([&cells] {
        for (const auto& cell : cells)
            cell->RenderBoomEffect();
        for (const auto& cell : cells)
            cell->Render();
        for (const auto& cell : cells)
            cell->RenderOverlay();
        for (const auto& cell : cells)
            cell->RenderRune();
    });
    test::ExpectMatchesReference(picture, kSize, ZOV_TEST_DATA_DIR "/field_cells.png", "field_cells.png");
}

} // namespace
