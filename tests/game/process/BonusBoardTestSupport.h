// Bonus boards as small texts, and a fixture that drives a board without
// window, device or content.
//
// One line per row, one token per egg: the field's letters (P S G C F M O K
// E for the nine kinds, * a wild egg, . no egg), then at most one sign of
// the egg's bonus:
//   b bomb   r recolour   l lightning   - row blast   | column blast
//   k link destroy   s stone destroy   q lock destroy
#pragma once

#include "game/base/GameConsole.h"
#include "game/effects/EffectsManager.h"
#include "game/field/GameFieldCell.h"
#include "game/process/BonusLevel.h"
#include "support/SavedState.h"

#include "engine/media/Render.h"
#include "engine/media/Viewport.h"
#include "engine/ui/UIDummy.h"

#include "platform/host/Platform.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace test {

typedef GameProcess::BonusLevel BonusBoard;

const char kBonusBoardLetters[] = "PSGCFMOKE";

inline EEggBonusType BonusOfSign(char sign)
{
    switch (sign) {
    case 'b': return EBT_BOMB;
    case 'r': return EBT_RECOLOR;
    case 'l': return EBT_LIGHTING;
    case '-': return EBT_ROW_DESTROY;
    case '|': return EBT_COL_DESTROY;
    case 'k': return EBT_LINK_DESTROY;
    case 's': return EBT_STONE_DESTROY;
    case 'q': return EBT_LOCK_DESTROY;
    default: ADD_FAILURE() << "unknown bonus sign " << sign; return EBT_DEFAULT;
    }
}

inline std::vector<std::vector<std::string>> BonusBoardTokens(const std::string& text)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::vector<std::string> tokens;
        std::string token;
        while (words >> token)
            tokens.push_back(token);
        if (!tokens.empty())
            rows.push_back(tokens);
    }
    return rows;
}

// A location whose bonus board has the size, five kinds and no bonuses.
inline LocationConfig BonusLocation(int columns, int rows)
{
    LocationConfig config;
    config.bonus_level.columns = columns;
    config.bonus_level.rows = rows;
    for (int k = 0; k < MAX_EGGS; ++k)
        config.bonus_level.egg_probability[k] = k < 5 ? 0.2f : 0.0f;
    for (float& odds : config.bonus_level.bonus_config.bonus_probability)
        odds = 0.0f;
    return config;
}

// The board as text: kinds, * for wild eggs, x after a dying or dead egg,
// rows joined by " / ".
inline std::string BonusBoardText(const BonusBoard& board)
{
    std::string out;
    for (int r = 0; r < board.GetRows(); ++r) {
        if (r > 0)
            out += " / ";
        for (int c = 0; c < board.GetColumns(); ++c) {
            if (c > 0)
                out += ' ';
            const BonusBoard::CellPtr& cell = board.GetCell(c, r);
            if (!cell) {
                out += '.';
                continue;
            }
            out += cell->GetBonus() == EBT_REFLECT ? '*' : kBonusBoardLetters[cell->mKind];
            if (cell->mState == ECS_DESTROY || cell->mState == ECS_DEAD)
                out += 'x';
        }
    }
    return out;
}

// A rows-joined text of the fixture form, without bonus signs.
inline std::string BonusRows(const std::string& text)
{
    std::string out;
    for (const auto& row : BonusBoardTokens(text)) {
        if (!out.empty())
            out += " / ";
        for (size_t i = 0; i < row.size(); ++i)
            out += (i ? " " : "") + row[i].substr(0, 1);
    }
    return out;
}

// The selection as a board: x selected.
inline std::string SelectionText(const BonusBoard& board)
{
    std::string out;
    for (int r = 0; r < board.GetRows(); ++r) {
        if (r > 0)
            out += " / ";
        for (int c = 0; c < board.GetColumns(); ++c)
            out += std::string(c ? " " : "") + (board.GetSelection()[BonusBoard::Slot(c, r)] ? "x" : ".");
    }
    return out;
}

// The back buffer is 640 x 480 and the viewport the board viewport of the
// play interface's 640 x 480: a 12 x 7 board draws at one pixel per unit,
// a 24 x 14 one at half a pixel. The placeholder is the shipped one.
class BonusBoardTest : public RestoringTest {
protected:
    static constexpr float kDummyX = 0.0f;
    static constexpr float kDummyY = 0.0f;
    static constexpr float kDummyW = 576.0f;
    static constexpr float kDummyH = 336.0f;

