/*
 * Checks the name tables and lookups that game files, help messages and scripts share.
 * Parameterised cases pass exact strings to EggTypeFromName and EggBonusFromName and expect the
 * table index. When nothing matches they expect the table's size instead: 9 for egg kinds and 14
 * for bonuses. Other tests check that every help topic key has non-empty text in the shipped
 * messages book. They also check that RegisterGameScriptConstants gives Lua the enum values as
 * plain global numbers, with no constant for any trophy after the first.
 */
#include "support/LuaTestUtil.h"

#include "game/field/GameNames.h"
#include "game/field/GameScriptConstants.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

// One lookup case: text goes to one of the two lookups and must give expected exactly, and name
// becomes the generated test name.
struct LookupCase {
    const char* name; // test name
    std::string text;
    bool bonus; // looked up as a bonus, else as an egg kind
    int expected;
};

class NameLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(NameLookup, GivesTheIndexOfTheExactName)
{
    const LookupCase& c = GetParam();
    EXPECT_EQ(c.bonus ? EggBonusFromName(c.text) : EggTypeFromName(c.text), c.expected);
}

// A miss returns the size of the table that was searched, so 9 means no egg kind and 14 means no
// bonus. Matching is exact, with no case folding or trimming, so "Phuktu" and "phuktu " both miss.
INSTANTIATE_TEST_SUITE_P(Names, NameLookup,
                         ::testing::Values(LookupCase{"FirstKind", "phuktu", false, 0},
                                           LookupCase{"LastKind", "evalon", false, 8},
                                           LookupCase{"CapitalisedKindIsNoKind", "Phuktu", false, 9},
                                           LookupCase{"KindWithTrailingBlankIsNoKind", "phuktu ", false, 9},
                                           LookupCase{"EmptyKindIsNoKind", "", false, 9},
                                           LookupCase{"LightingIsBonusFive", "lighting", true, 5},
                                           LookupCase{"LightningIsNoBonus", "lightning", true, 14},
                                           LookupCase{"LastBonus", "lock_destroy", true, 13},
                                           LookupCase{"NoneIsBonusZero", "default", true, 0},
                                           LookupCase{"KindNameIsNoBonus", "phuktu", true, 14}),
                         [](const ::testing::TestParamInfo<LookupCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(GameNames, TablesHoldTheNamesFilesAndMessagesUse)
{
    // Spot checks tie enum constants to the strings that data files and message keys use; trophy
    // keys start at EHMT_TROPHY_FIRST.
    EXPECT_EQ(CellKindNames[EET_MIVOHA], "mivoha");
    EXPECT_EQ(EggBonusNames[EBT_LIGHTING], "lighting");
    EXPECT_EQ(HelpTopicKeys[EHMT_NO_MOVES], "no_moves");
    EXPECT_EQ(HelpTopicKeys[EHMT_TROPHY_FIRST], "trophy_8_eggs");
    EXPECT_EQ(HelpTopicKeys[31], "trophy_cross_bonus");
    // Every name finds itself: no two entries alike.
    for (int k = 0; k < MAX_EGGS; ++k)
        EXPECT_EQ(EggTypeFromName(CellKindNames[k]), k);
    for (int b = 0; b < MAX_BONUSES; ++b)
        EXPECT_EQ(EggBonusFromName(EggBonusNames[b]), b);
}

// The help window forms its key from the topic: the shipped book must answer
// every one with a text.
TEST(GameNames, EveryHelpTopicHasATextInTheShippedBook)
{
    std::ifstream source(std::string(ZOV_SOURCE_DIR) + "/content/scripts/messages.book");
    ASSERT_TRUE(source.good());
    std::stringstream text;
    text << source.rdbuf();
    const std::string book = text.str();
    for (const std::string& key : HelpTopicKeys) {
        // The pattern needs at least one character between the quotes, so an entry with empty text
        // fails for its key.
        const std::regex entry("entry HELP_" + key + "\\s*\\{\\s*text \"[^\"]+\"");
        EXPECT_TRUE(std::regex_search(book, entry)) << key;
    }
}

class GameScriptConstants : public test::LuaTest {};

TEST_F(GameScriptConstants, ScriptsReadThemAsGlobalNumbers)
{
    RegisterGameScriptConstants(L);
    ASSERT_EQ(Run("r = { EET_PHUKTU, EET_EVALON, EBT_LOCK_DESTROY, MAX_BONUSES, MAX_GAME_BONUSES,"
                  " EHMT_NO_MOVES, EHMT_TROPHY_FIRST, EHMT_MAX_HELP_MESSAGES, EGMT_CLASSIC, EGBT_MAGIC_DUST,"
                  " EGMT_MAX_MODES, MAX_EGGS }"
                  " text = table.concat(r, ' ')"),
              "");
    // The values come in list order; for example, EHMT_MAX_HELP_MESSAGES is 33, one past the last
    // topic. Top() of 0 shows that registering and running leave the Lua stack empty.
    EXPECT_EQ(String("text"), "0 8 13 14 3 21 22 33 1 2 2 9");
    EXPECT_EQ(Top(), 0);
}

TEST_F(GameScriptConstants, TrophiesAfterTheFirstHaveNoConstant)
{
    RegisterGameScriptConstants(L);
    // Any global holding a number from 23 to 32 whose name starts with EHMT_.
    ASSERT_EQ(Run("found = ''"
                  " for name, value in pairs(_G) do"
                  "   if string.sub(name, 1, 5) == 'EHMT_' and value > 22 and value < 33 then"
                  "     found = found .. name .. ' ' end end"),
              "");
    EXPECT_EQ(String("found"), "");
}

} // namespace
