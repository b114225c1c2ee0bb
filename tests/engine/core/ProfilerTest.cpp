#include "support/FileTestUtil.h"
#include "support/TestApplication.h"

#include "engine/core/Engine.h"
#include "engine/core/EngineVars.h"
#include "engine/core/ProfileManager.h"

#include "platform/host/Platform.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using zov::ProfileManager;

// The performance counter runs at 10 MHz: 10000 counts are one millisecond.
const int64_t kMs = 10000;

struct FakeCounter {
    std::atomic<int64_t> now{0};
    FakeCounter()
    {
        plat::SetPerformanceCounterHook([this] { return now.load(); });
    }
    ~FakeCounter() { plat::SetPerformanceCounterHook(nullptr); }
};

uint64_t Displayed(const ProfileManager::Entry* table, uint32_t count, const std::string& name)
{
    for (uint32_t i = 0; i < count; ++i)
        if (table[i].mName == name)
            return table[i].mSum;
    ADD_FAILURE() << "no displayed entry " << name;
    return 0;
}

// A fresh manager on a fake clock, built on the test's thread.
class ProfilerTest : public ::testing::Test {
protected:
    uint64_t Sample(const std::string& name) const
    {
        return Displayed(pm->GetDisplayedSamples(), pm->GetDisplayedSampleCount(), name);
    }
    uint64_t Group(const std::string& name) const
    {
        return Displayed(pm->GetDisplayedGroups(), pm->GetDisplayedGroupCount(), name);
    }
    FakeCounter clock;
    std::unique_ptr<ProfileManager> pm{new ProfileManager};
};

TEST_F(ProfilerTest, RegisterGivesSamplePlusTwoHundredFiftySixTimesGroup)
{
    struct Row {
        const char* sample;
        const char* group;
        uint32_t id;
    } rows[] = {
        {"zov::Application::MainLoop", "General", 0},
        {"zov::Render::EndFrame", "Render", 1 + 256},
        {"zov::Log::Print", "General", 2},
        {"zov::Application::MainLoop", "General", 0}, // the same site again
        {"zov::Log::Print", "Render", 2 + 256},       // sample names are unique across groups
        {"zov::log::print", "general", 3 + 256 * 2},  // names are case-sensitive
    };
    for (const Row& r : rows)
        EXPECT_EQ(pm->Register(r.sample, r.group), r.id) << r.sample << " / " << r.group;
    EXPECT_EQ(pm->GetFrameWeight(), 100);
}

TEST_F(ProfilerTest, FullTablesGiveNoEntryAndAddedGroupsStay)
{
    for (int i = 0; i < 256; ++i) {
        std::string name = "s" + std::to_string(i);
        ASSERT_EQ(pm->Register(name.c_str(), "G"), uint32_t(i));
    }
    // The sample table is full: the new group is still added.
    EXPECT_EQ(pm->Register("one too many", "G2"), ProfileManager::kNoEntry);
    EXPECT_EQ(pm->Register("s7", "G2"), 7u + 256);

    ProfileManager groups;
    for (int i = 0; i < 256; ++i) {
        std::string name = "g" + std::to_string(i);
        ASSERT_EQ(groups.Register("s", name.c_str()), uint32_t(256 * i));
    }
    EXPECT_EQ(groups.Register("s", "one group too many"), ProfileManager::kNoEntry);
    EXPECT_EQ(groups.Register("s", "g255"), 256u * 255);
}

