// Cells through the save archives: every kind comes back as itself and goes
// on where it was; saving a loaded cell gives the same bytes; a damaged
// archive is reported, not fatal.
#include "game/field/CellTestUtil.h"

#include "game/effects/FX_ParticleSystem.h"
#include "game/field/ClifurCell.h"
#include "game/field/GameFieldCell.h"
#include "game/field/GameNames.h"
#include "game/field/GlorusCell.h"

#include "engine/core/Caches.h"
#include "engine/core/FileSystem.h"
#include "engine/core/SaveFile.h"
#include "engine/core/SaveIArchive.h"
#include "engine/core/SaveOArchive.h"

#include <boost/serialization/shared_ptr.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <typeinfo>

namespace {

// The inner scope ends the archive before the stream is read, so everything the archive writes is
// in the returned bytes.
std::string Save(const boost::shared_ptr<GameFieldCell>& cell)
{
    std::ostringstream out;
    {
        zov::SaveOArchive archive(out);
        // Going through the shared_ptr writes the cell's class information, which lets Load
        // rebuild the same kind.
        archive << boost::serialization::make_nvp("cell", cell);
    }
    return out.str();
}

// Starts from an empty pointer; the archive creates the cell of the class named in the bytes.
boost::shared_ptr<GameFieldCell> Load(const std::string& bytes)
{
    std::istringstream in(bytes);
    zov::SaveIArchive archive(in);
    boost::shared_ptr<GameFieldCell> cell;
    archive >> boost::serialization::make_nvp("cell", cell);
    return cell;
}

// A cell with every saved member away from its default.
boost::shared_ptr<GameFieldCell> Busy(EEggType kind)
{
    // Each call below moves one saved member away from its default, so a member lost on save or
    // load shows up as a different value.
    const boost::shared_ptr<GameFieldCell> cell = GameFieldCell::Create(kind);
    cell->SetGeometry(123.5f, 234.25f, 48.0f, 56.0f, 0.25f, 0.0f, 1.0f, 0.75f);
    cell->SetColorModulator(zov::ARGB(0x80FF4020));
    cell->SetPositionOffset(zov::Vec2(3.0f, -4.0f));
    cell->SetScale(zov::Vec2(1.25f, 0.5f));
    cell->mGameBonus = EGBT_SHUFFLE;
    cell->SetHighlight(true);
    // Leaves the state and times the round-trip test expects: state time 1234, state end 2500,
    // highlight 1234 and link touch 11234.
    cell->Update(1234);
    return cell;
}

class CellArchive : public test::EffectsClearingTest, public ::testing::WithParamInterface<int> {};
class CellArchiveHalfWay : public test::EffectsClearingTest {};
class CellArchiveDamage : public test::EffectsClearingTest {};

TEST_P(CellArchive, EveryKindLoadsAsItselfAndSavesTheSameBytes)
{
    const EEggType kind = static_cast<EEggType>(GetParam());
    const boost::shared_ptr<GameFieldCell> cell = Busy(kind);
    const std::string bytes = Save(cell);
    // The export key names the kind's class.
    std::string key = CellKindNames[kind];
    // The key is the kind's name with its first letter raised to upper case; EET_MIVOHA alone uses
    // a different spelling.
    key[0] = static_cast<char>(std::toupper(key[0]));
    if (kind == EET_MIVOHA)
        key = "MiVoHa";
    // The class's export key must appear in the saved bytes.
    EXPECT_NE(bytes.find(key + "Cell"), std::string::npos);

    const boost::shared_ptr<GameFieldCell> loaded = Load(bytes);
    ASSERT_TRUE(loaded);
    // typeid of the dereferenced pointer compares dynamic types, so the loaded cell must be the
    // same subclass, not just a GameFieldCell.
    EXPECT_EQ(typeid(*loaded), typeid(*cell));
    EXPECT_EQ(loaded->mKind, kind);
    EXPECT_EQ(loaded->mState, ECS_HIGHLIGHT_ON);
    EXPECT_EQ(loaded->mGameBonus, EGBT_SHUFFLE);
    EXPECT_EQ(loaded->GetStateTime(), 1234u);
    EXPECT_EQ(loaded->GetStateEndTime(), 2500u);
    EXPECT_EQ(loaded->GetHighlightTime(), 1234u);
    EXPECT_EQ(loaded->GetLinkTouchTime(), 11234u);
    EXPECT_EQ(loaded->GetX(), 123.5f);
    EXPECT_EQ(loaded->GetColorModulator().value, 0x80FF4020u);
    EXPECT_EQ(loaded->GetScale().x, 1.25f);
    // A cell with no bonus has no effects, and none are made on load.
    EXPECT_FALSE(loaded->GetBonusEffect());
    EXPECT_FALSE(loaded->GetBoomEffect());
    EXPECT_FALSE(loaded->GetRuneEffect());
    // Saving the loaded cell must give byte-for-byte the same archive.
    EXPECT_EQ(Save(loaded), bytes);
}

// One test per kind from 0 up to MAX_EGGS, named by CellKindNames.
INSTANTIATE_TEST_SUITE_P(Kinds, CellArchive, ::testing::Range(0, static_cast<int>(MAX_EGGS)),
                         [](const ::testing::TestParamInfo<int>& info) { return CellKindNames[info.param]; });

// The bytes a cell's members take after its class information: the base
// part in the order of the saved form, then the kind's own members.
std::string MemberBytes(const GameFieldCell& cell)
{
    // The empty archive measures the bytes an archive writes on its own; cutting that many from
    // the front leaves only the members.
    std::ostringstream header, out;
    {
        zov::SaveOArchive empty(header);
    }
    {
        zov::SaveOArchive ar(out);
        // Member order: four 32-bit times, four enums as int32, eight geometry floats, three
        // effect pointers, then colour, offset and scale.
        for (uint32_t time : {cell.GetStateTime(), cell.GetStateEndTime(), cell.GetHighlightTime(),
                              cell.GetLinkTouchTime()})
            ar << time;
        for (int32_t value : {int32_t(cell.mState), int32_t(cell.mKind), int32_t(cell.mBonus),
                              int32_t(cell.mGameBonus)})
            ar << value;
        // The geometry Busy gives.
        for (float value : {cell.GetX(), cell.GetY(), cell.GetWidth(), cell.GetHeight(), 0.25f, 0.0f, 1.0f, 0.75f})
            ar << value;
        const boost::shared_ptr<Effect> none;
        // Three empty effect pointers, as a Busy cell holds none.
        ar << none << none << none;
        ar << cell.GetColorModulator().value << cell.GetPositionOffset() << cell.GetScale();
        // Only a stone or a lock adds members after the base part: a phase as int32 followed by
        // its times.
        if (const ClifurCell* stone = dynamic_cast<const ClifurCell*>(&cell))
            ar << int32_t(stone->GetStonePhase()) << stone->GetStoneTime();
        if (const GlorusCell* lock = dynamic_cast<const GlorusCell*>(&cell))
            ar << int32_t(lock->GetLockPhase()) << lock->GetTouchTime() << lock->GetLockTime();
    }
    return out.str().substr(header.str().size());
}

class CellSavedForm : public test::EffectsClearingTest, public ::testing::WithParamInterface<int> {};

// If the tail matches MemberBytes, everything in front of it is class information and the members
// are in the expected order.
TEST_P(CellSavedForm, EndsWithItsMembersInTheirOrder)
{
    const boost::shared_ptr<GameFieldCell> cell = Busy(static_cast<EEggType>(GetParam()));
    const std::string bytes = Save(cell);
    const std::string members = MemberBytes(*cell);
    // Keeps the substr below in range.
    ASSERT_GT(bytes.size(), members.size());
    EXPECT_EQ(bytes.substr(bytes.size() - members.size()), members);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CellSavedForm, ::testing::Range(0, static_cast<int>(MAX_EGGS)),
                         [](const ::testing::TestParamInfo<int>& info) { return CellKindNames[info.param]; });

TEST_F(CellArchiveHalfWay, AStoneHalfAppearedGoesOnAppearing)
{
    // Expected times step by half the ticks given: 10000 ticks leave stone time 5000, and 4000
    // more give 7000, which shows as animation 0.7. Another 3000 of stone time reaches 10000, and
    // the later 6000 ticks pass that point.
    const boost::shared_ptr<GameFieldCell> cell = GameFieldCell::Create(EET_CLIFUR);
    ASSERT_TRUE(cell->SetBonus(EBT_STONE));
    cell->Update(10000);
    const boost::shared_ptr<GameFieldCell> loaded = Load(Save(cell));
    ClifurCell* stone = dynamic_cast<ClifurCell*>(loaded.get());
    ASSERT_TRUE(stone);
    EXPECT_EQ(stone->GetStonePhase(), ESP_APPEARING);
    EXPECT_EQ(stone->GetStoneTime(), 5000u);
    stone->Update(4000);
    EXPECT_EQ(stone->GetStoneTime(), 7000u);
    EXPECT_FLOAT_EQ(stone->GetAnimationTime(), 0.7f);
    stone->Update(6000);
    // The loaded stone finishes appearing instead of restarting or jumping ahead.
    EXPECT_EQ(stone->GetStonePhase(), ESP_STEADY);
}

TEST_F(CellArchiveHalfWay, ALockHalfClosedGoesOnClosing)
{
    const boost::shared_ptr<GameFieldCell> cell = GameFieldCell::Create(EET_GLORUS);
    ASSERT_TRUE(cell->SetBonus(EBT_LOCK));
    cell->Update(10000);
    // The touch starts the closing, so 500 ticks later the lock is half-way and its touch time is
    // 500.
    cell->OnLockTouch();
    cell->Update(500);
    const boost::shared_ptr<GameFieldCell> loaded = Load(Save(cell));
    GlorusCell* lock = dynamic_cast<GlorusCell*>(loaded.get());
    ASSERT_TRUE(lock);
    EXPECT_EQ(lock->GetLockPhase(), ELP_CLOSING);
    EXPECT_EQ(lock->GetLockTime(), 5250u);
    EXPECT_EQ(lock->GetTouchTime(), 500u);
    EXPECT_EQ(lock->GetBonus(), EBT_LOCK);
    // The glow effect is rebuilt on load rather than lost.
    EXPECT_TRUE(dynamic_cast<FX_ParticleSystem*>(lock->GetBonusEffect().get())) << "the cold glow comes back";
    lock->Update(9502);
    EXPECT_EQ(lock->GetLockPhase(), ELP_STEADY);
}

// A glow of eight particles that live long and are renewed.
const char* const kGlow = "particle_system { is_2d 1 update_period 50\n"
                          " subsystem { max_particles 8 lifetime 100000 life_variation 0 starttime_variation 0\n"
                          "  volume 4 4 0 velocity 10 velocity_variation 5 acceleration 0 accelerate_variation 0\n"
                          "  motionrand 0 motionrand_variation 0 size 8 size_variation 0 } }\n";

// Writes the two particle files into a scratch folder whose search path takes priority, so the
// effects load this glow.
class CellArchiveEffects : public test::EffectsClearingTest {
protected:
    void SetUp() override
    {
        folder.Write("resources/effects/fx_phuktu_power.ps", kGlow);
        folder.Write("resources/effects/fx_mivoha_egg_bomb.ps", kGlow);
        zov::FileSystem::Instance()->AddSearchPath(folder.Prefix(), zov::FileSystem::kHighPriority);
    }
    void TearDown() override
    {
        // The base teardown runs first; clearing the caches afterwards keeps this glow from
        // reaching later tests that read the same file names.
        EffectsClearingTest::TearDown();
        zov::Caches::Instance()->ClearAll();
    }

