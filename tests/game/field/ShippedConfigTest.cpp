// The configuration files the game ships: each loads from the laid-out game
// folder without a warning, and together they make a game that can be played
// through and grows harder.
#include "game/field/ConfigTestUtil.h"

#include "game/field/GameNames.h"
#include "game/field/LocationConfig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

// Locations are numbered 1 to 9; both the per-location suite and the progression test walk this
// range.
const int kLocations = 9;

// Turns a slash path into the backslash form with a trailing separator, e.g. "game/data" becomes
// "game\data\", the form the search path is given in.
std::string Prefix(std::string path)
{
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path + "\\";
}

// What each kind's eggs take (the others take any bonus).
bool Accepts(int kind, int bonus)
{
    // The default bonus is open to every kind, so it never fails a row.
    if (bonus == EBT_DEFAULT)
        return true;
    switch (kind) {
    case EET_SILVECUR: return bonus == EBT_REFLECT;
    case EET_MIVOHA: return bonus == EBT_BOMB;
    case EET_EVALON: return bonus == EBT_LIGHTING;
    // Glorus is the only kind with two bonuses it takes.
    case EET_GLORUS: return bonus == EBT_LOCK || bonus == EBT_LOCK_DESTROY;
    default: return true;
    }
}

// bonus_probability is one flat table of MAX_EGGS rows of MAX_BONUSES each, with row k starting at
// k * MAX_BONUSES. Each row must have no negative entry, sum to 1 within 1e-5, and give weight
// only to bonuses the kind accepts, and each kind's power egg bonus must be one it accepts.
void ExpectPlayableBonuses(const BonusConfig& config, const std::string& where)
{
    for (int k = 0; k < MAX_EGGS; ++k) {
        float row = 0.0f;
        for (int b = 0; b < MAX_BONUSES; ++b) {
            const float p = config.bonus_probability[k * MAX_BONUSES + b];
            row += p;
            EXPECT_GE(p, 0.0f) << where << ", " << CellKindNames[k] << ", " << EggBonusNames[b];
            // A refused bonus may still appear in a row as long as its probability is exactly
            // zero.
            EXPECT_TRUE(p == 0.0f || Accepts(k, b))
                << where << ": " << CellKindNames[k] << " refuses " << EggBonusNames[b];
        }
        EXPECT_NEAR(row, 1.0f, 1e-5f) << where << ", row of " << CellKindNames[k];
        EXPECT_TRUE(Accepts(k, config.power_egg_bonus[k])) << where << ": power egg of " << CellKindNames[k]
                                                           << " is " << EggBonusNames[config.power_egg_bonus[k]];
    }
}

