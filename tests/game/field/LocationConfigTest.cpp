/*
 * Tests LoadLocationConfig and the copy and clamping rules of LocationConfig. Each parameterised
 * case writes a location file next to a shared bonus.config and loads it through
 * g_locationConfigCache. A successful load must log exactly the listed warnings and pass its
 * check. A failed load must leave both the target and the cache untouched and log an error that
 * starts with the listed text. Further tests cover bonus files shared across spellings, one-based
 * file names, copies that parse into themselves, and the field's own limits on stage size.
 */
#include "game/field/ConfigTestUtil.h"

#include "game/field/GameField.h"
#include "game/field/LocationConfig.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

const char* const kFile = "config\\location1.config";

// A playable stage with five kinds; extra is appended (a key given twice
// takes its last value).
std::string Stage(const std::string& extra = "")
{
    // Five kinds at 0.2 each sum to exactly 1 across the nine egg slots, and each has a classic
    // quota of 5, so a stage built here raises no warning.
    return "stage_config { rows 5 columns 6 arcade_score 300 egg_probability 0.2 0.2 0.2 0.2 0.2 0 0 0 0 "
           "classic_eggs_count 5 5 5 5 5 0 0 0 0 " +
           extra + " }\n";
}

// A location of five playable stages, the first with firstStage appended.
std::string Location(const std::string& extra = "", const std::string& firstStage = "")
{
    // extra comes after all five stages but inside location_config, so it can hold location keys
    // such as pieces_count or a bonus_level_config block.
    std::string text = "location_config {\n background_shader bg.shader paper_shader paper.shader "
                       "color_shader color.shader\n";
    text += Stage(firstStage);
    for (int i = 1; i < 5; ++i)
        text += Stage();
    return text + extra + "\n}\n";
}

std::string Bonus()
{
    // allow_power_egg 1 differs from the default of false, so checks can tell whether a stage or
    // the bonus level read this file.
    return "bonus_config { bonus_probability " + test::ProbabilityRows(0.1f, 1) + " allow_power_egg 1 }";
}

struct LocationCase {
    const char* name;
    // text is the whole file content, and result is what LoadLocationConfig must return for it.
    std::string text;
    zov::Result result;
    // Exact warning lines for a load that succeeds; for one that fails, the
    // start of the error that says why.
    std::vector<std::string> messages;
    // Runs only after a successful load; failing cases pass Nothing.
    std::function<void(const LocationConfig&)> check;
};

void Nothing(const LocationConfig&)
{
}

const LocationConfig::StageConfig& First(const LocationConfig& config)
{
    // at() throws instead of reading past the end when no stage was loaded.
    return config.stages.at(0);
}

class LocationConfigFile : public test::ConfigFileTest, public ::testing::WithParamInterface<LocationCase> {};

TEST_P(LocationConfigFile, LoadsAsWrittenClampsWhatCannotBePlayedOrFailsWhole)
{
    const LocationCase& c = GetParam();
    // Written for every case, so stages naming config\bonus.config find it.
    Write("bonus.config", Bonus());
    const std::string name = Write("location1.config", c.text);
    LocationConfig config;
    config.pieces_count = 99; // a failed load leaves the target as it was
    // Complaints() is printed when the result differs, so the log explains an unexpected outcome.
    ASSERT_EQ(LoadLocationConfig(g_locationConfigCache, config, name), c.result)
        << ::testing::PrintToString(Complaints());
    // On failure the target keeps the 99 set above and the cache gains no entry. Only the first
    // error is matched, by its start. An egg sum of 0.99999, a missing bonus file or an unknown
    // key each fail the whole location.
    if (zov::Failed(c.result)) {
        EXPECT_EQ(config.pieces_count, 99);
        EXPECT_EQ(g_locationConfigCache.GetCount(), 0u);
        ASSERT_EQ(c.messages.size(), 1u);
        EXPECT_TRUE(LoggedStartingWith(c.messages[0])) << c.messages[0];
        return;
    }
    // Warnings must match exactly and in order, so a new or reworded warning fails the case.
    EXPECT_EQ(Complaints(), c.messages);
    c.check(config);
}