    test::ScratchFolder folder{"cell_archive"};
};

TEST_F(CellArchiveEffects, AGlowComesBackWithItsParticlesAndSavesTheSameBytes)
{
    const boost::shared_ptr<GameFieldCell> cell = GameFieldCell::Create(EET_PHUKTU);
    ASSERT_TRUE(cell->SetBonus(EBT_BOMB));
    cell->Update(500);
    const FX_ParticleSystem* glow = dynamic_cast<FX_ParticleSystem*>(cell->GetBonusEffect().get());
    ASSERT_TRUE(glow);
    // With eight particles at most and a lifetime of 100000, all eight are alive after 500 ticks.
    ASSERT_EQ(glow->GetParticleSystem().mAliveCount, 8);
    const std::string bytes = Save(cell);
    // The glow is saved inside the cell with its own class information.
    EXPECT_NE(bytes.find("FX_ParticleSystem"), std::string::npos);
    const boost::shared_ptr<GameFieldCell> loaded = Load(bytes);
    const FX_ParticleSystem* back = dynamic_cast<FX_ParticleSystem*>(loaded->GetBonusEffect().get());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetParticleSystem().mAliveCount, 8);
    EXPECT_EQ(back->GetParticleSystem().GetParticles().size(), glow->GetParticleSystem().GetParticles().size());
    EXPECT_FALSE(loaded->GetBoomEffect());
    EXPECT_EQ(Save(loaded), bytes);
}

