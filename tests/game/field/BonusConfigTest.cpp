/*
 * Tests how LoadBonusConfig reads a bonus_config script into a BonusConfig and into
 * g_bonusConfigCache. A table-driven test writes each text with the fixture's Write and loads it
 * into a target that holds a sentinel probability. On failure it expects no cache entry, an
 * untouched target and a logged reason; on success it checks the flag, the power-egg bonus of each
 * kind and one chosen probability. The helpers build the probability list as nine rows of fourteen
 * numbers, so index row*14+column picks one entry. Other tests cover the parse message, spellings
 * that share a cache entry, retrying a mended file and copies that parse on their own.
 */
#include "game/field/ConfigTestUtil.h"

#include "game/field/BonusConfig.h"
#include "game/field/GameNames.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

// Nine rows whose "no bonus" entries sum to total (the rest 0).
std::string RowsSummingTo(float total)
{
    // Row 0 starts with total minus 8 and the other eight rows start with 1, so the first entries
    // add up to total: for 8.9999, row 0 gets 0.9999.
    std::string s;
    for (int k = 0; k < MAX_EGGS; ++k) {
        s += std::to_string(k == 0 ? total - 8.0f : 1.0f);
        s += " 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
    }
    return s;
}

// The first count of the 126 numbers of a file whose every kind has no bonus.
std::string FirstNumbers(int count)
{
    std::string s;
    // Puts a 1 at each multiple of MAX_BONUSES, so each full row of fourteen starts with 1;
    // shorter counts stop inside the last row.
    for (int i = 0; i < count; ++i)
        s += i % MAX_BONUSES == 0 ? "1 " : "0 ";
    return s;
}

// Kind 0's row sums to 2, kind 1's to 0, the others to 1.
std::string RowsOfTwoAndZero()
{
    // Row 0 sums to 2 and row 1 to 0, and seven rows of 1 follow, so the grand total is 2 + 0 + 7
    // = 9, with a 1.0 at index 1.
    std::string s = "1 1 0 0 0 0 0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
    return s + FirstNumbers(7 * MAX_BONUSES);
}

struct BonusFileCase {
    const char* name;
    std::string text;
    zov::Result result;
    bool allowPowerEgg;
    std::array<int32_t, MAX_EGGS> powerEggBonus;
    // One probability to check: its index and value.
    int index;
    float probability;
};

const std::array<int32_t, MAX_EGGS> kNoPowerEggs = {};

// Only the name, the text and ZOV_E_INVALID matter here, because the test returns before it reads
// the other fields.
BonusFileCase Fails(const char* name, const std::string& text)
{
    return BonusFileCase{name, text, zov::ZOV_E_INVALID, false, kNoPowerEggs, 0, 0.0f};
}

class BonusConfigFile : public test::ConfigFileTest, public ::testing::WithParamInterface<BonusFileCase> {};

TEST_P(BonusConfigFile, LoadsAsWrittenOrFailsWithoutACacheEntry)
{
    const BonusFileCase& c = GetParam();
    const std::string name = Write("bonus.config", c.text);
    BonusConfig target;
    target.bonus_probability[5] = 0.5f; // a failed load leaves the target as it was
    EXPECT_EQ(LoadBonusConfig(target, g_bonusConfigCache, name), c.result);
    if (zov::Failed(c.result)) {
        // The expected counts of 0 here and 1 below assume that the cache is empty when each case
        // starts.
        EXPECT_EQ(g_bonusConfigCache.GetCount(), 0u);
        EXPECT_EQ(target.bonus_probability[5], 0.5f);
        EXPECT_FALSE(Complaints().empty()); // the reason is logged
        return;
    }
    EXPECT_EQ(g_bonusConfigCache.GetCount(), 1u);
    EXPECT_EQ(target.allow_power_egg, c.allowPowerEgg);
    for (int k = 0; k < MAX_EGGS; ++k)
        EXPECT_EQ(target.power_egg_bonus[k], c.powerEggBonus[k]) << CellKindNames[k];
    EXPECT_FLOAT_EQ(target.bonus_probability[c.index], c.probability);
    EXPECT_TRUE(Complaints().empty());
}

std::string File(const std::string& body)
{
    return "bonus_config { " + body + " }";
}

std::string Rows()
{
    return "bonus_probability " + test::ProbabilityRows() + " ";
}

