// Boards of the field as small texts, and a fixture that drives a field
// without window, device or content.
//
// One line per row, one token per egg:
//   P S G C F M O K E   the nine kinds in kind order (Phuktu, Silvecur, Gotion,
//                       Cavor, cliFur, Mivoha, glOrus, Kideur, Evalon)
//   *                   a wild egg (a Silvecur egg with the reflect bonus)
//   P#                  a stone on a Phuktu egg
//   O!                  a lock (only Glorus eggs take one)
//   Px                  a dying egg
//   P1 ... K1           a link: the first egg with a digit, in row order,
//                       owns it (and carries the link bonus), the second is its partner
//   .                   no egg
#pragma once

#include "game/base/GameConsole.h"
#include "support/SavedState.h"

#include "game/field/GameField.h"

#include "engine/media/Render.h"
#include "engine/media/Viewport.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace test {

typedef GameField Field;

const char kKindLetters[] = "PSGCFMOKE";

inline std::vector<std::vector<std::string>> BoardTokens(const std::string& text)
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

inline int KindOfLetter(char letter)
{
    for (int k = 0; k < MAX_EGGS; ++k)
        if (kKindLetters[k] == letter)
            return k;
    ADD_FAILURE() << "no kind is written " << letter;
    return 0;
}

// A stage of the board's size: five kinds, no egg bonuses, no runes, no
// bad-bonus turns, so that nothing but the board decides what happens.
inline LocationConfig::StageConfig PlainStage(int columns, int rows)
{
    LocationConfig::StageConfig stage;
    stage.rows = rows;
    stage.columns = columns;
    for (int k = 0; k < MAX_EGGS; ++k)
        stage.egg_probability[k] = k < 5 ? 0.2f : 0.0f;
    stage.bad_bonus_turn = 0;
    stage.allow_game_bonus_erase_color = false;
    stage.allow_game_bonus_shuffle = false;
    stage.allow_game_bonus_magic_dust = false;
    return stage;
}

// Puts the board into the field, with the stage's other values.
inline void LoadBoard(Field& field, const std::string& text, LocationConfig::StageConfig stage)
{
    const auto rows = BoardTokens(text);
    stage.rows = static_cast<int>(rows.size());
    stage.columns = static_cast<int>(rows[0].size());
    field.SetStageConfig(stage);
    std::map<char, CellIndex> owners;
    std::vector<std::pair<CellIndex, CellIndex>> links;
    for (int r = 0; r < stage.rows; ++r) {
        ASSERT_EQ(rows[r].size(), static_cast<size_t>(stage.columns)) << "row " << r;
        for (int c = 0; c < stage.columns; ++c) {
            const std::string& token = rows[r][c];
            if (token == ".") {
                field.SetCell(c, r, Field::CellPtr());
                continue;
            }
            const bool wild = token[0] == '*';
            const Field::CellPtr cell =
                GameFieldCell::Create(static_cast<EEggType>(wild ? EET_SILVECUR : KindOfLetter(token[0])));
            field.SetCell(c, r, cell);
            if (wild) {
                ASSERT_TRUE(cell->SetBonus(EBT_REFLECT));
            }
            for (char sign : token.substr(1)) {
                if (sign == '#') {
                    ASSERT_TRUE(cell->SetBonus(EBT_STONE)) << token;
                } else if (sign == '!') {
                    ASSERT_TRUE(cell->SetBonus(EBT_LOCK)) << token;
                } else if (sign == 'x') {
                    cell->StartDestroy();
                } else if (sign >= '0' && sign <= '9') {
                    const CellIndex index = r * stage.columns + c;
                    if (owners.count(sign) == 0) {
                        owners[sign] = index;
                        ASSERT_TRUE(cell->SetBonus(EBT_LINK)) << token;
                    } else {
                        links.emplace_back(owners[sign], index);
                    }
                } else {
                    ADD_FAILURE() << "unknown sign in " << token;
                }
            }
        }
    }
    for (const auto& link : links)
        ASSERT_TRUE(field.AddLink(link.first, link.second));
    field.LayoutCells();
}

// The board as text in the fixture form, without link digits; rows joined by " / ".
inline std::string BoardText(const Field& field)
{
    std::string out;
    for (int r = 0; r < field.GetRows(); ++r) {
        if (r > 0)
            out += " / ";
        for (int c = 0; c < field.GetColumns(); ++c) {
            if (c > 0)
                out += ' ';
            const Field::CellPtr& cell = field.GetCell(c, r);
            if (!cell) {
                out += '.';
                continue;
            }
            if (cell->GetBonus() == EBT_REFLECT) {
                out += '*';
                continue;
            }
            out += kKindLetters[cell->mKind];
            if (cell->GetBonus() == EBT_STONE)
                out += '#';
            if (cell->GetBonus() == EBT_LOCK)
                out += '!';
            if (Field::IsDying(*cell))
                out += 'x';
        }
    }
    return out;
}

