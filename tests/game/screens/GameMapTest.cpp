// The map screen: the point file, picking, stage moves and their effects,
// the icons, the slide, the sub-state clock with its hand-over to the play
// screen, and the script's mode and reset.
#include "game/screens/GameMapTestSupport.h"

#include "engine/core/Vec3.h"
#include "engine/ui/UIObject.h"

#include "support/TestApplication.h"

#include <filesystem>

#include <string>
#include <vector>

namespace {

using test::GameMapScreenTest;
using test::ProfileGuard;

// The picture's x is halved and its y scaled by 480/1024 = 0.46875, so town (1280, 1024) lands on
// (640, 480) and city (100, 200) on (50, 93.75).
TEST_F(GameMapScreenTest, PointsAreScaledFromThePicturesSpaceEachAxisByItsOwnFactor)
{
    ASSERT_GE(Make("game_map { town 1280 1024 city 100 200 }"), 0);
    ASSERT_EQ(map->GetPoints().size(), 2u);
    EXPECT_FLOAT_EQ(map->GetPoints()[0].x, 640.0f);
    EXPECT_FLOAT_EQ(map->GetPoints()[0].y, 480.0f);
    EXPECT_FLOAT_EQ(map->GetPoints()[1].x, 50.0f);
    EXPECT_FLOAT_EQ(map->GetPoints()[1].y, 93.75f);
}

// Loading replaces the list rather than adding to it: after 45 points, a two-point file leaves
// two, the first at picture x 10, so map x 5.
TEST_F(GameMapScreenTest, ASecondLoadLeavesOnlyTheSecondFilesPoints)
{
    ASSERT_GE(Make(test::RowOfPoints(45)), 0);
    const std::string second = "game_map { city 10 20 town 30 40 }";
    ASSERT_GE(map->LoadFromMemory(second.data(), static_cast<uint32_t>(second.size())), 0);
    ASSERT_EQ(map->GetPoints().size(), 2u);
    EXPECT_FLOAT_EQ(map->GetPoints()[0].x, 5.0f);
}

// The row of one point only builds the map; LoadFile then replaces that point with the shipped
// file's, each of which must lie more than 10 units inside the map's left, right and top edges.
TEST_F(GameMapScreenTest, TheShippedPointFileHoldsFortyFivePointsInsideTheMap)
{
    ASSERT_GE(Make(test::RowOfPoints(1)), 0);
    ASSERT_GE(map->LoadFile("config\\game_map.config"), 0);
    ASSERT_EQ(map->GetPoints().size(), 45u);
    for (const zov::Vec2& p : map->GetPoints()) {
        EXPECT_GT(p.x, 10.0f);
        EXPECT_LT(p.x, 630.0f);
        EXPECT_GT(p.y, 10.0f);
        EXPECT_LT(p.y, 430.0f); // clear of the buttons along the bottom
    }
}

// One press on the 45-point row: where it lands, the reached pair that limits picking, and the
// index expected back, -1 for none.
struct PickCase {
    const char* name;
    float x, y; // viewport units; the row's points lie at (50 + 10 i, 93.75)
    // The reached pair caps picking at index location * 5 + stage; (8, 4) gives 44, the last of 45
    // points, so it caps nothing.
    int reachedLocation, reachedStage;
    int picked;
};

// Gives each case its name in test output instead of a dump of its bytes.
void PrintTo(const PickCase& c, std::ostream* os)
{
    *os << c.name;
}

class GameMapPicking : public GameMapScreenTest, public ::testing::WithParamInterface<PickCase> {};

// The current pair is (0, 0) in every case, so only the reached pair limits which points can be
// picked; a press exactly half a town icon right of or below its point misses, while point 4, the
// city of location 0, reaches farther.
TEST_P(GameMapPicking, PicksTheFirstPointWhoseIconHoldsThePressUpToTheReachedPair)
{
    ASSERT_GE(Make(test::RowOfPoints(45)), 0);
    Place(0, 0, GetParam().reachedLocation, GetParam().reachedStage);
    EXPECT_EQ(map->PickPoint(GetParam().x, GetParam().y), GetParam().picked);
}

// The generator makes each case's name the test's suffix, so names must stay unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Presses, GameMapPicking,
    ::testing::Values(PickCase{"centre", 50.0f, 93.75f, 8, 4, 0},
                      PickCase{"inside_the_edge", 54.9f, 93.75f, 8, 4, 0},
                      PickCase{"on_the_right_edge", 55.0f, 93.75f, 8, 4, -1},
                      PickCase{"on_the_bottom_edge", 50.0f, 93.75f + 9.375f / 2.0f, 8, 4, -1},
                      // Point 3 and the city 4 overlap here: the earlier wins.
                      PickCase{"overlap", 82.0f, 93.75f, 8, 4, 3},
                      // Said "town" in the file, yet 8 units off still hits: the fifth point is a city.
                      PickCase{"fifth_point_is_a_city", 88.0f, 93.75f, 8, 4, 4},
                      PickCase{"the_reached_point", 70.0f, 93.75f, 0, 2, 2},
                      PickCase{"beyond_the_reached_pair", 80.0f, 93.75f, 0, 2, -1},
                      PickCase{"a_later_location", 100.0f, 93.75f, 0, 4, -1}),
    [](const ::testing::TestParamInfo<PickCase>& info) { return std::string(info.param.name); });

