// What each egg bonus action starts: its effects in order, their
// parameters and types, the slots their callbacks reach and their delays.
#include "BonusActionTestUtil.h"

#include <cstdlib>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace test {
namespace {

// How the field hands each effect over, and the types it gives: the
// effects read a value only of its exact type.
const std::map<std::string, std::string> kSignatures = {
    {"fx_delayed_job", "Init SetParams Add | callback:function total_time:unsigned"},
    {"fx_particle_trail", "Init SetParams Add | callback:function finish_direction:Vec2 finish_position:Vec2 "
                          "lifetime:unsigned ps_file:string start_direction:Vec2 start_position:Vec2"},
    {"fx_electro", "Init Add | callback:function end_point:Vec2 start_point:Vec2"},
    {"fx_row_destroy", "Init Add | left_point:Vec2 middle_point:Vec2 right_point:Vec2"},
    {"fx_col_destroy", "Init Add | bottom_point:Vec2 middle_point:Vec2 top_point:Vec2"},
    {"fx_link_destroy_trail", "Init SetParams Add | callback:function first_pos:Vec2 second_pos:Vec2"},
    {"fx_particle_system", "Init SetParams Add | emitter_position:Vec3 ps_file:string"},
};

// One table row: edits applied to the plain board, the slot that fires, its bonus, and the words
// the recorded effects must read as, in order.
struct ActionCase {
    const char* name;
    // Space-separated "column,row=..." edits; empty leaves the plain board. In the SkipsStones
    // rows, each slot given "+#" is missing from the targets that BombInTheMiddle or RowDestroyer
    // list.
    const char* changes; // to the plain board
    // The firing slot; every row but BombInACorner and LinkDestroyerAtTheEdge fires from 4,3.
    int column, row;
    EEggBonusType bonus;
    // "column,row@delay" for a target reached after a delay, a bare "column,row" for one with
    // none, or effect names and particle files for effects with no slot; the part before '@' must
    // match exactly.
    std::vector<std::string> expected; // target@delay
};

// In these rows the delay grows with distance from the firing slot: the bomb gives 749 for one
// slot, 1060 for a diagonal step (about 749.5 × 1.414) and 1499 for two slots, while the row
// destroyer gives 750 per slot. ColumnDestroyerSkipsItself lists no 4,3, though the row destroyer
// includes its own slot at 0.
const ActionCase kActions[] = {
    {"BombInTheMiddle",
     "",
     4,
     3,
     EBT_BOMB,
     {"4,1@1499", "3,2@1060", "4,2@749", "5,2@1060", "2,3@1499", "3,3@749", "4,3@0", "5,3@749", "6,3@1499",
      "3,4@1060", "4,4@749", "5,4@1060", "4,5@1499"}},
    {"BombInACorner", "", 0, 0, EBT_BOMB, {"0,0@0", "1,0@749", "2,0@1499", "0,1@749", "1,1@1060", "0,2@1499"}},
    {"BombSkipsStones",
     "4,2=+# 2,3=+# 5,4=+#",
     4,
     3,
     EBT_BOMB,
     {"4,1@1499", "3,2@1060", "5,2@1060", "3,3@749", "4,3@0", "5,3@749", "6,3@1499", "3,4@1060", "4,4@749",
      "4,5@1499"}},
    {"RowDestroyer",
     "",
     4,
     3,
     EBT_ROW_DESTROY,
     {"0,3@3000", "1,3@2250", "2,3@1500", "3,3@750", "4,3@0", "5,3@750", "6,3@1500", "7,3@2250", "8,3@3000",
      "fx_row_destroy"}},
    {"RowDestroyerSkipsStones",
     "1,3=+# 7,3=+#",
     4,
     3,
     EBT_ROW_DESTROY,
     {"0,3@3000", "2,3@1500", "3,3@750", "4,3@0", "5,3@750", "6,3@1500", "8,3@3000", "fx_row_destroy"}},
    {"RowDestroyerAmongStones",
     "0,3=+# 1,3=+# 2,3=+# 3,3=+# 5,3=+# 6,3=+# 7,3=+# 8,3=+#",
     4,
     3,
     EBT_ROW_DESTROY,
     {"4,3@0", "fx_row_destroy"}},
    {"ColumnDestroyerSkipsItself",
     "",
     4,
     3,
     EBT_COL_DESTROY,
     {"4,0@2250", "4,1@1500", "4,2@750", "4,4@750", "4,5@1500", "4,6@2250", "fx_col_destroy"}},
    {"ColumnDestroyerAmongStones",
     "4,0=+# 4,1=+# 4,2=+# 4,4=+# 4,5=+# 4,6=+#",
     4,
     3,
     EBT_COL_DESTROY,
     {"fx_col_destroy"}},
    {"LinkDestroyer",
     "1,1=+1 2,2=+1 7,5=+2 6,6=+2 4,2=+#",
     4,
     3,
     EBT_LINK_DESTROY,
     {"1,1", "2,2", "7,5", "6,6", "4,2", "4,4", "3,3", "5,3"}},
    {"LinkDestroyerAtTheEdge", "", 0, 6, EBT_LINK_DESTROY, {"0,5", "1,6"}},
    {"StoneDestroyer",
     "0,0=+# 4,2=+# 8,6=+#",
     4,
     3,
     EBT_STONE_DESTROY,
     {"4,2@749", "4,4@749", "3,3@749", "5,3@749", "0,0@3749", "4,2@749", "8,6@3749", "fx_stone_destroy.ps 4,3"}},
    {"LockDestroyer",
     "1,0=O 6,2=O! 2,5=O",
     4,
     3,
     EBT_LOCK_DESTROY,
     {"1,0@3181", "6,2@1677", "2,5@2121", "fx_glorus_power_destroy.ps 4,3"}},
};

// The same delays in interface units whatever the back buffer: 800 x 600
// exactly, 1024 x 768 within a tick.
class ActionTable : public BonusActionTest,
                    public ::testing::WithParamInterface<std::tuple<ActionCase, unsigned>> {
};

// Splits an entry at '@': "3,2@1060" returns "3,2" and sets delay to 1060. An entry with no '@'
// returns whole, since substr up to npos keeps everything, and sets delay to -1.
std::string Word(const std::string& word, int& delay)
{
    const size_t at = word.find('@');
    delay = at == std::string::npos ? -1 : std::atoi(word.c_str() + at + 1);
    return word.substr(0, at);
}

// Used only in failure messages: single spaces between words, with no leading space because the
// first word goes onto an empty string.
std::string Joined(const std::vector<std::string>& words)
{
    std::string out;
    for (const std::string& word : words)
        out += (out.empty() ? "" : " ") + word;
    return out;
}

// Runs once per table row and back-buffer width.
TEST_P(ActionTable, SendsItsEffectsToItsTargetsInOrderWithDelaysByDistance)
{
    const ActionCase& action = std::get<0>(GetParam());
    const unsigned width = std::get<1>(GetParam());
    // The height keeps a 4:3 shape: 800 gives 600 and 1024 gives 768.
    SetBackBuffer(width, width * 3 / 4);
    Load60(PlainBoard(action.changes));

    const auto made = Fire(action.column, action.row, action.bonus);
    // Every effect made must have a name listed in kSignatures, and its calls and parameter types
    // must match that entry exactly.
    for (const auto& effect : made) {
        const auto signature = kSignatures.find(effect->name);
        ASSERT_NE(signature, kSignatures.end()) << effect->name;
        // Built in the same "calls | name:type ..." form as kSignatures, so one string comparison
        // checks both.
        EXPECT_EQ(effect->Calls() + " | " + effect->Types(), signature->second) << effect->name;
    }
    const std::vector<std::string> words = Read(made);
    // At 800 x 600 the delays must be exact; at 1024 x 768 they may be off by one tick.
    const int tolerance = width == 800 ? 0 : 1;
    // Checking the count first keeps the indexing below in range; ASSERT stops the test here on a
    // mismatch.
    ASSERT_EQ(words.size(), action.expected.size()) << Joined(words);
    for (size_t i = 0; i < words.size(); ++i) {
        int got = 0, want = 0;
        // Words are compared position by position, so the order of targets matters as much as
        // which targets appear.
        EXPECT_EQ(Word(words[i], got), Word(action.expected[i], want)) << Joined(words);
        EXPECT_LE(std::abs(got - want), tolerance) << words[i] << " for " << action.expected[i];
    }
}

// Twelve rows times two widths give 24 tests, named for example "BombInTheMiddleAt800".
INSTANTIATE_TEST_SUITE_P(Field, ActionTable, ::testing::Combine(::testing::ValuesIn(kActions), ::testing::Values(800u, 1024u)),
                         [](const ::testing::TestParamInfo<std::tuple<ActionCase, unsigned>>& info) {
                             return std::string(std::get<0>(info.param).name) + "At" +
                                    std::to_string(std::get<1>(info.param));
                         });


// The centre of a slot of the 9 x 7 field in interface units.
zov::Vec2 Centre(int column, int row)
{
    // Slots are 60 units apart, so Centre(4, 3) is (400, 300), the middle of an 800 x 600 screen.
    return zov::Vec2(160.0f + 60.0f * column, 120.0f + 60.0f * row);
}

void ExpectPoint(const zov::Vec2& got, const zov::Vec2& want, const std::string& what)
{
    EXPECT_NEAR(got.x, want.x, 0.01f) << what;
    EXPECT_NEAR(got.y, want.y, 0.01f) << what;
}

// Draws of 32767 whoever takes them: the targets cannot depend on how many
// draws the effects themselves take.
class ConstantDraws : public BonusActionTest {
protected:
    // Every draw returns the same value, so the targets are the same however many draws come
    // first.
    ConstantDraws() { plat::SetRandHook([]() { return 32767; }); }
};

TEST_F(ConstantDraws, LightningHitsTheFirstRowOfEveryColumnButNeverAStone)
{
    // The stone at 2,0 is why column 2 is absent from the expected list.
    Load60(PlainBoard("2,0=+#"));
    const auto made = Fire(4, 3, EBT_LIGHTING);
    const std::vector<std::string> words = Read(made);
    const std::vector<std::string> expected = {"0,0", "1,0", "3,0", "4,0", "5,0", "6,0", "7,0", "8,0"};
    ASSERT_EQ(words, expected);
    for (size_t i = 0; i < made.size(); ++i) {
        ExpectPoint(made[i]->Get<zov::Vec2>("start_point"), Centre(4, 3), words[i]);
        // words[i][0] - '0' reads the column from the word's first character; this works because
        // the 9 columns all have single-digit numbers.
        ExpectPoint(made[i]->Get<zov::Vec2>("end_point"), Centre(words[i][0] - '0', 0), words[i]);
    }
}

// Row 1's target carries a stone and row 3's is the firing egg itself,
// already marked: those rows get no trail.
TEST_F(ConstantDraws, RecolourSendsATrailToTheEighthColumnOfEveryRowWhoseEggIsFree)
{
    // The stone at 7,1 removes row 1. Row 3 is the firing slot itself, so five rows remain.
    Load60(PlainBoard("7,1=+#"));
    const auto made = Fire(7, 3, EBT_RECOLOR);
    // Five trails plus one last effect.
    ASSERT_EQ(made.size(), 6u);
    const int rows[] = {0, 2, 4, 5, 6};
    // The first five effects are the trails in row order, skipping rows 1 and 3.
    for (size_t i = 0; i < 5; ++i) {
        const RecordedEffect& trail = *made[i];
        const int row = rows[i];
        ExpectPoint(trail.Get<zov::Vec2>("start_position"), Centre(7, 3), "start");
        ExpectPoint(trail.Get<zov::Vec2>("finish_position"), Centre(7, row), "finish");
        // Only the lengths of the directions are checked, each within its tolerance.
        EXPECT_NEAR(trail.Get<zov::Vec2>("start_direction").Length(), 300.0f, 0.5f);
        EXPECT_NEAR(trail.Get<zov::Vec2>("finish_direction").Length(), 100.0f, 0.2f);
        EXPECT_EQ(trail.Get<unsigned int>("lifetime"), 8000u);
        EXPECT_EQ(trail.Get<std::string>("ps_file"), "resources\\effects\\fx_recolor_trail.ps");
    }
    // The landings make recolour bursts; the last effect is the sample's one delay.
    const std::vector<std::string> expected = {"fx_recolor_egg.ps 7,0", "fx_recolor_egg.ps 7,2", "fx_recolor_egg.ps 7,4",
                                               "fx_recolor_egg.ps 7,5", "fx_recolor_egg.ps 7,6", "-@8000"};
    std::vector<std::string> words = Read(made);
    EXPECT_EQ(words, expected);
}

} // namespace
} // namespace test