INSTANTIATE_TEST_SUITE_P(
    Files, LocationConfigFile,
    ::testing::Values(
        LocationCase{"FiveStagesAsWritten",
                     Location(),
                     zov::ZOV_OK,
                     {},
                     [](const LocationConfig& config) {
                         // ASSERT on the count keeps First and stages[i] from running on a short
                         // list.
                         ASSERT_EQ(config.stages.size(), 5u);
                         EXPECT_EQ(config.background_shader, "bg.shader");
                         EXPECT_EQ(config.paper_shader, "paper.shader");
                         EXPECT_EQ(config.color_shader, "color.shader");
                         EXPECT_EQ(First(config).rows, 5);
                         EXPECT_EQ(First(config).columns, 6);
                         EXPECT_EQ(First(config).arcade_score, 300.0f);
                         // Keys left out take defaults: stage_time 30000000, bad_bonus_turn 5 and
                         // a shuffle progress of 10.
                         EXPECT_EQ(First(config).stage_time, 30000000u);
                         EXPECT_EQ(First(config).bad_bonus_turn, 5);
                         EXPECT_EQ(First(config).game_bonus_shuffle_progress, 10);
                     }},
        LocationCase{"SixStagesInFileOrderWithNothingCarriedOver",
                     "location_config { stage_config { rows 2 arcade_start 500 stage_time 7 bad_bonus_turn 1"
                     " bonus_config config\\bonus.config egg_probability 0.2 0.2 0.2 0.2 0.2 0 0 0 0"
                     " columns 4 arcade_score 10 classic_eggs_count 1 1 1 1 1 0 0 0 0 }\n" +
                         Stage("rows 3") + Stage("rows 4") + Stage("rows 5") + Stage("rows 6") + Stage("rows 7") +
                         "}",
                     zov::ZOV_OK,
                     {"config\\location1.config: stage count 6, the map plays 5"},
                     [](const LocationConfig& config) {
                         // Keys may come in any order, and six stages load with a warning because
                         // the map plays five. The first stage's values do not carry over to the
                         // second, which gets arcade_start 200, the default time and turn, and no
                         // bonus file. Its power eggs are therefore off and bonus_probability[1]
                         // is 0.
                         ASSERT_EQ(config.stages.size(), 6u);
                         for (int i = 0; i < 6; ++i)
                             EXPECT_EQ(config.stages[i].rows, i + 2);
                         EXPECT_EQ(config.stages[0].arcade_start, 500.0f);
                         EXPECT_TRUE(config.stages[0].bonus_config.allow_power_egg);
                         EXPECT_EQ(config.stages[1].arcade_start, 200.0f);
                         EXPECT_EQ(config.stages[1].stage_time, 30000000u);
                         EXPECT_EQ(config.stages[1].bad_bonus_turn, 5);
                         EXPECT_FALSE(config.stages[1].bonus_config.allow_power_egg);
                         EXPECT_EQ(config.stages[1].bonus_config.bonus_probability[1], 0.0f);
                     }},
        LocationCase{"NoBonusLevelBlockGivesTheDefaultBoard",
                     Location(),
                     zov::ZOV_OK,
                     {},
                     [](const LocationConfig& config) {
                         // Without a bonus_level_config block the bonus level is 14 by 24, every
                         // egg is kind 0, every bonus is the first, and power eggs are off.
                         const LocationConfig::BonusLevelConfig& level = config.bonus_level;
                         EXPECT_EQ(level.rows, 14);
                         EXPECT_EQ(level.columns, 24);
                         EXPECT_EQ(level.egg_probability[0], 1.0f);
                         EXPECT_EQ(SumEggProbabilities(level.egg_probability), 1.0f);
                         EXPECT_EQ(level.bonus_config.bonus_probability[0], 1.0f);
                         EXPECT_EQ(level.bonus_config.bonus_probability[1], 0.0f);
                         EXPECT_FALSE(level.bonus_config.allow_power_egg);
                     }},
        LocationCase{"BonusLevelBlockAsWritten",
                     Location("bonus_level_config { rows 10 columns 20 bonus_config Config\\Bonus.Config"
                              " egg_probability 0 0 0 0 0 0 0 0 1 }"),
                     zov::ZOV_OK,
                     {},
                     [](const LocationConfig& config) {
                         // The path Config\Bonus.Config still found bonus.config, since power eggs
                         // are on; EET_EVALON is index 8, the last kind.
                         EXPECT_EQ(config.bonus_level.rows, 10);
                         EXPECT_EQ(config.bonus_level.columns, 20);
                         EXPECT_EQ(config.bonus_level.egg_probability[EET_EVALON], 1.0f);
                         EXPECT_TRUE(config.bonus_level.bonus_config.allow_power_egg);
                     }},
        LocationCase{"BonusLevelRowsTwentyGiveFourteen",
                     Location("bonus_level_config { rows 20 columns 0 }"),
                     zov::ZOV_OK,
                     {"config\\location1.config, bonus level: rows 20 outside 1..14, using 14",
                      "config\\location1.config, bonus level: columns 0 outside 1..24, using 1"},
                     [](const LocationConfig& config) {
                         // The bonus level bounds are 1..14 rows and 1..24 columns. Each
                         // out-of-range value logs its own warning and takes the nearer bound.
                         EXPECT_EQ(config.bonus_level.rows, 14);
                         EXPECT_EQ(config.bonus_level.columns, 1);
                     }},
        LocationCase{"StageSizesBeyondTheFieldAreClamped",
                     Location("", "rows 20 columns 0"),
                     zov::ZOV_OK,
                     {"config\\location1.config, stage 1: rows 20 outside 2..7, using 7",
                      "config\\location1.config, stage 1: columns 0 outside 2..9, using 2"},
                     [](const LocationConfig& config) {
                         // Stage bounds are tighter, 2..7 rows and 2..9 columns, and warnings
                         // count stages from 1.
                         EXPECT_EQ(First(config).rows, 7);
                         EXPECT_EQ(First(config).columns, 2);
                     }},
        LocationCase{"StageSizesOfOneAndTenAreClamped",
                     Location("", "rows 1 columns 10"),
                     zov::ZOV_OK,
                     {"config\\location1.config, stage 1: rows 1 outside 2..7, using 2",
                      "config\\location1.config, stage 1: columns 10 outside 2..9, using 9"},
                     [](const LocationConfig& config) {
                         // One below and one above each bound clamp to that bound.
                         EXPECT_EQ(First(config).rows, 2);
                         EXPECT_EQ(First(config).columns, 9);
                     }},
        LocationCase{"AStageOfOneColumnGetsTwo",
                     Location("", "rows 5 columns 1"),
                     zov::ZOV_OK,
                     {"config\\location1.config, stage 1: columns 1 outside 2..9, using 2"},
                     [](const LocationConfig& config) {
                         // Only the out-of-range value warns; rows 5 is kept without comment.
                         EXPECT_EQ(First(config).rows, 5);
                         EXPECT_EQ(First(config).columns, 2);
                     }},
        LocationCase{"HexadecimalStageTime",
                     Location("", "stage_time 0x1C9C380"),
                     zov::ZOV_OK,
                     {},
                     [](const LocationConfig& config) { EXPECT_EQ(First(config).stage_time, 30000000u); }},
        LocationCase{"PiecesCountMissingGivesSeven",
                     Location(),
                     zov::ZOV_OK,
                     {},
                     [](const LocationConfig& config) { EXPECT_EQ(config.pieces_count, 7); }},
        LocationCase{"PiecesCountTwoGivesThree",
                     Location("pieces_count 2"),
                     zov::ZOV_OK,
                     {"config\\location1.config: pieces_count 2 outside 3..64, using 3"},
                     [](const LocationConfig& config) { EXPECT_EQ(config.pieces_count, 3); }},
        LocationCase{"PiecesCountSixtyFiveGivesSixtyFour",
                     Location("pieces_count 65"),
                     zov::ZOV_OK,
                     {"config\\location1.config: pieces_count 65 outside 3..64, using 64"},
                     [](const LocationConfig& config) { EXPECT_EQ(config.pieces_count, 64); }},
        LocationCase{"AnyNonzeroIsTrueAndAWordIsFalse",
                     Location("", "allow_game_bonus_shuffle 2 allow_game_bonus_magic_dust yes"),
                     zov::ZOV_OK,
                     {},
                     [](const LocationConfig& config) {
                         // Any nonzero number reads as true and a word reads as false.
                         // erase_color, which is left unset, keeps its default of true.
                         EXPECT_TRUE(First(config).allow_game_bonus_shuffle);
                         EXPECT_FALSE(First(config).allow_game_bonus_magic_dust);
                         EXPECT_TRUE(First(config).allow_game_bonus_erase_color);
                     }},
        LocationCase{"DisabledPowerEggsSetTheirBits",
                     Location("", "disabled_power_eggs 1 0 0 0 0 0 0 0 2"),
                     zov::ZOV_OK,
                     {},
                     [](const LocationConfig& config) {
                         // Each nonzero entry sets the bit at its index, so the first and ninth
                         // entries give bits 0 and 8, which is 0x101.
                         EXPECT_EQ(First(config).disabled_power_eggs.to_ulong(), 0x101ul);
                     }},
        // clang-format off
        LocationCase{"MissingArcadeScoreBecomesAThousand",
                     "location_config { stage_config { rows 5 columns 5 egg_probability 0.2 0.2 0.2 0.2 0.2 0 0 0 0"
                     " classic_eggs_count 1 1 1 1 1 0 0 0 0 } }",
            // clang-format on
            zov::ZOV_OK,
            {"config\\location1.config, stage 1: no arcade_score, using 1000",
             "config\\location1.config: stage count 1, the map plays 5"},
            [](const LocationConfig& config) { EXPECT_EQ(First(config).arcade_score, 1000.0f); }},
        LocationCase{"ArcadeScoreOfZeroBecomesAThousand",
                     Location("", "arcade_score 0"),
                     zov::ZOV_OK,
                     {"config\\location1.config, stage 1: arcade_score 0 is not above 0, using 1000"},
                     [](const LocationConfig& config) { EXPECT_EQ(First(config).arcade_score, 1000.0f); }},
        // clang-format off
        LocationCase{"GameBonusProgressOfZeroBecomesTen",
                     Location("", "game_bonus_erase_color_progress 0 game_bonus_magic_dust_progress -3"),
            // clang-format on
            zov::ZOV_OK,
            {"config\\location1.config, stage 1: game_bonus_erase_color_progress 0 is not above 0, using 10",
             "config\\location1.config, stage 1: game_bonus_magic_dust_progress -3 is not above 0, using 10"},
            [](const LocationConfig& config) {
                // Progress values at or below zero, negatives included, fall back to 10 with one
                // warning each, just as arcade_score at or below zero falls back to 1000.
                EXPECT_EQ(First(config).game_bonus_erase_color_progress, 10);
                EXPECT_EQ(First(config).game_bonus_magic_dust_progress, 10);
            }},
        LocationCase{"NegativeQuotaBecomesZero",
                     Location("", "classic_eggs_count 5 -1 5 5 5 0 0 0 0"),
                     zov::ZOV_OK,
                     {"config\\location1.config, stage 1: classic_eggs_count of silvecur is -1, using 0"},
                     [](const LocationConfig& config) { EXPECT_EQ(First(config).classic_eggs_count[1], 0); }},
        LocationCase{"FewerThanFiveKindsAreKeptWithAWarning",
                     Location("", "egg_probability 0.25 0.25 0.25 0.25 0 0 0 0 0"),
                     zov::ZOV_OK,
                     {"config\\location1.config, stage 1: only 4 egg kinds can appear (at least 5 are needed for "
                      "the field to fill)",
                      "config\\location1.config, stage 1: classic_eggs_count of clifur is 5 but its "
                      "egg_probability is 0: the classic stage cannot end"},
                     [](const LocationConfig& config) {
                         // Too few kinds, and a quota on a kind that cannot appear, only warn. The
                         // values stay as written: clifur, at index 4, keeps its quota of 5 and
                         // its probability of 0.
                         EXPECT_EQ(First(config).egg_probability[4], 0.0f);
                         EXPECT_EQ(First(config).classic_eggs_count[4], 5);
                     }},
        LocationCase{"EggSumJustBelowOneFailsTheLocation",
                     Location("", "egg_probability 0.99999 0 0 0 0 0 0 0 0"),
                     zov::ZOV_E_INVALID,
                     {"config\\location1.config, stage 1: egg probabilities sum to 0.99999"},
                     Nothing},
        LocationCase{"BonusLevelEggSumBelowOneFailsTheLocation",
                     // clang-format off
                     Location("bonus_level_config { egg_probability 0.5 0 0 0 0 0 0 0 0 }"), zov::ZOV_E_INVALID,
                     {"config\\location1.config, bonus level: egg probabilities sum to 0.5"}, Nothing},
        LocationCase{"MissingBonusFileFailsTheLocation", Location("", "bonus_config config\\missing.config"),
                     zov::ZOV_E_INVALID, {"Can't load resource: config\\missing.config"}, Nothing},
        LocationCase{"UnknownKeyFailsWithTheParseMessage", Location("", "colour red"), zov::ZOV_E_INVALID,
                     {"Parsing script failed near token red, line 3"}, Nothing}),
    // clang-format on
    [](const ::testing::TestParamInfo<LocationCase>& info) { return std::string(info.param.name); });