// Place reaches (1, 0), index 5, so point 2 is pickable, but a press counts only once the fade-in
// has ended.
TEST_F(GameMapScreenTest, APressOnAReachedPointMakesItTheCurrentStageOnlyWhileIdle)
{
    ASSERT_GE(Make(test::RowOfPoints(45)), 0);
    Place(0, 0, 1, 0);
    // The back buffer is twice the interface: point 2 lies at pixel (140, 187.5).
    map->Enter(EGS_MAIN_MENU, 0);
    EXPECT_FALSE(map->OnMouse(140.0f, 187.5f, 0x201, 0)); // still fading in
    EXPECT_EQ(ProfileGuard::Mode().stage, 0);
    // Sub-state steps see the time before the frame's delta, so the first update takes the clock
    // to 20001 and only the second leaves the fade-in.
    map->Update(20001);
    map->Update(1);
    ASSERT_EQ(map->GetSubState(), GameMap::EGMS_IDLE);
    EXPECT_FALSE(map->OnMouse(140.0f, 187.5f, 0x200, 0)); // a move picks nothing
    // The press makes (0, 2) the current pair and lights point 2 with the town effect.
    EXPECT_TRUE(map->OnMouse(140.0f, 187.5f, 0x201, 0));
    EXPECT_EQ(ProfileGuard::Mode().location, 0);
    EXPECT_EQ(ProfileGuard::Mode().stage, 2);
    ASSERT_EQ(effects.made.size(), 1u);
    EXPECT_EQ(effects.made[0]->Get<std::string>("ps_file"), "resources\\effects\\fx_new_stage_on_map.ps");
}

// With 3 points, index 3 at x 80 has no icon even though the reached pair (8, 4) would allow it,
// while point 2 at x 70 still picks.
TEST_F(GameMapScreenTest, PickingIgnoresPointsMissingFromAShortFile)
{
    ASSERT_GE(Make(test::RowOfPoints(3)), 0);
    Place(0, 0, 8, 4);
    EXPECT_EQ(map->PickPoint(80.0f, 93.75f), -1);
    EXPECT_EQ(map->PickPoint(70.0f, 93.75f), 2);
}

// One next_stage move: the starting current and reached pairs, the pairs expected afterwards and
// the effect file expected at the new point.
struct StageCase {
    const char* name;
    int location, stage, reachedLocation, reachedStage;
    int nextLocation, nextStage, nextReachedLocation, nextReachedStage;
    const char* effectFile; // "" for none
};

void PrintTo(const StageCase& c, std::ostream* os)
{
    *os << c.name;
}

class GameMapNextStage : public GameMapScreenTest, public ::testing::WithParamInterface<StageCase> {};

