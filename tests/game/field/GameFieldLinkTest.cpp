#include "FieldTestUtil.h"

#include "game/effects/EffectsManager.h"

namespace test {
namespace {

struct LinkLandingCase {
    const char* name;
    const char* board;
    int column, row;
    // The partner's draws: rand() % 3 - 1 gives the column step, then the row step.
    int columnDraw, rowDraw;
    // The links afterwards as "first>second" by CellIndex, and the egg's bonus.
    std::vector<std::string> links;
    EEggBonusType bonus;
};

std::ostream& operator<<(std::ostream& out, const LinkLandingCase& c)
{
    return out << c.name;
}

class LinkLandingTable : public FieldTest, public ::testing::WithParamInterface<LinkLandingCase> {
protected:
    void TearDown() override { EffectsManager::Instance()->Clear(); }
};

// A landing link draws its partner (one discarded draw, then the column and
// the row step) whatever comes of it; an egg owns at most one link, two eggs
// share at most one, and only an egg that took the bonus owns one.
TEST_P(LinkLandingTable, DrawsThePartnerAndKeepsOneLinkPerEggAndPair)
{
    const LinkLandingCase& c = GetParam();
    Load(c.board);
    const int marker = 4321;
    savedRand.Script({0, c.columnDraw, c.rowDraw, marker});
    field.ApplyBonus(c.row, c.column, EBT_LINK, EEBC_BAD);
    EXPECT_EQ(plat::rand(), marker) << "three draws for the partner";
    plat::SetRandHook(std::function<int()>());
    std::vector<std::string> links;
    for (const Field::CellLink& link : field.GetLinks())
        links.push_back(std::to_string(link.first) + ">" + std::to_string(link.second));
    EXPECT_EQ(links, c.links);
    EXPECT_EQ(field.GetCell(c.column, c.row)->GetBonus(), c.bonus);
}

const LinkLandingCase kLinkLandingCases[] = {
    // Draw 2 is a step of +1, 1 none, 0 a step of -1.
    {"APlainEggLinksItsNeighbour", "C C F\nG C M\n", 1, 0, 2, 1, {"1>2"}, EBT_LINK},
    // The partner of (0,0)>(1,0) drawing its owner as partner keeps the one link.
    {"ALinkBackToItsOwnerMakesNoSecond", "C1 C1 F\nG C M\n", 1, 0, 0, 1, {"0>1"}, EBT_DEFAULT},
    {"APartnerMayOwnALinkToAnotherEgg", "C1 C1 F\nG C M\n", 1, 0, 2, 1, {"0>1", "1>2"}, EBT_LINK},
    {"AnOwnerOwnsNoSecondLink", "C1 C1 F\nG C M\n", 0, 0, 1, 2, {"0>1"}, EBT_LINK},
    // Silvecur eggs take no link.
    {"AnEggThatRefusesTheBonusOwnsNoLink", "S C F\nG C M\n", 0, 0, 2, 1, {}, EBT_DEFAULT},
    // One column: the steps sideways turn back and forth and leave the stage.
    {"AOneColumnStageHasNoPartnerBesideAnEgg", "C\nC\nF\n", 0, 1, 2, 1, {}, EBT_DEFAULT},
    {"AOneColumnStageHasNoPartnerDiagonally", "C\nC\nF\n", 0, 1, 0, 2, {}, EBT_DEFAULT},
};

INSTANTIATE_TEST_SUITE_P(Field, LinkLandingTable, ::testing::ValuesIn(kLinkLandingCases),
                         [](const ::testing::TestParamInfo<LinkLandingCase>& info) {
                             return std::string(info.param.name);
                         });

// The field draws its link effects itself; going away, it takes them along.
TEST_F(FieldTest, AFieldGoingAwayHandsNoLinkEffectToTheEffectsManager)
{
    EffectsManager* effects = EffectsManager::Instance();
    effects->Clear();
    {
        Field other;
        LoadBoard(other, "C1 C1 F\nG C2 C2\n", PlainStage(3, 2));
        ASSERT_EQ(other.GetLinks().size(), 2u);
        ASSERT_TRUE(other.GetLinks()[0].effect);
    }
    EXPECT_EQ(effects->GetCount(), 0u);
    effects->Clear();
}

// A removed link's effect fades out in the effects manager.
TEST_F(FieldTest, ARemovedLinkHandsItsEffectToTheEffectsManager)
{
    EffectsManager* effects = EffectsManager::Instance();
    effects->Clear();
    Load("C1 C1 F\nG C M\n");
    field.RemoveCellLinks(1, 0);
    EXPECT_TRUE(field.GetLinks().empty());
    EXPECT_EQ(field.GetCell(0, 0)->GetBonus(), EBT_DEFAULT);
    EXPECT_EQ(effects->GetCount(), 1u);
    effects->Clear();
}

} // namespace
} // namespace test