TEST_F(ProfilerTest, NestedSectionsAreChargedTheirOwnTimeOnly)
{
    const uint32_t parent = pm->Register("Parent", "General");
    const uint32_t child = pm->Register("Child", "Render");
    const uint32_t grandchild = pm->Register("Grandchild", "Render");

    struct Row {
        int32_t weight;
        uint64_t parent, child, general, render;
    } rows[] = {
        {10000, 6 * kMs, 4 * kMs, 6 * kMs, 4 * kMs},
        {100, 6 * kMs / 100, 4 * kMs / 100, 6 * kMs / 100, 4 * kMs / 100},
    };
    for (const Row& r : rows) {
        pm->SetFrameWeight(r.weight);
        clock.now = 0;
        pm->Begin(parent);
        clock.now = 3 * kMs;
        pm->Begin(child);
        clock.now = 7 * kMs;
        pm->End();
        clock.now = 10 * kMs;
        pm->End();
        pm->SetFrameWeight(10000); // decay everything: the next row starts from 0
        pm->EndFrame();
        EXPECT_EQ(Sample("Parent"), r.parent) << r.weight;
        EXPECT_EQ(Sample("Child"), r.child) << r.weight;
        EXPECT_EQ(Group("General"), r.general) << r.weight;
        EXPECT_EQ(Group("Render"), r.render) << r.weight;
    }

    // Three levels: each level is charged what its children did not take.
    pm->SetFrameWeight(10000);
    clock.now = 0;
    pm->Begin(parent);
    clock.now = 1 * kMs;
    pm->Begin(child);
    clock.now = 2 * kMs;
    pm->Begin(grandchild);
    clock.now = 5 * kMs;
    pm->End();
    clock.now = 6 * kMs;
    pm->End();
    pm->Begin(child); // a second child
    clock.now = 8 * kMs;
    pm->End();
    clock.now = 9 * kMs;
    pm->End();
    pm->EndFrame();
    EXPECT_EQ(Sample("Grandchild"), uint64_t(3 * kMs));
    EXPECT_EQ(Sample("Child"), uint64_t(4 * kMs)); // 1 + 1 own, then 2
    EXPECT_EQ(Sample("Parent"), uint64_t(2 * kMs));
    EXPECT_EQ(Group("Render"), uint64_t(7 * kMs));
    EXPECT_EQ(Group("General"), uint64_t(2 * kMs));
    EXPECT_EQ(pm->GetDepth(), 0u);
}

TEST_F(ProfilerTest, EndFrameShowsTheSumsThenDecaysThemByTheFrameWeight)
{
    const uint32_t id = pm->Register("Section", "General");
    struct Row {
        int32_t weight;
        uint64_t shown;     // the frame's share of 10 ms
        uint64_t nextFrame; // what is left after the decay
    } rows[] = {
        {200, 2000, 2000 - 40}, // "g_profile_frame_rate" 50
        {10000, 100000, 0},
        {20000, 200000, 0}, // more than a full weight still stops at 0
        {3333, 33330, 33330 - 11108},
    };
    for (const Row& r : rows) {
        pm->SetFrameWeight(r.weight);
        clock.now = 0;
        pm->Begin(id);
        clock.now = 10 * kMs;
        pm->End();
        pm->EndFrame();
        EXPECT_EQ(Sample("Section"), r.shown) << r.weight;
        EXPECT_EQ(Group("General"), r.shown) << r.weight;
        pm->EndFrame();
        EXPECT_EQ(Sample("Section"), r.nextFrame) << r.weight;
        pm->SetFrameWeight(10000);
        pm->EndFrame();
    }

    // A negative weight decays like a full one.
    pm->SetFrameWeight(10000);
    pm->Begin(id);
    clock.now += 5 * kMs;
    pm->End();
    pm->SetFrameWeight(-1);
    pm->EndFrame();
    EXPECT_EQ(Sample("Section"), uint64_t(5 * kMs));
    pm->EndFrame();
    EXPECT_EQ(Sample("Section"), 0u);
}

TEST_F(ProfilerTest, ConstantFramesConvergeToTheSectionTime)
{
    // A frame delta of 200 ticks: the weight the main loop sets for a
    // "g_profile_frame_rate" of 50.
    const uint32_t id = pm->Register("Section", "General");
    const int64_t section = 123450;
    pm->SetFrameWeight(200);
    for (int frame = 0; frame < 1500; ++frame) {
        pm->Begin(id);
        clock.now += section;
        pm->End();
        pm->EndFrame();
    }
    // Truncation settles it where the decay (1/50, truncated) equals the
    // frame's share: at most 49 counts above the section's time.
    EXPECT_GE(Sample("Section"), uint64_t(section));
    EXPECT_LT(Sample("Section"), uint64_t(section + 50));
}