// Each location holds 5 points with stage 4 as its city; the city effect follows a move onto stage
// 4, the town effect any other move, and the label shows after every move, even one that stays
// put.
TEST_P(GameMapNextStage, MovesOnRaisesTheReachedPairAndMarksThePoint)
{
    const StageCase& c = GetParam();
    ASSERT_GE(Make(test::RowOfPoints(45)), 0);
    Place(c.location, c.stage, c.reachedLocation, c.reachedStage);
    map->ProcessEvent("next_stage");
    EXPECT_EQ(ProfileGuard::Mode().location, c.nextLocation);
    EXPECT_EQ(ProfileGuard::Mode().stage, c.nextStage);
    EXPECT_EQ(ProfileGuard::Mode().reached_location, c.nextReachedLocation);
    EXPECT_EQ(ProfileGuard::Mode().reached_stage, c.nextReachedStage);
    EXPECT_TRUE(LabelShown());
    // An empty file name means no effect, as at (8, 4), where there is no next point to move to.
    if (*c.effectFile == '\0') {
        EXPECT_TRUE(effects.made.empty());
        return;
    }
    ASSERT_EQ(effects.made.size(), 1u);
    EXPECT_EQ(effects.made[0]->Get<std::string>("ps_file"), c.effectFile);
    // The point in back-buffer pixels, two to the unit.
    const zov::Vec3 at = effects.made[0]->Get<zov::Vec3>("emitter_position");
    // The index picks the point in the row: town_to_city ends at (2, 4), index 14, so the emitter
    // sits at ((50 + 140) * 2, 187.5) = (380, 187.5).
    const int index = c.nextLocation * 5 + c.nextStage;
    EXPECT_FLOAT_EQ(at.x, (50.0f + 10.0f * index) * 2.0f);
    EXPECT_FLOAT_EQ(at.y, 93.75f * 2.0f);
    EXPECT_TRUE(effects.made[0]->Get<bool>("post_interface_render"));
}

// The effect files for arriving at a town and at a city, shared by the stage tests below.
const char* const kTown = "resources\\effects\\fx_new_stage_on_map.ps";
const char* const kCity = "resources\\effects\\fx_new_location_on_map.ps";

// The last city cannot move on; a city rolls into the next location's first town and raises the
// reached pair with it; a move behind the reached pair leaves that pair as it was.
INSTANTIATE_TEST_SUITE_P(
    Pairs, GameMapNextStage,
    ::testing::Values(StageCase{"last_city_stays", 8, 4, 8, 4, 8, 4, 8, 4, ""},
                      StageCase{"city_to_next_location", 0, 4, 0, 4, 1, 0, 1, 0, kTown},
                      StageCase{"town_to_city", 2, 3, 2, 3, 2, 4, 2, 4, kCity},
                      StageCase{"replay_behind_the_reached_pair", 2, 1, 5, 3, 2, 2, 5, 3, kTown},
                      StageCase{"within_the_reached_location", 5, 1, 5, 3, 5, 2, 5, 3, kTown}),
    [](const ::testing::TestParamInfo<StageCase>& info) { return std::string(info.param.name); });

// prev_stage crosses from (1, 0) back to the city (0, 4) without lowering the reached pair; at (0,
// 0) it stays put but still lights the first town, at pixel x 100.
TEST_F(GameMapScreenTest, PrevStageStepsBackAcrossLocationsAndAtTheStartStillMarksTheFirstTown)
{
    ASSERT_GE(Make(test::RowOfPoints(45)), 0);
    Place(1, 0, 3, 2);
    // Leading spaces and trailing words still match the event name.
    map->ProcessEvent("  prev_stage and more");
    EXPECT_EQ(ProfileGuard::Mode().location, 0);
    EXPECT_EQ(ProfileGuard::Mode().stage, 4);
    EXPECT_EQ(ProfileGuard::Mode().reached_location, 3);
    Place(0, 0, 3, 2);
    map->ProcessEvent("prev_stage");
    EXPECT_EQ(ProfileGuard::Mode().stage, 0);
    ASSERT_EQ(effects.made.size(), 2u);
    EXPECT_EQ(effects.made[0]->Get<std::string>("ps_file"), kCity);
    EXPECT_EQ(effects.made[1]->Get<std::string>("ps_file"), kTown);
    EXPECT_FLOAT_EQ(effects.made[1]->Get<zov::Vec3>("emitter_position").x, 100.0f);
    // A longer word that only begins with an event's name is not that event, so the stage stays 0.
    map->ProcessEvent("next_stages");
    EXPECT_EQ(ProfileGuard::Mode().stage, 0);
}