using LocationConfigCache = test::ConfigFileTest;

TEST_F(LocationConfigCache, LocationsNamingOneBonusFileInTwoSpellingsShareIt)
{
    Write("bonus.config", Bonus());
    const std::string name =
        Write("location2.config", Location("bonus_level_config { bonus_config CONFIG\\BONUS.config }",
                                           "bonus_config config\\bonus.config"));
    LocationConfig config;
    ASSERT_EQ(LoadLocationConfig(g_locationConfigCache, config, name), zov::ZOV_OK);
    // Two spellings of one path load a single bonus file: the cache holds one entry, and both the
    // first stage and the bonus level read it.
    EXPECT_EQ(g_bonusConfigCache.GetCount(), 1u);
    EXPECT_TRUE(config.stages[0].bonus_config.allow_power_egg);
    EXPECT_TRUE(config.bonus_level.bonus_config.allow_power_egg);
}

TEST_F(LocationConfigCache, FileNameCountsLocationsFromOne)
{
    // Location numbers count from 1, so location 1 is location1.config.
    EXPECT_EQ(LocationConfigFileName(1), "config\\location1.config");
    EXPECT_EQ(LocationConfigFileName(9), "config\\location9.config");
}

// Users copy configurations about (the map, the play screen, the field): a
// copy must parse into itself, and its stages and bonus level too.
TEST(LocationConfigCopy, ParsesIntoItselfNotIntoTheOriginal)
{
    LocationConfig original;
    LocationConfig copy(original);
    LocationConfig assigned;
    assigned = original;
    const std::string text = "location_config { pieces_count 12 " + Stage("rows 3") +
                             "bonus_level_config { rows 9 egg_probability 1 0 0 0 0 0 0 0 0 } }";
    // Both the copy-constructed object and the assigned one must parse the text into themselves.
    for (LocationConfig* target : {&copy, &assigned}) {
        ASSERT_EQ(target->LoadFromMemory(text.data(), static_cast<uint32_t>(text.size())), zov::ZOV_OK);
        EXPECT_EQ(target->pieces_count, 12);
        ASSERT_EQ(target->stages.size(), 1u);
        EXPECT_EQ(target->stages[0].rows, 3);
        EXPECT_EQ(target->bonus_level.rows, 9);
    }
    // The original keeps its defaults: seven pieces, no stages and a 14-row bonus level.
    EXPECT_EQ(original.pieces_count, 7);
    EXPECT_TRUE(original.stages.empty());
    EXPECT_EQ(original.bonus_level.rows, 14);

    // A stage copied out of the list parses into the copy alone.
    LocationConfig::StageConfig stage = copy.stages[0];
    const std::string block = Stage("rows 6");
    // A copied stage and a copied bonus level also parse on their own, leaving the copy's stage at
    // 3 rows and its bonus level at 9.
    ASSERT_EQ(stage.LoadFromMemory(block.data(), static_cast<uint32_t>(block.size())), zov::ZOV_OK);
    EXPECT_EQ(stage.rows, 6);
    EXPECT_EQ(copy.stages[0].rows, 3);
    LocationConfig::BonusLevelConfig level;
    level = copy.bonus_level;
    const std::string levelBlock = "bonus_level_config { rows 4 }";
    ASSERT_EQ(level.LoadFromMemory(levelBlock.data(), static_cast<uint32_t>(levelBlock.size())), zov::ZOV_OK);
    EXPECT_EQ(level.rows, 4);
    EXPECT_EQ(copy.bonus_level.rows, 9);
}