TEST_F(ProfilerTest, IgnoredSectionsStayPairedWithTheirEnd)
{
    const uint32_t outer = pm->Register("Outer", "General");
    const uint32_t inner = pm->Register("Inner", "General");
    pm->SetFrameWeight(10000);

    // An id without an entry inside a measured section: its End must not
    // close the outer one, and its time stays with the outer one.
    clock.now = 0;
    pm->Begin(outer);
    clock.now = 2 * kMs;
    pm->Begin(ProfileManager::kNoEntry);
    clock.now = 5 * kMs;
    pm->End();
    EXPECT_EQ(pm->GetDepth(), 1u);
    clock.now = 10 * kMs;
    pm->End();
    pm->EndFrame();
    EXPECT_EQ(Sample("Outer"), uint64_t(10 * kMs));
    EXPECT_EQ(pm->GetDepth(), 0u);

    // A full stack: 256 measured sections, then two more that are not.
    clock.now = 0;
    pm->Begin(outer);
    for (int i = 0; i < 255; ++i)
        pm->Begin(inner);
    pm->Begin(inner);
    pm->Begin(inner);
    EXPECT_EQ(pm->GetDepth(), 258u);
    clock.now = 1 * kMs;
    pm->End();
    pm->End();
    for (int i = 0; i < 255; ++i)
        pm->End();
    clock.now = 5 * kMs;
    pm->End();
    pm->EndFrame();
    EXPECT_EQ(Sample("Inner"), uint64_t(1 * kMs)); // the innermost measured one
    EXPECT_EQ(Sample("Outer"), uint64_t(4 * kMs));
    EXPECT_EQ(pm->GetDepth(), 0u);

    // An End without a section does nothing.
    pm->End();
    EXPECT_EQ(pm->GetDepth(), 0u);
}

// A measured section inside an ignored one is still taken off the measured
// section around both; the ignored one's own time stays with it.
TEST_F(ProfilerTest, SectionsInsideAnIgnoredOneAreNotChargedToTheOneAround)
{
    const uint32_t outer = pm->Register("Outer", "General");
    const uint32_t inner = pm->Register("Inner", "Render");
    pm->SetFrameWeight(10000);
    clock.now = 0;
    pm->Begin(outer);
    clock.now = 2 * kMs;
    pm->Begin(ProfileManager::kNoEntry);
    clock.now = 3 * kMs;
    pm->Begin(inner);
    clock.now = 6 * kMs;
    pm->End();
    clock.now = 8 * kMs;
    pm->End();
    clock.now = 10 * kMs;
    pm->End();
    pm->EndFrame();
    EXPECT_EQ(Sample("Inner"), uint64_t(3 * kMs));
    EXPECT_EQ(Sample("Outer"), uint64_t(7 * kMs));
}

TEST_F(ProfilerTest, AnotherThreadCannotDisturbTheMainThreadsSections)
{
    const uint32_t mainId = pm->Register("Main", "General");
    pm->SetFrameWeight(10000);
    clock.now = 0;
    pm->Begin(mainId);
    clock.now = 1 * kMs;

    // The loading thread registers, opens and closes sections (more Ends than
    // Begins, and one section it never closes) while Main is open.
    std::thread loader([&] {
        const uint32_t load = pm->Register("Load", "Loading");
        for (int i = 0; i < 100; ++i) {
            pm->Begin(load);
            clock.now += 10;
            pm->End();
            pm->End();
        }
        pm->Begin(load);
        pm->EndFrame();
    });
    loader.join();
    EXPECT_EQ(pm->GetDepth(), 1u);

    clock.now = 10 * kMs;
    pm->End();
    pm->EndFrame();
    EXPECT_EQ(Sample("Main"), uint64_t(10 * kMs));
    EXPECT_EQ(Group("General"), uint64_t(10 * kMs));
    EXPECT_EQ(Sample("Load"), 0u);
    EXPECT_EQ(Group("Loading"), 0u);
    EXPECT_EQ(pm->GetDepth(), 0u);
}

TEST_F(ProfilerTest, RegisteringOnSeveralThreadsAtOnceKeepsEveryName)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([this, t] {
            for (int i = 0; i < 50; ++i) {
                std::string name = "t" + std::to_string(t) + "_" + std::to_string(i);
                const uint32_t id = pm->Register(name.c_str(), name.c_str());
                EXPECT_EQ(id & 0xFF, id >> 8); // each new name took the next index in both tables
            }
        });
    for (int i = 0; i < 20; ++i)
        pm->EndFrame();
    for (std::thread& t : threads)
        t.join();
    pm->EndFrame();
    ASSERT_EQ(pm->GetDisplayedSampleCount(), 200u);
    ASSERT_EQ(pm->GetDisplayedGroupCount(), 200u);
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 50; ++i) {
            std::string name = "t" + std::to_string(t) + "_" + std::to_string(i);
            const uint32_t id = pm->Register(name.c_str(), name.c_str());
            EXPECT_EQ(pm->GetDisplayedSamples()[id & 0xFF].mName, name);
            EXPECT_EQ(pm->GetDisplayedGroups()[id >> 8].mName, name);
        }
}