TEST_F(CellArchiveEffects, ABurstSavedBeforeItsFirstUpdateIsHandedOverByTheLoadedCell)
{
    const boost::shared_ptr<GameFieldCell> cell = GameFieldCell::Create(EET_MIVOHA);
    ASSERT_TRUE(cell->SetBonus(EBT_BOMB));
    // Destroying a bomb egg gives it a boom effect that has not been updated yet.
    cell->StartDestroy();
    ASSERT_TRUE(cell->GetBoomEffect());
    const boost::shared_ptr<GameFieldCell> loaded = Load(Save(cell));
    ASSERT_TRUE(loaded->GetBoomEffect());
    EXPECT_EQ(loaded->mState, ECS_DESTROY);
    // Clearing first means the count below comes only from what the loaded cell hands over.
    EffectsManager::Instance()->Clear();
    loaded->Update(1);
    // After one update the cell no longer holds the burst, and the effects manager holds exactly
    // one effect.
    EXPECT_FALSE(loaded->GetBoomEffect());
    EXPECT_EQ(EffectsManager::Instance()->GetCount(), 1u);
}

// Numbers that name no state or phase, as a damaged file may hold them.
struct DamagedValueCase {
    const char* name;
    EEggType kind;
    // true overwrites the kind's phase; false overwrites the cell's state.
    bool phase; // the kind's own phase, else the cell's state
    // Written as a raw int32, so negative values are possible.
    int32_t value;
};

