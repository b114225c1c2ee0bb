/*
 * Tests how StateManager switches between screens, using recording screens that write each Enter,
 * Leave and CanLeave call into one shared vector. In the table-driven test, each case lists
 * frames: the requests made in a frame, then one Update, then a check of the calls made in that
 * frame. Screens are handed over with SetState, either before the first frame or after it. Two
 * stand-alone tests check that out-of-range requests are refused with warnings, and that Release
 * clears both screens and indexes.
 */
#include "game/base/StateManager.h"

#include "support/FileTestUtil.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// A screen that writes down what the manager asks of it.
class RecordingScreen final : public GameState {
public:
    // mCalls is held by reference, so the vector must outlive the screen; all screens in a test
    // share one vector, which gives a single ordered log across screens.
    RecordingScreen(const std::string& name, std::vector<std::string>& calls) : mName(name), mCalls(calls) {}

    int Init() override { return 0; }
    int Enter(const int& previous, const int& parameter) override
    {
        // The previous index is logged as a number; in the expectations, 3 (kNone) as previous
        // marks a first switch, made while no screen was current.
        mCalls.push_back(mName + " enter " + std::to_string(previous) + " " + std::to_string(parameter));
        return 0;
    }
    void Leave() override { mCalls.push_back(mName + " leave"); }
    void Render() override {}
    void Update(uint32_t) override {}
    // Every call is logged, whether or not it is refused. While mRefusals is above zero, each call
    // uses one up and answers false, so a count of 3 refuses three calls and lets the fourth
    // through.
    bool CanLeave(const int& next) override
    {
        mCalls.push_back(mName + " can_leave " + std::to_string(next));
        if (mRefusals > 0) {
            --mRefusals;
            return false;
        }
        return true;
    }

    int mRefusals = 0;

private:
    std::string mName;
    std::vector<std::string>& mCalls;
};

// One frame: the requests made in it, then the manager's update.
struct Request {
    int index;
    int parameter;
};
struct Frame {
    std::vector<Request> requests;
    std::vector<std::string> calls; // what the screens were asked in that frame
};

struct SwitchCase {
    std::string name;
    bool screensExist; // false: the screens are given only after the first frame
    int menuRefusals;  // times the main menu answers false to CanLeave
    std::vector<Frame> frames;
};

// Gives gtest the case name when it prints a parameter in a failure message.
std::ostream& operator<<(std::ostream& out, const SwitchCase& c)
{
    return out << c.name;
}

class StateManagerSwitching : public testing::TestWithParam<SwitchCase> {};

TEST_P(StateManagerSwitching, AppliesRequestsFrameByFrame)
{
    const SwitchCase& c = GetParam();
    std::vector<std::string> calls;
    StateManager manager; // not the singleton: nothing process-wide is touched
    auto menu = boost::make_shared<RecordingScreen>("menu", calls);
    // Every call of give passes this same menu object, so the refusal count set here is the one
    // the manager consults.
    menu->mRefusals = c.menuRefusals;
    auto give = [&] {
        manager.SetState(EGS_MAIN_MENU, menu);
        manager.SetState(EGS_GAME_MAP, boost::make_shared<RecordingScreen>("map", calls));
        manager.SetState(EGS_GAME_PROCESS, boost::make_shared<RecordingScreen>("play", calls));
    };
    if (c.screensExist)
        give();
    test::LogCapture log; // refused requests warn
    for (size_t f = 0; f < c.frames.size(); ++f) {
        // Cleared each frame, so the comparison covers only the calls made by this frame's
        // requests and Update.
        calls.clear();
        for (const Request& r : c.frames[f].requests)
            manager.RequestState(r.index, r.parameter);
        manager.Update();
        EXPECT_EQ(calls, c.frames[f].calls) << "frame " << f;
        // The screens arrive after frame 0's Update, so frame 1's Update is the first that can act
        // on the request held over from frame 0.
        if (!c.screensExist && f == 0)
            give();
    }
}

// An index one past the last screen. The expected strings show it as 3, the previous index passed
// to a first Enter.
const int kNone = EGS_MAX_STATES;