// The configuration keeps a stage's size as written; the field limits it to
// what its cell array holds when it takes the stage.
struct StageSizeCase {
    // name becomes the generated test name; fieldRows and fieldColumns are what the field reports
    // after it takes the stage.
    const char* name;
    int rows, columns;
    int fieldRows, fieldColumns;
};

class StageSizeInTheField : public ::testing::TestWithParam<StageSizeCase> {};

TEST_P(StageSizeInTheField, IsLimitedToWhatTheFieldHolds)
{
    const StageSizeCase& c = GetParam();
    LocationConfig::StageConfig stage;
    stage.rows = c.rows;
    stage.columns = c.columns;
    GameField field;
    // The field applies its own limits, not the configuration's: at most 7 by 9 but as few as 1 by
    // 1, so 0 and -3 both give 1.
    field.SetStageConfig(stage);
    EXPECT_EQ(field.GetRows(), c.fieldRows);
    EXPECT_EQ(field.GetColumns(), c.fieldColumns);
}

INSTANTIATE_TEST_SUITE_P(Sizes, StageSizeInTheField,
                         ::testing::Values(StageSizeCase{"TwentyByTwelveGivesSevenByNine", 20, 12, 7, 9},
                                           StageSizeCase{"ZeroByMinusThreeGivesOneByOne", 0, -3, 1, 1},
                                           StageSizeCase{"FiveBySixStaysFiveBySix", 5, 6, 5, 6}),
                         [](const ::testing::TestParamInfo<StageSizeCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