// Reads from the source tree's content/resources, not from the laid-out game folder, after turning
// the config's backslashes into slashes. A file that cannot be opened gives an empty string, which
// PictureSize's searches then fail to match.
std::string SourceText(std::string relative)
{
    std::replace(relative.begin(), relative.end(), '\\', '/');
    std::ifstream in(std::string(ZOV_SOURCE_DIR) + "/content/resources/" + relative, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The picture a shader script maps, as its SVG source is sized: {0, 0}
// when the script or the picture is missing.
std::pair<int, int> PictureSize(const std::string& shader)
{
    // The first search takes the token after "map DiffuseTex" as the picture's name without its
    // ".svg" ending.
    std::smatch map;
    const std::string script = SourceText(shader);
    if (!std::regex_search(script, map, std::regex("map\\s+DiffuseTex\\s+(\\S+)")))
        return {0, 0};
    const std::string svg = SourceText(map[1].str() + ".svg");
    std::smatch size;
    // Width must come before height inside the svg tag; e.g. <svg width="1280" height="1024">
    // gives {1280, 1024}.
    if (!std::regex_search(svg, size, std::regex("<svg[^>]*width=\"(\\d+)\"[^>]*height=\"(\\d+)\"")))
        return {0, 0};
    return {std::stoi(size[1].str()), std::stoi(size[2].str())};
}

// Counts the kinds with a probability above zero; negative entries are not counted.
int KindsThatAppear(const float (&probabilities)[MAX_EGGS])
{
    int n = 0;
    for (float p : probabilities)
        n += p > 0.0f;
    return n;
}

// Puts the built game folder ahead of other search paths, so configuration names resolve to the
// shipped files. The destructor empties both config caches so no loaded config carries over into
// the next test.
class ShippedConfigTest : public test::RestoringTest {
protected:
    ShippedConfigTest()
    {
        zov::FileSystem::Instance()->AddSearchPath(Prefix(ZOV_GAME_DIR_FROM_TESTS),
                                                   zov::FileSystem::kHighPriority);
    }
    ~ShippedConfigTest() override
    {
        g_locationConfigCache.Clear();
        g_bonusConfigCache.Clear();
    }

    // Loads location n (from 1) and fails the test on any warning or error.
    LocationConfig Load(int location)
    {
        // The capture holds only what this load logs; lines at level 2 or below count as warnings
        // or errors here.
        test::LogCapture log;
        LocationConfig config;
        EXPECT_EQ(LoadLocationConfig(g_locationConfigCache, config, LocationConfigFileName(location)),
                  zov::ZOV_OK);
        for (const auto& line : log.Lines())
            EXPECT_GT(line.first, 2) << "location " << location << " logged: " << line.second;
        return config;
    }
};

class ShippedLocation : public ShippedConfigTest, public ::testing::WithParamInterface<int> {};

TEST_P(ShippedLocation, LoadsCleanlyAndEveryStageCanBePlayed)
{
    const int location = GetParam();
    const LocationConfig config = Load(location);
    const std::string file = "location" + std::to_string(location);
    // An assert, not an expect, because the stage loop and its messages rely on exactly five
    // stages.
    ASSERT_EQ(config.stages.size(), 5u) << file;
    EXPECT_GE(config.pieces_count, 3);
    EXPECT_LE(config.pieces_count, 64);

    // For location 3 the prefix is "textures\locations\location3_", so the background must be
    // "textures\locations\location3_background.shader".
    const std::string scheme = "textures\\locations\\" + file + "_";
    EXPECT_EQ(config.background_shader, scheme + "background.shader");
    EXPECT_EQ(config.paper_shader, scheme + "paper.shader");
    EXPECT_EQ(config.color_shader, scheme + "color.shader");
    // The wallpaper command writes the background at the largest screen size.
    const std::pair<int, int> background = PictureSize(config.background_shader);
    EXPECT_GE(background.first, 1280) << config.background_shader;
    EXPECT_GE(background.second, 1024) << config.background_shader;
    // Paper and colour pictures only need a size that can be read, which also proves the script
    // names an existing SVG.
    EXPECT_GT(PictureSize(config.paper_shader).first, 0) << config.paper_shader;
    EXPECT_GT(PictureSize(config.color_shader).first, 0) << config.color_shader;

    for (size_t s = 0; s < config.stages.size(); ++s) {
        const LocationConfig::StageConfig& stage = config.stages[s];
        const std::string where = file + ", stage " + std::to_string(s);
        EXPECT_GE(stage.rows, 2) << where;
        EXPECT_LE(stage.rows, 7) << where;
        EXPECT_GE(stage.columns, 2) << where;
        EXPECT_LE(stage.columns, 9) << where;
        // At least five kinds must have a chance in every stage.
        EXPECT_GE(KindsThatAppear(stage.egg_probability), 5) << where;
        EXPECT_NEAR(SumEggProbabilities(stage.egg_probability), 1.0f, 1e-5f) << where;
        for (int k = 0; k < MAX_EGGS; ++k) {
            // A quota for every kind that appears and none for a kind that never does.
            EXPECT_EQ(stage.classic_eggs_count[k] > 0, stage.egg_probability[k] > 0.0f)
                << where << ", " << CellKindNames[k];
        }
        // The arcade goal must lie above the starting score, or a stage would be won before it
        // begins.
        EXPECT_GT(stage.arcade_score, stage.arcade_start) << where;
        EXPECT_GT(stage.arcade_decrease_speed, 0.0f) << where;
        EXPECT_GE(stage.bad_bonus_turn, 1) << where;
        // A turn bonus only for the kind that takes it, and only when it appears.
        EXPECT_EQ(stage.stone_egg_probability > 0.0f, stage.egg_probability[EET_CLIFUR] > 0.0f) << where;
        EXPECT_EQ(stage.link_egg_probability > 0.0f, stage.egg_probability[EET_CAVOR] > 0.0f) << where;
        EXPECT_EQ(stage.lock_egg_probability > 0.0f, stage.egg_probability[EET_GLORUS] > 0.0f) << where;
        ExpectPlayableBonuses(stage.bonus_config, where);
    }

    // The bonus level gets looser checks: no grid limits beyond one row and one column, and no
    // rule on how many kinds appear.
    const LocationConfig::BonusLevelConfig& level = config.bonus_level;
    EXPECT_NEAR(SumEggProbabilities(level.egg_probability), 1.0f, 1e-5f) << file;
    EXPECT_GE(level.rows, 1);
    EXPECT_GE(level.columns, 1);
    ExpectPlayableBonuses(level.bonus_config, file + ", bonus level");
}

// Range's end is exclusive, so the params are 1 to 9, and the tests are named Location1 to
// Location9.
INSTANTIATE_TEST_SUITE_P(Locations, ShippedLocation, ::testing::Range(1, kLocations + 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Location" + std::to_string(info.param);
                         });

// Stones (clifur), links (cavor) and locks (glorus) arrive one after another
// and stay; goals, speed and turn bonuses grow harder from one location to
// the next.
TEST_F(ShippedConfigTest, GameGrowsHarderFromLocationToLocation)
{
    // Zero means "not seen yet"; locations start at 1, so zero can't be confused with a real
    // location.
    int firstLocation[MAX_EGGS];
    std::fill(firstLocation, firstLocation + MAX_EGGS, 0);
    float lastScore = 0.0f, lastSpeed = 0.0f;
    // The "last" values start where the first location passes every comparison: zero for the
    // rising sums and 1000 for the bad-bonus turn, which must not rise.
    int lastCells = 0, lastBadTurn = 1000, lastPieces = 0;
    for (int location = 1; location <= kLocations; ++location) {
        const LocationConfig config = Load(location);
        ASSERT_EQ(config.stages.size(), 5u);
        float score = 0.0f, speed = 0.0f;
        int cells = 0, badTurn = 0;
        // Score, speed, cells and bad-bonus turn are summed over the five stages, so a location is
        // compared as a whole rather than stage by stage.
        for (const LocationConfig::StageConfig& stage : config.stages) {
            score += stage.arcade_score;
            speed += stage.arcade_decrease_speed;
            cells += stage.rows * stage.columns;
            badTurn += stage.bad_bonus_turn;
            for (int k : {EET_CAVOR, EET_CLIFUR, EET_GLORUS}) {
                // Records the first location in which any stage gives the kind a chance.
                if (stage.egg_probability[k] > 0.0f && firstLocation[k] == 0)
                    firstLocation[k] = location;
            }
        }
        for (int k : {EET_CAVOR, EET_CLIFUR, EET_GLORUS}) {
            // The location that brings a kind in may bring it in at a later stage, so the
            // every-stage rule starts with the location after it.
            if (firstLocation[k] == 0 || firstLocation[k] == location)
                continue;
            for (const LocationConfig::StageConfig& stage : config.stages) {
                EXPECT_GT(stage.egg_probability[k], 0.0f) << CellKindNames[k] << " left in location " << location;
            }
        }
        // Score and speed must rise strictly, cells and piece count may stay level, and the
        // bad-bonus turn may not rise, since an earlier bad bonus is harder.
        EXPECT_GT(score, lastScore) << "location " << location;
        EXPECT_GT(speed, lastSpeed) << "location " << location;
        EXPECT_GE(cells, lastCells) << "location " << location;
        EXPECT_LE(badTurn, lastBadTurn) << "location " << location;
        EXPECT_GE(config.pieces_count, lastPieces) << "location " << location;
        lastScore = score;
        lastSpeed = speed;
        lastCells = cells;
        lastBadTurn = badTurn;
        lastPieces = config.pieces_count;
    }
    // A kind that never appears keeps 0, so these checks also fail when one of the three kinds is
    // missing from every location.
    EXPECT_GT(firstLocation[EET_CLIFUR], 1);
    EXPECT_GT(firstLocation[EET_CAVOR], firstLocation[EET_CLIFUR]);
    EXPECT_GT(firstLocation[EET_GLORUS], firstLocation[EET_CAVOR]);
}

} // namespace