// With 7 points, (1, 1) moves to (1, 2), index 7, one past the list: the stage still changes but
// no town effect is made.
TEST_F(GameMapScreenTest, AStageBeyondAShortPointListShowsNoEffect)
{
    ASSERT_GE(Make(test::RowOfPoints(7)), 0);
    Place(1, 1, 1, 1);
    map->NextStage();
    EXPECT_EQ(ProfileGuard::Mode().stage, 2);
    EXPECT_TRUE(effects.WithFile(kTown).empty());
}

// A point and the icon expected for it under the pairs set in the test below.
struct IconCase {
    int location, stage;
    GameMap::EPointShader shader;
};

// PointShader takes the point, then the current pair, then the reached pair: points up to the
// reached pair, and in the current location those before the current stage, are visited, the
// current point is current, the rest are not visited, and stage 4 takes the city icons.
TEST(GameMapIcons, FollowTheReachedAndCurrentPairsWithATownBehindTheCurrentStageVisited)
{
    // Current (3, 3), reached (3, 1): a stage picked past the reached one by a developer event.
    const IconCase cases[] = {
        {2, 4, GameMap::EPS_CITY_VISITED},     {2, 0, GameMap::EPS_TOWN_VISITED},
        {3, 1, GameMap::EPS_TOWN_VISITED},     {3, 2, GameMap::EPS_TOWN_VISITED},
        {3, 3, GameMap::EPS_TOWN_CURRENT},     {3, 4, GameMap::EPS_CITY_NOT_VISITED},
        {4, 0, GameMap::EPS_TOWN_NOT_VISITED}, {8, 4, GameMap::EPS_CITY_NOT_VISITED},
    };
    for (const IconCase& c : cases)
        EXPECT_EQ(GameMap::PointShader(c.location, c.stage, 3, 3, 3, 1), c.shader)
            << "point (" << c.location << ", " << c.stage << ")";
    // The current city, and a current pair past the reached location.
    EXPECT_EQ(GameMap::PointShader(3, 4, 3, 4, 3, 4), GameMap::EPS_CITY_CURRENT);
    // With the current pair (4, 0) past the reached location 3, that point shows as not visited
    // rather than current.
    EXPECT_EQ(GameMap::PointShader(4, 0, 4, 0, 3, 4), GameMap::EPS_TOWN_NOT_VISITED);
    // Past the reached stage in the reached location, away from the current one: not visited.
    EXPECT_EQ(GameMap::PointShader(1, 3, 2, 0, 1, 2), GameMap::EPS_TOWN_NOT_VISITED);
}

// Progress turns elapsed ticks into the share of 20000 gone; going to play the map moves from 0 to
// -640 units, coming from play it runs the same curve backwards, so 15000 in matches 5000 out, and
// every other sub-state sits at 0.
TEST(GameMapSlide, LeavesToTheLeftOnTheCosineTableAndComesBackTheSameWay)
{
    EXPECT_NEAR(GameMap::SlideOffset(GameMap::EGMS_TO_PLAY, GameMap::Progress(5000)), -93.70f, 0.005f);
    EXPECT_NEAR(GameMap::SlideOffset(GameMap::EGMS_TO_PLAY, GameMap::Progress(10000)), -319.97f, 0.005f);
    EXPECT_NEAR(GameMap::SlideOffset(GameMap::EGMS_TO_PLAY, GameMap::Progress(20000)), -640.0f, 0.005f);
    // Past 20000 ticks the offset holds at -640.
    EXPECT_NEAR(GameMap::SlideOffset(GameMap::EGMS_TO_PLAY, GameMap::Progress(90000)), -640.0f, 0.005f);
    EXPECT_NEAR(GameMap::SlideOffset(GameMap::EGMS_FROM_PLAY, GameMap::Progress(0)), -640.0f, 0.005f);
    EXPECT_NEAR(GameMap::SlideOffset(GameMap::EGMS_FROM_PLAY, GameMap::Progress(15000)), -93.70f, 0.005f);
    EXPECT_EQ(GameMap::SlideOffset(GameMap::EGMS_IDLE, 0.5f), 0.0f);
    EXPECT_EQ(GameMap::SlideOffset(GameMap::EGMS_TO_MENU, 0.5f), 0.0f);
}