// Lets gtest print a case by its name.
std::ostream& operator<<(std::ostream& out, const DamagedValueCase& c)
{
    return out << c.name;
}

class CellArchiveDamagedValue : public test::EffectsClearingTest,
                                public ::testing::WithParamInterface<DamagedValueCase> {};

// An unknown state loads as a resting egg, an unknown phase as a standing
// stone or a shut lock; the cell then runs and saves as such.
TEST_P(CellArchiveDamagedValue, LoadsAsTheRestingStateOrTheSteadyPhase)
{
    const DamagedValueCase& c = GetParam();
    const boost::shared_ptr<GameFieldCell> cell = Busy(c.kind);
    // A stone or a lock is needed first, so the kind's phase holds a real value before it is
    // overwritten.
    if (c.kind == EET_CLIFUR) {
        ASSERT_TRUE(cell->SetBonus(EBT_STONE));
    }
    if (c.kind == EET_GLORUS) {
        ASSERT_TRUE(cell->SetBonus(EBT_LOCK));
    }
    std::string bytes = Save(cell);
    // Offset at which the member bytes start.
    const size_t members = bytes.size() - MemberBytes(*cell).size();
    // The state follows the four times; each kind's phase follows the base part.
    const size_t kindMembers = c.kind == EET_CLIFUR ? 8 : c.kind == EET_GLORUS ? 12 : 0;
    // The state comes right after the four 4-byte times, 16 bytes into the members.
    const size_t at = c.phase ? bytes.size() - kindMembers : members + 16;
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((static_cast<uint32_t>(c.value) >> (8 * i)) & 0xFF);
    const boost::shared_ptr<GameFieldCell> loaded = Load(bytes);
    ASSERT_TRUE(loaded);
    if (!c.phase) {
        EXPECT_EQ(loaded->mState, ECS_IDLE);
    } else if (const ClifurCell* stone = dynamic_cast<const ClifurCell*>(loaded.get())) {
        EXPECT_EQ(stone->GetStonePhase(), ESP_STEADY);
    } else if (const GlorusCell* lock = dynamic_cast<const GlorusCell*>(loaded.get())) {
        EXPECT_EQ(lock->GetLockPhase(), ELP_STEADY);
    } else {
        FAIL() << "no kind with a phase";
    }
    // Updating, rendering and a second round trip must work on the corrected value, and the saved
    // form must stay stable.
    loaded->Update(500);
    loaded->Render();
    loaded->RenderOverlay();
    EXPECT_EQ(Save(Load(Save(loaded))), Save(loaded));
}

const DamagedValueCase kDamagedValueCases[] = {
    {"AStateOfThirtyThree", EET_PHUKTU, false, 33},
    {"ANegativeState", EET_EVALON, false, -1},
    {"AStonePhaseOfThree", EET_CLIFUR, true, 3},
    {"AStonePhaseOfMinusOne", EET_CLIFUR, true, -1},
    {"ALockPhaseOfThirtyThree", EET_GLORUS, true, 33},
    {"ALockPhaseOfMinusTwo", EET_GLORUS, true, -2},
};

INSTANTIATE_TEST_SUITE_P(Values, CellArchiveDamagedValue, ::testing::ValuesIn(kDamagedValueCases),
                         [](const ::testing::TestParamInfo<DamagedValueCase>& info) { return info.param.name; });

TEST_F(CellArchiveDamage, ATruncatedFileIsReportedAndLoadingGoesOn)
{
    const std::string bytes = Save(Busy(EET_GLORUS));
    // The process id in the file name keeps runs that happen at the same time apart.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("zov_cell_truncated_" + std::to_string(getpid()))).string();
    {
        std::ofstream out(path, std::ios::binary);
        // Dropping the last 7 bytes cuts into the lock's own members.
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size() - 7));
    }
    test::LogCapture log;
    boost::shared_ptr<GameFieldCell> cell;
    const zov::SaveFileResult result = zov::LoadArchiveFile(path, "GameFieldCell", [&cell](zov::SaveIArchive& ar) {
        ar >> boost::serialization::make_nvp("cell", cell);
    });
    // The file is removed before the checks, so it is gone whatever they find.
    std::filesystem::remove(path);
    // The damage is reported as a Failed result and a log line rather than ending the process.
    EXPECT_EQ(result, zov::SaveFileResult::Failed);
    bool reported = false;
    for (const auto& line : log.Lines())
        reported = reported || line.second.find("Can't load GameFieldCell") != std::string::npos;
    EXPECT_TRUE(reported);
}

} // namespace