    BonusBoardTest()
        : mSavedPresent(zov::Render::Instance()->GetPresentParams()),
          mSavedWidth(zov::Viewport::Instance()->GetWidth()), mSavedHeight(zov::Viewport::Instance()->GetHeight())
    {
        if (!g_effects)
            RegisterGameConfigVars();
        plat::srand(1);
        D3DPRESENT_PARAMETERS& pp = zov::Render::Instance()->GetPresentParams();
        pp.BackBufferWidth = 640;
        pp.BackBufferHeight = 480;
    }
    ~BonusBoardTest() override
    {
        plat::SetRandHook(std::function<int()>());
        // Cells hand their effects to the manager when they go: before it is emptied.
        board.reset();
        EffectsManager::Instance()->Clear();
        zov::Render::Instance()->GetPresentParams() = mSavedPresent;
        zov::Viewport::Instance()->SetSize(mSavedWidth, mSavedHeight);
    }

    static void BoardViewport(int columns, int rows)
    {
        zov::Viewport::Instance()->SetSize(static_cast<unsigned>(columns) * 640u / 12u,
                                           static_cast<unsigned>(rows) * 480u / 7u);
    }

    // A board of the location's size, placed as the play screen places it.
    void StartBoard(const LocationConfig& config)
    {
        BoardViewport(config.bonus_level.columns, config.bonus_level.rows);
        board->Start(config);
        zov::UIDummy dummy;
        dummy.SetX(kDummyX);
        dummy.SetY(kDummyY);
        dummy.SetWidth(kDummyW);
        dummy.SetHeight(kDummyH);
        board->SetBoardRect(dummy);
    }

    // The text's eggs on a board of its size; the remaining count is the eggs placed.
    void Load(const std::string& text, LocationConfig config = LocationConfig(), bool useConfig = false)
    {
        const auto rows = BonusBoardTokens(text);
        const int r = static_cast<int>(rows.size());
        const int c = static_cast<int>(rows[0].size());
        if (!useConfig)
            config = BonusLocation(c, r);
        config.bonus_level.rows = r;
        config.bonus_level.columns = c;
        StartBoard(config);
        int eggs = 0;
        for (int row = 0; row < r; ++row) {
            ASSERT_EQ(rows[row].size(), static_cast<size_t>(c)) << "row " << row;
            for (int column = 0; column < c; ++column) {
                const std::string& token = rows[row][column];
                if (token == ".") {
                    board->SetCell(column, row, BonusBoard::CellPtr());
                    continue;
                }
                const bool wild = token[0] == '*';
                int kind = 0;
                while (!wild && kBonusBoardLetters[kind] != token[0] && kind < MAX_EGGS)
                    ++kind;
                ASSERT_LT(kind, MAX_EGGS) << token;
                const BonusBoard::CellPtr cell =
                    GameFieldCell::Create(static_cast<EEggType>(wild ? EET_SILVECUR : kind));
                if (wild) {
                    EXPECT_TRUE(cell->SetBonus(EBT_REFLECT));
                }
                if (token.size() > 1) {
                    EXPECT_TRUE(cell->SetBonus(BonusOfSign(token[1]))) << token;
                }
                board->SetCell(column, row, cell);
                ++eggs;
            }
        }
        board->SetRemaining(eggs);
        board->Layout();
    }

    // Screen pixel centre of a slot.
    float X(int column, int row) const { return board->SlotCenter(column, row).x; }
    float Y(int column, int row) const { return board->SlotCenter(column, row).y; }

    void Hover(int column, int row) { EXPECT_TRUE(board->OnMouse(X(column, row), Y(column, row), 0x200)); }
    bool Click(int column, int row)
    {
        Hover(column, row);
        return board->OnMouse(X(column, row), Y(column, row), 0x201);
    }

    // Updates until the board rests or the frames run out; true when it rests.
    bool RunUntilIdle(int frames = 2000, uint32_t dt = 100)
    {
        for (int i = 0; i < frames; ++i) {
            board->Update(dt);
            if (board->GetState() == EBLS_IDLE)
                return true;
        }
        return false;
    }

    std::unique_ptr<BonusBoard> board{new BonusBoard};

private:
    D3DPRESENT_PARAMETERS mSavedPresent;
    unsigned mSavedWidth, mSavedHeight;
};

} // namespace test