TEST_F(GameMapScreenTest, SubStateStepsSeeTheTimeBeforeThisFramesDelta)
{
    ASSERT_GE(Make(), 0);
    map->Enter(EGS_MAIN_MENU, 0);
    ASSERT_EQ(map->GetSubState(), GameMap::EGMS_FROM_OTHER);
    map->Update(20000);
    map->Update(1); // the step saw 20000, not past it
    EXPECT_EQ(map->GetSubState(), GameMap::EGMS_FROM_OTHER);
    // The clock takes the delta even on a frame whose step did not move on.
    EXPECT_EQ(map->GetTime(), 20001u);
    // This step sees 20001, past 20000, so it moves to idle, resets the clock to 0 and drops this
    // frame's 300.
    map->Update(300); // saw 20001
    EXPECT_EQ(map->GetSubState(), GameMap::EGMS_IDLE);
    EXPECT_EQ(map->GetTime(), 0u);
    map->Update(300);
    EXPECT_EQ(map->GetTime(), 300u);
}

// The play screen has already banked the stage and moved the profile on:
// the map marks where it stands and saves, and moves nothing itself.
TEST_F(GameMapScreenTest, ArrivingFromPlayMarksTheCurrentPointAndSavesAfterTheSlideThenUpdatesThePlayInterfaceOnce)
{
    // On the way back from play the slide runs 20000 ticks with the play screen drawn underneath
    // and nothing marked or saved; the step after it marks the current point, saves the profile
    // and passes that frame's delta to the play interface.
    const std::string folder = test::SavingProfilesFolder();
    ProfileGuard arcade(EGMT_ARCADE);
    ASSERT_GE(Make(), 0);
    Place(0, 3, 0, 3);
    // The save file is removed so its presence afterwards shows that this arrival saved.
    std::filesystem::remove(folder + "/profiles.dat");
    map->Enter(EGS_GAME_PROCESS, 0);
    ASSERT_EQ(map->GetSubState(), GameMap::EGMS_FROM_PLAY);
    // The step sees 0, so the map is still sliding when Render draws the play screen and its
    // interface below it.
    map->Update(20001);
    map->Render();
    EXPECT_EQ(play->calls, (std::vector<std::string>{"Render", "RenderInterface"}));
    EXPECT_TRUE(effects.made.empty());
    EXPECT_FALSE(std::filesystem::exists(folder + "/profiles.dat"));
    play->calls.clear();
    // This step sees 20001 and ends the slide; the town effect sits at index 3, pixel x (50 + 30)
    // * 2 = 160.
    map->Update(16);
    EXPECT_EQ(map->GetSubState(), GameMap::EGMS_IDLE);
    EXPECT_EQ(ProfileGuard::Mode().stage, 3);
    EXPECT_EQ(ProfileGuard::Mode().reached_stage, 3);
    EXPECT_TRUE(LabelShown());
    ASSERT_EQ(effects.made.size(), 1u);
    EXPECT_EQ(effects.made[0]->Get<std::string>("ps_file"), kTown);
    EXPECT_FLOAT_EQ(effects.made[0]->Get<zov::Vec3>("emitter_position").x, (50.0f + 10.0f * 3) * 2.0f);
    EXPECT_EQ(play->calls, (std::vector<std::string>{"UpdateInterface 16"}));
    ASSERT_TRUE(std::filesystem::exists(folder + "/profiles.dat"));
    EXPECT_EQ(test::SavedMode(folder).stage, 3);
    map->Render();
    EXPECT_EQ(play->calls.size(), 1u); // idle: nothing drawn underneath
}