// In the refusal case, frame 2's process request is dropped while the map request is still
// pending, and the map is entered only at the fourth CanLeave. The final lambda names each test
// after its case, so case names must be unique valid identifiers.
INSTANTIATE_TEST_SUITE_P(
    Table, StateManagerSwitching,
    testing::Values(SwitchCase{"FirstSwitchAsksNoCanLeaveAndEntersFromNone",
                               true,
                               0,
                               {{{{EGS_MAIN_MENU, 0}}, {"menu enter 3 0"}}}},
                    SwitchCase{"SecondRequestInAFrameIsDropped",
                               true,
                               0,
                               {{{{EGS_MAIN_MENU, 0}}, {"menu enter 3 0"}},
                                {{{EGS_GAME_MAP, 5}, {EGS_GAME_PROCESS, 6}},
                                 {"menu can_leave 1", "menu leave", "map enter 0 5"}},
                                {{}, {}}}},
                    SwitchCase{"CanLeaveFalseHoldsTheSwitchUntilItAgrees",
                               true,
                               3,
                               {{{{EGS_MAIN_MENU, 0}}, {"menu enter 3 0"}},
                                {{{EGS_GAME_MAP, 0}}, {"menu can_leave 1"}},
                                {{{EGS_GAME_PROCESS, 0}}, {"menu can_leave 1"}},
                                {{}, {"menu can_leave 1"}},
                                {{}, {"menu can_leave 1", "menu leave", "map enter 0 0"}}}},
                    SwitchCase{"RequestingTheCurrentScreenChangesNothing",
                               true,
                               0,
                               {{{{EGS_MAIN_MENU, 0}}, {"menu enter 3 0"}},
                                {{{EGS_MAIN_MENU, 7}}, {}},
                                {{{EGS_GAME_MAP, 0}}, {"menu can_leave 1", "menu leave", "map enter 0 0"}}}},
                    SwitchCase{"ParameterReachesOnlyTheNextEnter",
                               true,
                               0,
                               {{{{EGS_MAIN_MENU, 9}}, {"menu enter 3 9"}},
                                {{{EGS_GAME_MAP, 0}}, {"menu can_leave 1", "menu leave", "map enter 0 0"}}}},
                    SwitchCase{"RequestBeforeTheScreensExistSwitchesOnceTheyDo",
                               false,
                               0,
                               {{{{EGS_MAIN_MENU, 4}}, {}}, {{}, {"menu enter 3 4"}}, {{}, {}}}},
                    SwitchCase{"IndexesOutsideTheScreensChangeNothingAndLaterRequestsWork",
                               true,
                               0,
                               {{{{EGS_MAIN_MENU, 0}}, {"menu enter 3 0"}},
                                {{{kNone, 0}}, {}},
                                {{{-1, 0}}, {}},
                                {{{EGS_GAME_PROCESS, 2}}, {"menu can_leave 2", "menu leave", "play enter 0 2"}}}}),
    [](const testing::TestParamInfo<SwitchCase>& info) { return info.param.name; });

TEST(StateManager, RefusedIndexIsWarnedAbout)
{
    StateManager manager;
    test::LogCapture log;
    // Both out-of-range indexes are refused when requested. The test counts captured lines whose
    // first field is 2, expecting one per call, and the requested index stays EGS_MAX_STATES.
    manager.RequestState(EGS_MAX_STATES, 0);
    manager.RequestState(-1, 0);
    int warnings = 0;
    for (const auto& line : log.Lines())
        warnings += line.first == 2;
    EXPECT_EQ(warnings, 2);
    EXPECT_EQ(manager.GetRequestedIndex(), EGS_MAX_STATES);
}

TEST(StateManager, ReleaseForgetsScreensAndRequests)
{
    std::vector<std::string> calls;
    StateManager manager;
    manager.SetState(EGS_GAME_MAP, boost::make_shared<RecordingScreen>("map", calls));
    manager.RequestState(EGS_GAME_MAP, 3);
    // Entering the map first gives Release a current screen to forget.
    manager.Update();
    ASSERT_TRUE(manager.GetCurrent());
    manager.Release();
    EXPECT_FALSE(manager.GetCurrent());
    EXPECT_FALSE(manager.GetState(EGS_GAME_MAP));
    EXPECT_EQ(manager.GetCurrentIndex(), EGS_MAX_STATES);
    EXPECT_EQ(manager.GetRequestedIndex(), EGS_MAX_STATES);
}

} // namespace
