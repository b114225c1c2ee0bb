// Cells through the save archives: every kind comes back as itself and goes
// on where it was; saving a loaded cell gives the same bytes; a damaged
// archive is reported, not fatal.
#include "support/FileTestUtil.h"

#include "game/field/ClifurCell.h"
#include "game/field/GameFieldCell.h"
#include "game/field/GameNames.h"
#include "game/field/GlorusCell.h"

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

std::string Save(const boost::shared_ptr<GameFieldCell>& cell)
{
    std::ostringstream out;
    {
        zov::SaveOArchive archive(out);
        archive << boost::serialization::make_nvp("cell", cell);
    }
    return out.str();
}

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
    const boost::shared_ptr<GameFieldCell> cell = GameFieldCell::Create(kind);
    cell->SetGeometry(123.5f, 234.25f, 48.0f, 56.0f, 0.25f, 0.0f, 1.0f, 0.75f);
    cell->SetColorModulator(zov::ARGB(0x80FF4020));
    cell->SetPositionOffset(zov::Vec2(3.0f, -4.0f));
    cell->SetScale(zov::Vec2(1.25f, 0.5f));
    cell->mGameBonus = EGBT_SHUFFLE;
    cell->SetHighlight(true);
    cell->Update(1234);
    return cell;
}

class CellArchive : public ::testing::TestWithParam<int> {};

TEST_P(CellArchive, EveryKindLoadsAsItselfAndSavesTheSameBytes)
{
    const EEggType kind = static_cast<EEggType>(GetParam());
    const boost::shared_ptr<GameFieldCell> cell = Busy(kind);
    const std::string bytes = Save(cell);
    // The export key names the kind's class.
    std::string key = CellKindNames[kind];
    key[0] = static_cast<char>(std::toupper(key[0]));
    if (kind == EET_MIVOHA)
        key = "MiVoHa";
    EXPECT_NE(bytes.find(key + "Cell"), std::string::npos);

    const boost::shared_ptr<GameFieldCell> loaded = Load(bytes);
    ASSERT_TRUE(loaded);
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
    EXPECT_FALSE(loaded->GetBonusEffect());
    EXPECT_FALSE(loaded->GetBoomEffect());
    EXPECT_FALSE(loaded->GetRuneEffect());
    EXPECT_EQ(Save(loaded), bytes);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CellArchive, ::testing::Range(0, static_cast<int>(MAX_EGGS)),
                         [](const ::testing::TestParamInfo<int>& info) { return CellKindNames[info.param]; });

TEST(CellArchiveHalfWay, AStoneHalfAppearedGoesOnAppearing)
{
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
    EXPECT_EQ(stone->GetStonePhase(), ESP_STEADY);
}

TEST(CellArchiveHalfWay, ALockHalfClosedGoesOnClosing)
{
    const boost::shared_ptr<GameFieldCell> cell = GameFieldCell::Create(EET_GLORUS);
    ASSERT_TRUE(cell->SetBonus(EBT_LOCK));
    cell->Update(10000);
    cell->OnLockTouch();
    cell->Update(500);
    const boost::shared_ptr<GameFieldCell> loaded = Load(Save(cell));
    GlorusCell* lock = dynamic_cast<GlorusCell*>(loaded.get());
    ASSERT_TRUE(lock);
    EXPECT_EQ(lock->GetLockPhase(), ELP_CLOSING);
    EXPECT_EQ(lock->GetLockTime(), 5250u);
    EXPECT_EQ(lock->GetTouchTime(), 500u);
    EXPECT_EQ(lock->GetBonus(), EBT_LOCK);
    lock->Update(9502);
    EXPECT_EQ(lock->GetLockPhase(), ELP_STEADY);
}

TEST(CellArchiveDamage, ATruncatedFileIsReportedAndLoadingGoesOn)
{
    const std::string bytes = Save(Busy(EET_GLORUS));
    const std::string path =
        (std::filesystem::temp_directory_path() / ("zov_cell_truncated_" + std::to_string(getpid()))).string();
    {
        std::ofstream out(path, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size() - 7));
    }
    test::LogCapture log;
    boost::shared_ptr<GameFieldCell> cell;
    const zov::SaveFileResult result = zov::LoadArchiveFile(path, "GameFieldCell", [&cell](zov::SaveIArchive& ar) {
        ar >> boost::serialization::make_nvp("cell", cell);
    });
    std::filesystem::remove(path);
    EXPECT_EQ(result, zov::SaveFileResult::Failed);
    bool reported = false;
    for (const auto& line : log.Lines())
        reported = reported || line.second.find("Can't load GameFieldCell") != std::string::npos;
    EXPECT_TRUE(reported);
}

} // namespace