// A switch from play that banked nothing (a script's) leaves the progress
// where it was, also at the last city.
TEST_F(GameMapScreenTest, ArrivingFromPlayAdvancesNothingButStillSaves)
{
    const std::string folder = test::SavingProfilesFolder();
    ASSERT_GE(Make(), 0);
    // Two arrivals, one behind the reached pair and one at the last city, both with reached (5,
    // 3): neither pair moves, yet each writes the save file.
    for (const auto& at : {std::make_pair(2, 1), std::make_pair(8, 4)}) {
        Place(at.first, at.second, 5, 3);
        std::filesystem::remove(folder + "/profiles.dat");
        map->Enter(EGS_GAME_PROCESS, 0);
        map->Update(20001);
        map->Update(1);
        EXPECT_EQ(ProfileGuard::Mode().location, at.first);
        EXPECT_EQ(ProfileGuard::Mode().stage, at.second);
        EXPECT_EQ(ProfileGuard::Mode().reached_location, 5);
        EXPECT_EQ(ProfileGuard::Mode().reached_stage, 3);
        EXPECT_TRUE(std::filesystem::exists(folder + "/profiles.dat"));
    }
}

TEST_F(GameMapScreenTest, AMenuRequestDuringTheSlideWaitsForIdleThenFadesForTwentyThousandTicks)
{
    ASSERT_GE(Make(), 0);
    Place(0, 0, 0, 0);
    map->Enter(EGS_GAME_PROCESS, 0);
    // The three steps see 0, 10000 and 20000, none past 20000, so the slide is still running at
    // 30000 and the menu request is refused throughout.
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_FALSE(map->CanLeave(EGS_MAIN_MENU));
        map->Update(10000);
    }
    EXPECT_EQ(map->GetSubState(), GameMap::EGMS_FROM_PLAY);
    map->Update(10); // the slide ends
    ASSERT_EQ(map->GetSubState(), GameMap::EGMS_IDLE);
    // Once idle, the request is still refused but starts the 20000-tick fade to the menu with the
    // clock at 0.
    EXPECT_FALSE(map->CanLeave(EGS_MAIN_MENU));
    EXPECT_EQ(map->GetSubState(), GameMap::EGMS_TO_MENU);
    map->Update(20000);
    EXPECT_FALSE(map->CanLeave(EGS_MAIN_MENU));
    // At 20001 ticks the fade is past 20000 and the same request is granted.
    map->Update(1);
    EXPECT_TRUE(map->CanLeave(EGS_MAIN_MENU));
    EXPECT_TRUE(map->CanLeave(EGS_GAME_MAP)); // any other request at once
}

// Leaving for play is refused while fading in; from idle the first request enters the play screen
// and starts the slide out, each frame's delta then goes to its UpdateInterface, and once the
// clock passes 20000 the request is granted and the play screen's Leave is called.
TEST_F(GameMapScreenTest, APlayRequestEntersThePlayScreenAtOnceAndLetsGoAfterTheSlide)
{
    ASSERT_GE(Make(), 0);
    map->Enter(EGS_MAIN_MENU, 0);
    EXPECT_FALSE(map->CanLeave(EGS_GAME_PROCESS)); // fading in: waits
    map->Update(20001);
    map->Update(1);
    EXPECT_FALSE(map->CanLeave(EGS_GAME_PROCESS));
    EXPECT_EQ(map->GetSubState(), GameMap::EGMS_TO_PLAY);
    EXPECT_EQ(play->calls, (std::vector<std::string>{"Enter 1 0"}));
    map->Update(20000);
    map->Update(7);
    EXPECT_FALSE(map->CanLeave(EGS_MAIN_MENU)); // no menu while sliding out
    EXPECT_TRUE(map->CanLeave(EGS_GAME_PROCESS));
    EXPECT_EQ(play->calls,
              (std::vector<std::string>{"Enter 1 0", "UpdateInterface 20000", "UpdateInterface 7", "Leave"}));
}

// Classic, given a reached stage of 2, shows the label; arcade, left untouched here, hides it.
TEST_F(GameMapScreenTest, ChangeGameModeShowsTheLabelOnlyForAModeWithProgressAndIgnoresUnknownModes)
{
    ASSERT_GE(Make(), 0);
    ProfileGuard::Profile().game_modes[EGMT_CLASSIC].reached_stage = 2;
    map->ChangeGameMode(EGMT_CLASSIC);
    EXPECT_EQ(ProfileGuard::Profile().game_mode, EGMT_CLASSIC);
    EXPECT_TRUE(LabelShown());
    map->ChangeGameMode(EGMT_ARCADE);
    EXPECT_FALSE(LabelShown());
    log.Clear();
    // Each unknown mode leaves the profile on arcade; the log line is checked only for 7.
    for (int mode : {-1, 2, 7}) {
        map->ChangeGameMode(mode);
        EXPECT_EQ(ProfileGuard::Profile().game_mode, EGMT_ARCADE);
    }
    EXPECT_EQ(log.Count("change_game_mode: no game mode 7, ignored"), 1);
}