int gPauses = 0;
int gResumes = 0;

TEST_F(ProfilerTest, PauseReachesOnlyAnExternalProfilerThatIsThere)
{
    zov::g_log_level->SetValue("3");
    test::LogCapture log;
    auto texts = [&log] {
        std::vector<std::string> out;
        for (const auto& line : log.Lines())
            out.push_back(line.second);
        return out;
    };

    // No vendor profiler on this system: nothing happens, nothing is logged.
    pm->Pause(true);
    pm->Pause(false);
    EXPECT_TRUE(log.Lines().empty());

    gPauses = gResumes = 0;
    pm->SetExternalHooks([] { ++gPauses; }, [] { ++gResumes; });
    pm->Pause(true);
    pm->Pause(false);
    pm->Pause(true);
    EXPECT_EQ(gPauses, 2);
    EXPECT_EQ(gResumes, 1);
    std::vector<std::string> expected = {"Profiler paused", "Profiler resumed", "Profiler paused"};
    EXPECT_EQ(texts(), expected);

    // Measuring goes on while the external profiler is paused.
    const uint32_t id = pm->Register("Section", "General");
    pm->SetFrameWeight(10000);
    pm->Begin(id);
    clock.now += kMs;
    pm->End();
    pm->EndFrame();
    EXPECT_EQ(Sample("Section"), uint64_t(kMs));
}

void ThrowingSection(FakeCounter& clock)
{
    ZOV_PROFILE("ProfilerTest::ThrowingSection", "Test");
    clock.now += 7 * kMs;
    throw std::runtime_error("leaves the scope");
}

TEST(ProfilerScope, AnExceptionStillEndsTheSection)
{
    FakeCounter clock;
    ProfileManager* pm = ProfileManager::Instance();
    const uint32_t depth = pm->GetDepth();
    pm->SetFrameWeight(10000);
    pm->EndFrame(); // a full decay: earlier tests leave nothing behind
    EXPECT_THROW(ThrowingSection(clock), std::runtime_error);
    EXPECT_EQ(pm->GetDepth(), depth);
    pm->EndFrame();
    EXPECT_EQ(Displayed(pm->GetDisplayedSamples(), pm->GetDisplayedSampleCount(), "ProfilerTest::ThrowingSection"),
              uint64_t(7 * kMs));
    EXPECT_EQ(Displayed(pm->GetDisplayedGroups(), pm->GetDisplayedGroupCount(), "Test"), uint64_t(7 * kMs));
}

// The main loop's own sections, with the weight that "g_profile_frame_rate"
// gives, on frames whose update always takes the same time.
class SteadyApp : public zov::Application {
public:
    FakeCounter* clock = nullptr;
    int frame = 0;
    int frames = 0;
    void Update() override
    {
        clock->now += 3 * kMs;
        if (++frame == frames)
            PostQuitMessage(0);
    }
};

TEST(ProfilerMainLoop, FrameRateVariableSetsTheWeightOfEveryFrame)
{
    FakeCounter clock;
    plat::ResetMessageQueue();
    zov::g_profile_frame_rate->SetValue("50");
    SteadyApp app;
    app.clock = &clock;
    app.frames = 1500;
    app.MainLoop();
    zov::g_profile_frame_rate->SetValue("-1");
    ProfileManager* pm = ProfileManager::Instance();
    EXPECT_EQ(pm->GetFrameWeight(), 200);
    const uint64_t mainLoop =
        Displayed(pm->GetDisplayedSamples(), pm->GetDisplayedSampleCount(), "zov::Application::MainLoop");
    EXPECT_GE(mainLoop, uint64_t(3 * kMs));
    EXPECT_LT(mainLoop, uint64_t(3 * kMs + 50));
    EXPECT_EQ(Displayed(pm->GetDisplayedSamples(), pm->GetDisplayedSampleCount(), "zov::Application::MessageLoop"),
              0u);
    pm->ClearSums();
}

} // namespace