// A board in fixture form as BoardText writes it: rows joined, link digits left out.
inline std::string Rows(const std::string& text)
{
    std::string out;
    for (const auto& row : BoardTokens(text)) {
        if (!out.empty())
            out += " / ";
        for (size_t i = 0; i < row.size(); ++i) {
            std::string token;
            for (char ch : row[i])
                if (ch < '0' || ch > '9')
                    token += ch;
            out += (i ? " " : "") + token;
        }
    }
    return out;
}

// A mask written as a board: x marked, anything else not.
inline CellMask MaskOf(const std::string& text)
{
    CellMask mask;
    const auto rows = BoardTokens(text);
    int index = 0;
    for (const auto& row : rows)
        for (const auto& token : row)
            mask[index++] = token == "x";
    return mask;
}

inline std::string MaskText(const CellMask& mask, int columns, int rows)
{
    std::string out;
    for (int r = 0; r < rows; ++r) {
        if (r > 0)
            out += " / ";
        for (int c = 0; c < columns; ++c)
            out += std::string(c ? " " : "") + (mask[r * columns + c] ? "x" : ".");
    }
    return out;
}

// A field with 50-pixel cells whose rectangle's top-left corner is at pixel
// (175, 125) of an 800 x 600 screen (a stage of 9 x 7 fills 450 x 350), the
// random generator seeded, and the process's render and random state put
// back afterwards.
class FieldTest : public RestoringTest {
protected:
    static constexpr float kCell = 50.0f;
    static constexpr float kLeft = 175.0f;
    static constexpr float kTop = 125.0f;

    FieldTest()
        : mSavedPresent(zov::Render::Instance()->GetPresentParams()),
          mSavedWidth(zov::Viewport::Instance()->GetWidth()), mSavedHeight(zov::Viewport::Instance()->GetHeight())
    {
        // Run alone, a test finds the game's variables (g_effects) unregistered.
        if (!g_effects)
            RegisterGameConfigVars();
        plat::srand(1);
        SetBackBuffer(800, 600);
    }
    ~FieldTest() override
    {
        zov::Render::Instance()->GetPresentParams() = mSavedPresent;
        zov::Viewport::Instance()->SetSize(mSavedWidth, mSavedHeight);
    }

    static void SetBackBuffer(unsigned width, unsigned height)
    {
        zov::Viewport::Instance()->SetSize(800, 600);
        D3DPRESENT_PARAMETERS& pp = zov::Render::Instance()->GetPresentParams();
        pp.BackBufferWidth = width;
        pp.BackBufferHeight = height;
    }

    // The board in a rectangle of 50-pixel cells from (175, 125).
    void Load(const std::string& text, const LocationConfig::StageConfig* stage = nullptr)
    {
        const auto rows = BoardTokens(text);
        const int r = static_cast<int>(rows.size());
        const int c = static_cast<int>(rows[0].size());
        LoadBoard(field, text, stage ? *stage : PlainStage(c, r));
        // Centred units, y up: the top-left corner at (-225, 175).
        field.SetRect(-225.0f, 175.0f, -225.0f + kCell * c, 175.0f - kCell * r);
    }

    // Pixel centre of a cell.
    static float X(int column) { return kLeft + kCell * (column + 0.5f); }
    static float Y(int row) { return kTop + kCell * (row + 0.5f); }

    void Press(float x, float y)
    {
        ASSERT_TRUE(field.OnMouse(x, y, 0x201, 1));
        field.Update(16);
        ASSERT_EQ(field.GetState(), EFS_DRAG);
        mPointer[0] = x;
        mPointer[1] = y;
    }
    // Moves the pointer by (dx, dy) with the button held, then one frame.
    void Move(float dx, float dy, uint32_t dt = 16)
    {
        mPointer[0] += dx;
        mPointer[1] += dy;
        EXPECT_TRUE(field.OnMouse(mPointer[0], mPointer[1], 0x200, 1));
        field.Update(dt);
    }
    void Release() { EXPECT_TRUE(field.OnMouse(mPointer[0], mPointer[1], 0x202, 0)); }
    // Frames of dt until the field is idle; the number of frames, or -1.
    int UpdateUntilIdle(uint32_t dt, int limit = 10000)
    {
        for (int frame = 1; frame <= limit; ++frame) {
            field.Update(dt);
            if (field.GetState() == EFS_IDLE)
                return frame;
        }
        return -1;
    }

    SavedRand savedRand;
    Field field;

private:
    D3DPRESENT_PARAMETERS mSavedPresent;
    unsigned mSavedWidth;
    unsigned mSavedHeight;
    float mPointer[2] = {0.0f, 0.0f};
};

} // namespace test