// NextStage first shows the label; reset_game, called through the script global, then zeroes the
// current mode's location, reached location and score and hides the label, leaving classic's
// location at 3.
TEST_F(GameMapScreenTest, ResetGameClearsOnlyTheCurrentModeAndHidesTheLabel)
{
    ASSERT_GE(Make(), 0);
    Place(4, 2, 5, 1);
    ProfileGuard::Mode().score = 900;
    ProfileGuard::Profile().game_modes[EGMT_CLASSIC].location = 3;
    map->NextStage();
    ASSERT_TRUE(LabelShown());
    ASSERT_EQ(Run("gGameMap:reset_game()"), "");
    EXPECT_FALSE(LabelShown());
    EXPECT_EQ(ProfileGuard::Mode().location, 0);
    EXPECT_EQ(ProfileGuard::Mode().reached_location, 0);
    EXPECT_EQ(ProfileGuard::Mode().score, 0);
    EXPECT_EQ(ProfileGuard::Profile().game_modes[EGMT_CLASSIC].location, 3);
}

// The script reaches the map through the global gGameMap and through the class table's repository
// property, and change_game_mode there switches the profile's mode.
TEST_F(GameMapScreenTest, ScriptsSeeTheClassWithItsRepositoryAndTheGlobal)
{
    ASSERT_GE(Make(), 0);
    ASSERT_EQ(Run("gGameMap:change_game_mode(1)\n"
                  "name = GameMap.repository:get_control('gm_post_render').name"),
              "");
    EXPECT_EQ(ProfileGuard::Profile().game_mode, EGMT_CLASSIC);
    EXPECT_EQ(String("name"), "gm_post_render");
}

TEST_F(GameMapScreenTest, MissingControlsAreReportedOnceAtInitAndSkippedAfterwards)
{
    // Four controls are left out; each missing one the map looks up is logged once at Init, and
    // entering, drawing, pressing, updating, changing mode and resetting afterwards run without
    // logging it again.
    ASSERT_GE(Make(test::RowOfPoints(45),
                   test::MapInterfaceText({"gm_new_game_label", "gm_post_render", "mouse_cursor", "gm_all"})),
              0);
    EXPECT_EQ(log.Count("Control gm_post_render not found!"), 1);
    EXPECT_EQ(log.Count("Control gm_new_game_label not found!"), 1);
    map->Enter(EGS_GAME_PROCESS, 0);
    map->RenderInterface();
    EXPECT_FALSE(map->OnMouse(10.0f, 10.0f, 0x200, 0));
    map->Update(20001);
    map->Update(1);
    map->ChangeGameMode(EGMT_CLASSIC);
    map->ResetGame();
    map->RenderInterface();
    map->RenderPost();
    EXPECT_EQ(log.Count("Control gm_post_render not found!"), 1);
}

// A press that hits no point goes on to the interface, where the script's handler for the play
// button counts it.
TEST_F(GameMapScreenTest, APressOffThePointsGoesToTheOverlayInCentredUnits)
{
    ASSERT_GE(Make(), 0);
    ASSERT_EQ(Run("pressed = 0\nfunction OnMouseLButtonDown_gm_play_button(c) pressed = pressed + 1 end"), "");
    map->Enter(EGS_MAIN_MENU, 0);
    map->Update(20001);
    map->Update(1);
    // The button's centre (200, -200) is the viewport point (520, 440), the pixel (1040, 880).
    EXPECT_FALSE(map->OnMouse(1040.0f, 880.0f, 0x200, 0)); // the pointer comes over it first
    // The map reports the press as not taken even though the button's handler ran.
    EXPECT_FALSE(map->OnMouse(1040.0f, 880.0f, 0x201, 0));
    EXPECT_EQ(Number("pressed"), 1.0);
}

} // namespace