// Each expected index is row*14+column, so 8*14+5 means row 8, column 5. Kind names must be lower
// case: "Phuktu" fails while "silvecur" loads. In the last case glorus, at index 6, keeps
// lock_destroy, its last entry.
INSTANTIATE_TEST_SUITE_P(
    Files, BonusConfigFile,
    ::testing::Values(
        BonusFileCase{"RowsSummingToNinePass", File("bonus_probability " + test::ProbabilityRows(0.25f, 5)),
                      zov::ZOV_OK, false, kNoPowerEggs, 8 * 14 + 5, 0.25f},
        Fails("SumOfEightPointNineNineNineNineFails", File("bonus_probability " + RowsSummingTo(8.9999f))),
        BonusFileCase{"RowsOfTwoAndZeroPassOnTheirTotal", File("bonus_probability " + RowsOfTwoAndZero()),
                      zov::ZOV_OK, false, kNoPowerEggs, 1, 1.0f},
        Fails("CapitalisedKindFails", File(Rows() + "power_egg_bonus Phuktu bomb")),
        Fails("BonusWithALetterTooManyFails", File(Rows() + "power_egg_bonus mivoha bombb")),
        Fails("UnknownKeywordFails", File(Rows() + "power_eggs 1")),
        BonusFileCase{"NoPowerEggBonusMeansNoPowerEggs", File(Rows() + "allow_power_egg 1"), zov::ZOV_OK, true,
                      kNoPowerEggs, 0, 1.0f},
        BonusFileCase{"HexadecimalAllowIsTrue", File("allow_power_egg 0x10 " + Rows()), zov::ZOV_OK, true,
                      kNoPowerEggs, 0, 1.0f},
        // 123 numbers: the list takes "allow_power_egg", "1" and "}" as its
        // last three, so the 1 lands in the probabilities and the flag stays off.
        BonusFileCase{"ShortListSwallowsTheNextKeyword",
                      "bonus_config { bonus_probability " + FirstNumbers(123) + "allow_power_egg 1 }", zov::ZOV_OK,
                      false, kNoPowerEggs, 124, 1.0f},
        BonusFileCase{"KindIsNotCheckedAgainstItsBonus",
                      File(Rows() + "power_egg_bonus silvecur bomb allow_power_egg 1"),
                      zov::ZOV_OK,
                      true,
                      {0, EBT_BOMB, 0, 0, 0, 0, 0, 0, 0},
                      0,
                      1.0f},
        BonusFileCase{"LastEntryForAKindWins",
                      File(Rows() + "power_egg_bonus glorus lock power_egg_bonus evalon lighting "
                                    "power_egg_bonus glorus lock_destroy"),
                      zov::ZOV_OK,
                      false,
                      {0, 0, 0, 0, 0, 0, EBT_LOCK_DESTROY, 0, EBT_LIGHTING},
                      0,
                      1.0f}),
    [](const ::testing::TestParamInfo<BonusFileCase>& info) { return std::string(info.param.name); });

using BonusConfigCache = test::ConfigFileTest;

TEST_F(BonusConfigCache, BadPowerEggNameLogsTheParseMessage)
{
    const std::string name = Write("b.config", "bonus_config {\n power_egg_bonus Phuktu bomb\n next }");
    BonusConfig target;
    EXPECT_EQ(LoadBonusConfig(target, g_bonusConfigCache, name), zov::ZOV_E_INVALID);
    EXPECT_TRUE(Logged("Parsing script failed near token next, line 3"));
}

TEST_F(BonusConfigCache, TwoSpellingsOfOneFileShareOneEntry)
{
    const std::string name =
        Write("shared.config", "bonus_config { bonus_probability " + test::ProbabilityRows() + "}");
    BonusConfig a, b;
    ASSERT_EQ(LoadBonusConfig(a, g_bonusConfigCache, "Config\\Shared.Config"), zov::ZOV_OK);
    ASSERT_EQ(LoadBonusConfig(b, g_bonusConfigCache, name), zov::ZOV_OK);
    EXPECT_EQ(g_bonusConfigCache.GetCount(), 1u);
    // The upper-cased spelling finds the same entry as the written name, so cache keys ignore
    // case.
    EXPECT_EQ(g_bonusConfigCache.Get("CONFIG\\SHARED.CONFIG"), g_bonusConfigCache.Get(name));
}

TEST_F(BonusConfigCache, FailedFileIsTriedAgainOnceMended)
{
    const std::string name =
        Write("mended.config", "bonus_config { bonus_probability " + RowsSummingTo(8.5f) + "}");
    BonusConfig target;
    // Rows summing to 8.5 fail, and nothing is cached, so the rewritten file is read again and its
    // 0.5 at index 3 reaches the target.
    EXPECT_EQ(LoadBonusConfig(target, g_bonusConfigCache, name), zov::ZOV_E_INVALID);
    Write("mended.config", "bonus_config { bonus_probability " + test::ProbabilityRows(0.5f, 3) + "}");
    EXPECT_EQ(LoadBonusConfig(target, g_bonusConfigCache, name), zov::ZOV_OK);
    EXPECT_FLOAT_EQ(target.bonus_probability[3], 0.5f);
}

TEST(BonusConfigCopy, ParsesIntoItselfNotIntoTheOriginal)
{
    BonusConfig original;
    // Both copies are made before any load, so the original must keep its defaults: no cavor
    // bonus, the flag off and 1.0 at index 0.
    BonusConfig copy(original);
    BonusConfig assigned;
    assigned = original;
    const std::string text = "bonus_config { bonus_probability " + test::ProbabilityRows(1.0f, 2) +
                             " power_egg_bonus cavor link_destroy allow_power_egg 1 }";
    ASSERT_EQ(copy.LoadFromMemory(text.data(), static_cast<uint32_t>(text.size())), zov::ZOV_OK);
    ASSERT_EQ(assigned.LoadFromMemory(text.data(), static_cast<uint32_t>(text.size())), zov::ZOV_OK);
    for (const BonusConfig* loaded : {&copy, &assigned}) {
        EXPECT_EQ(loaded->power_egg_bonus[EET_CAVOR], EBT_LINK_DESTROY);
        EXPECT_TRUE(loaded->allow_power_egg);
        EXPECT_FLOAT_EQ(loaded->bonus_probability[2], 1.0f);
    }
    EXPECT_EQ(original.power_egg_bonus[EET_CAVOR], 0);
    EXPECT_FALSE(original.allow_power_egg);
    EXPECT_FLOAT_EQ(original.bonus_probability[0], 1.0f);
}

} // namespace
