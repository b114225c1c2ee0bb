// Whole bonus games on random boards: random groups are clicked until no
// move is left, strikes landing a frame after they start.
#include "BonusBoardTestSupport.h"

#include "game/field/EffectRecorder.h"

#include <string>
#include <utility>

namespace test {
namespace {

class BonusBoardGames : public BonusBoardTest {
protected:
    // Five kinds; one egg in five carries a bonus, any of the thirteen.
    static LocationConfig RandomLocation(int columns, int rows)
    {
        LocationConfig config = BonusLocation(columns, rows);
        for (int k = 0; k < MAX_EGGS; ++k)
            for (int b = 0; b < MAX_BONUSES; ++b)
                config.bonus_level.bonus_config.bonus_probability[k * MAX_BONUSES + b] = b == 0 ? 0.8f : 0.2f / 13;
        for (int k = 0; k < MAX_EGGS; ++k)
            config.bonus_level.bonus_config.power_egg_bonus[k] = EBT_BOMB;
        return config;
    }

    // Runs the callbacks of the effects made since the last call, once each.
    void LandStrikes()
    {
        while (mLanded < recorder.effects.size())
            (void)recorder.effects[mLanded++]->RunCallback();
    }

    // Frames until the board rests with no strike on its way; false when it never does.
    bool Settle()
    {
        for (int frame = 0; frame < 20000; ++frame) {
            board->Update(100);
            const bool waiting = mLanded < recorder.effects.size();
            LandStrikes();
            if (board->GetState() == EBLS_IDLE && !waiting)
                return true;
        }
        return false;
    }

    // A random slot a click would remove something from; false when none is left.
    bool PickMove(int& column, int& row)
    {
        std::vector<std::pair<int, int>> moves;
        for (int r = 0; r < board->GetRows(); ++r)
            for (int c = 0; c < board->GetColumns(); ++c) {
                const BonusBoard::CellPtr& cell = board->GetCell(c, r);
                if (cell && (cell->GetBonus() != EBT_DEFAULT || board->CountGroup(c, r) >= 2))
                    moves.emplace_back(c, r);
            }
        EXPECT_EQ(moves.empty(), !board->HasMoves());
        if (moves.empty())
            return false;
        const auto& move = moves[static_cast<size_t>(plat::rand()) % moves.size()];
        column = move.first;
        row = move.second;
        return true;
    }

    void ExpectConsistent(const std::string& where)
    {
        int eggs = 0;
        for (int r = 0; r < BonusBoard::kRows; ++r)
            for (int c = 0; c < BonusBoard::kColumns; ++c) {
                const BonusBoard::CellPtr& cell = board->GetCell(c, r);
                if (!cell)
                    continue;
                EXPECT_TRUE(r < board->GetRows() && c < board->GetActiveColumns())
                    << where << ": an egg at " << c << "," << r << " outside the board";
                if (cell->mState != ECS_DESTROY && cell->mState != ECS_DEAD)
                    ++eggs;
            }
        EXPECT_EQ(board->GetRemaining(), eggs) << where;
    }

    EffectRecorder recorder;

private:
    size_t mLanded = 0;
};

TEST_F(BonusBoardGames, EveryGameRunsToItsEndWithTheCountTrue)
{
    // Largest first: every later board starts where a larger one was played.
    const std::pair<int, int> sizes[] = {{24, 14}, {16, 10}, {12, 7}, {5, 3}, {24, 14}, {1, 1}};
    for (unsigned seed = 1; seed <= 4; ++seed) {
        for (const auto& size : sizes) {
            const std::string where = "seed " + std::to_string(seed) + ", " + std::to_string(size.first) + "x" +
                                      std::to_string(size.second);
            plat::srand(seed);
            StartBoard(RandomLocation(size.first, size.second));
            ExpectConsistent(where + " at the start");
            int column = 0, row = 0, clicks = 0;
            while (PickMove(column, row) && clicks < 400) {
                ++clicks;
                ASSERT_TRUE(Click(column, row)) << where;
                ASSERT_TRUE(Settle()) << where << ": a pass never ended after click " << clicks;
                ExpectConsistent(where + " after click " + std::to_string(clicks));
                if (HasFailure())
                    return;
            }
            EXPECT_LT(clicks, 400) << where;
        }
    }
}

} // namespace
} // namespace test
