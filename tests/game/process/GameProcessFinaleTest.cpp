// The finale on the play screen: the ring's start and motion from a seeded
// rand(), the burn emitters along its curve with recording effects, the end
// of the burn, "OnGameComplete", the pictures queued on the recording draw
// device, and the closing of the game through diary_close.
#include "game/process/PlayScreenFixture.h"

#include "game/app/ApplicationProbe.h"

#include "game/app/Application.h"
#include "game/app/GameConsole.h"
#include "game/app/Highscores.h"
#include "game/app/StateManager.h"

#include "support/AudioTestUtil.h"
#include "support/FileTestUtil.h"

#include "engine/core/Cmd.h"
#include "engine/core/EngineVars.h"
#include "engine/core/Math.h"
#include "engine/core/Var.h"
#include "engine/core/Vec3.h"
#include "engine/media/Audio.h"
#include "engine/media/DrawTools.h"
#include "engine/media/Sample.h"
#include "engine/media/SampleWaveFile.h"
#include "engine/media/Shader.h"

#include "platform/bass/AudioBackend.h"
#include "platform/host/Platform.h"

#include <cmath>
#include <filesystem>

namespace test {
namespace {

// Indexed by layer: each emitter of layer L is expected to have ps_file set to entry L.
const char* const kBurnFiles[5] = {
    "resources\\effects\\fx_final_burn0.ps", "resources\\effects\\fx_final_burn1.ps",
    "resources\\effects\\fx_final_burn2.ps", "resources\\effects\\fx_final_burn3.ps",
    "resources\\effects\\fx_final_burn4.ps",
};

// The play screen in the finale on a 640 x 480 viewport over a 1280 x 960
// back buffer: two window pixels a unit.
class FinaleTest : public PlayScreenTest {
protected:
    // The finale starts on the 640 x 480 viewport at clock 0 with rand seeded to 45. The recorder
    // is cleared only after StartFinale, so effects.made holds only the emitters made by later
    // updates.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PlayScreenTest::SetUp());
        if (!g_effects)
            RegisterGameConfigVars();
        ASSERT_EQ(Make(), 0);
        zov::Viewport::Instance()->SetSize(640, 480);
        plat::srand(45);
        process->SetProcessState(EGPS_FINALE, 0);
        process->StartFinale();
        // Only what the finale makes from here on.
        effects.made.clear();
    }

    // One update of dt, the state's clock first as the play screen's Update keeps it.
    void Step(uint32_t dt)
    {
        process->SetProcessState(EGPS_FINALE, process->GetStateTime() + dt);
        process->UpdateFinale(dt);
    }
    // Updates of dt up to and including time t.
    void RunTo(uint32_t t, uint32_t dt)
    {
        // The last step taken never runs past t. From 30000, RunTo(105000, 5000) takes 15 steps
        // and stops exactly at 105000.
        while (process->GetStateTime() + dt <= t)
            Step(dt);
    }

    // Every point on the middle line, still along y: their tangents vanish
    // and the curve runs straight from point to point with the smoothstep
    // of the Hermite basis (a quarter step covers 0.15625, 0.34375, ...).
    void Line(std::initializer_list<float> xs)
    {
        // Every point after the listed ones repeats the last x, so those segments have zero
        // length. With Line({200, 328}), points 1 to 11 all sit at 328.
        int i = 0;
        float last = 0.0f;
        for (float x : xs) {
            process->SetBurnPoint(i++, GameProcess::BurnPoint{zov::Vec2(x, 240.0f), zov::Vec2(0.0f, 1.0f)});
            last = x;
        }
        // Over the 128 units from 200 to 328, the first quarter step covers 0.15625 * 128 = 20
        // units, ending at 220. Half a segment covers 64 units, which is why Line({-40, 88}) puts
        // step 1 from -20 to 24.
        for (; i < GameProcess::kBurnPoints; ++i)
            process->SetBurnPoint(i, GameProcess::BurnPoint{zov::Vec2(last, 240.0f), zov::Vec2(0.0f, 1.0f)});
    }
    // An update that moves nothing: the curve stands as Line put it.
    void StandStill(uint32_t at = 25000)
    {
        // At zero ticks the points stay where Line put them, and the emitters are still placed,
        // stopped or ended along the curve.
        process->SetProcessState(EGPS_FINALE, at);
        process->UpdateFinale(0);
    }

    std::vector<boost::shared_ptr<ScreenRecordedEffect>> Emitters(int step, int layer) const
    {
        std::vector<boost::shared_ptr<ScreenRecordedEffect>> out;
        // Lists are kept step by step, five layers a step, so step s and layer L use list 5 * s +
        // L.
        for (const boost::shared_ptr<Effect>& e : process->GetBurnEmitters(5 * step + layer))
            out.push_back(boost::dynamic_pointer_cast<ScreenRecordedEffect>(e));
        return out;
    }
    size_t EmitterCount() const
    {
        size_t n = 0;
        for (int list = 0; list < GameProcess::kBurnEmitterLists; ++list)
            n += process->GetBurnEmitters(list).size();
        return n;
    }
    // Reads the Vec3 that the finale last set under the given key on the recorded effect.
    static zov::Vec3 Position(const ScreenRecordedEffect& e, const char* key) { return e.Get<zov::Vec3>(key); }
};

TEST_F(FinaleTest, StartFinalePutsTheTwelvePointsAtTheCentreWithSpeedsFromRand)
{
    // The twelve draws are replayed from seed 7 with the same formula, scaled from 0 to 32767 into
    // 0.6 to 26.1. Seeding 7 again gives StartFinale the same sequence.
    plat::srand(7);
    std::vector<float> speeds;
    for (int i = 0; i < 12; ++i)
        speeds.push_back(static_cast<float>(plat::rand()) / 32767.0f * 25.5f + 0.6f);
    plat::srand(7);
    process->StartFinale();

    struct Direction {
        int point;
        float x, y;
    };
    // Points 0, 3 and 6 point along +x, +y and -x. The small off-axis values allow for slightly
    // inexact directions.
    for (const Direction& d :
         {Direction{0, 1.0f, 0.0f}, Direction{3, 0.0001f, 1.0f}, Direction{6, -1.0f, 0.0002f}}) {
        const GameProcess::BurnPoint& p = process->GetBurnPoint(d.point);
        const float speed = std::hypot(p.mVelocity.x, p.mVelocity.y);
        EXPECT_NEAR(p.mVelocity.x / speed, d.x, 5e-5f) << d.point;
        EXPECT_NEAR(p.mVelocity.y / speed, d.y, 5e-5f) << d.point;
    }
    for (int i = 0; i < 12; ++i) {
        const GameProcess::BurnPoint& p = process->GetBurnPoint(i);
        EXPECT_EQ(p.mPosition, zov::Vec2(320.0f, 240.0f));
        EXPECT_NEAR(std::hypot(p.mVelocity.x, p.mVelocity.y), speeds[i], 1e-4f) << i;
        EXPECT_GE(speeds[i], 0.6f);
        EXPECT_LE(speeds[i], 26.1f);
    }
    EXPECT_FALSE(process->IsBurnDone());
    // Before any update the burn has no end time and no emitter lists hold entries.
    EXPECT_EQ(process->GetBurnDoneTime(), 0u);
    EXPECT_EQ(EmitterCount(), 0u);
}

// Per point the jitter comes first, then, when a second begins, the new speed.
TEST_F(FinaleTest, EachPointDrawsItsJitterThenItsNewSpeedWhenASecondBegins)
{
    // The clock is left at 29000, so the dt of 500 stays inside the current second and the dt of
    // 1500 crosses into the next one.
    RunTo(29000, 1000);
    struct Expected {
        zov::Vec2 position, velocity;
    };
    const zov::Math* math = zov::Math::Instance();
    const uint32_t seed = 99;
    for (uint32_t dt : {500u, 1500u}) { // 29000 + 500 stays in the second; + 1500 crosses it
        std::vector<Expected> expected;
        std::vector<GameProcess::BurnPoint> before;
        for (int i = 0; i < 12; ++i)
            before.push_back(process->GetBurnPoint(i));
        plat::srand(seed);
        // For dt 500, step = 0.0375, so each point moves by (velocity + jitter) * 0.0375.
        const float step = static_cast<float>(dt) * 0.000075f;
        for (int i = 0; i < 12; ++i) {
            const zov::Vec2 d(math->Cos(i * 5461), math->Sin(i * 5461));
            // Each point's jitter is a random length from 0 to 25 along a fixed direction for that
            // point. The jitter draw comes before that point's speed draw.
            const float r = static_cast<float>(plat::rand()) / 32767.0f * 25.0f;
            Expected e{before[i].mPosition + (before[i].mVelocity + d * r) * step, before[i].mVelocity};
            if (dt == 1500u)
                e.velocity = before[i].mVelocity.GetNormalized() *
                             (static_cast<float>(plat::rand()) / 32767.0f * 25.5f + 0.6f);
            expected.push_back(e);
        }
        // Reseeding makes the update consume the same rand values the expectation just used.
        plat::srand(seed);
        process->SetProcessState(EGPS_FINALE, 29000 + dt);
        process->UpdateFinale(dt);
        for (int i = 0; i < 12; ++i) {
            EXPECT_EQ(process->GetBurnPoint(i).mPosition, expected[i].position) << dt << " point " << i;
            EXPECT_EQ(process->GetBurnPoint(i).mVelocity, expected[i].velocity) << dt << " point " << i;
        }
        // The points are put back so the dt 1500 case starts from the same state as the dt 500
        // case.
        for (int i = 0; i < 12; ++i)
            process->SetBurnPoint(i, before[i]);
    }
}

TEST_F(FinaleTest, NothingMovesBeforeTwoSecondsAndNoEmitterBurnsWhileNeighboursAreClose)
{
    // Forty updates of 500 ticks reach 20000 (2 s) with every point still at the centre.
    RunTo(20000, 500);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(process->GetBurnPoint(i).mPosition, zov::Vec2(320.0f, 240.0f));
    // The first updates after 2 s move each point well under a unit.
    Step(100);
    Step(100);
    EXPECT_NE(process->GetBurnPoint(0).mPosition, zov::Vec2(320.0f, 240.0f));
    EXPECT_EQ(EmitterCount(), 0u);
    EXPECT_TRUE(effects.made.empty());
    EXPECT_FALSE(process->IsBurnDone());
}

TEST_F(FinaleTest, ATwentyUnitStepGetsThreeEmittersOfEachLayerSixAndTwoThirdsApart)
{
    // Three emitters over 20 units sit at 200, 206.67 and 213.33.
    Line({200.0f, 328.0f}); // step 0 runs 20 units, from x 200 to 220
    StandStill();
    for (int layer = 0; layer < 5; ++layer) {
        const auto emitters = Emitters(0, layer);
        ASSERT_EQ(emitters.size(), 3u) << layer;
        for (int e = 0; e < 3; ++e) {
            const ScreenRecordedEffect& fx = *emitters[e];
            ASSERT_EQ(fx.mInits.size(), 1u);
            ASSERT_EQ(fx.mSets.size(), 1u);
            EXPECT_EQ(fx.Get<std::string>("ps_file"), kBurnFiles[layer]);
            EXPECT_TRUE(fx.Get<bool>("post_interface_render"));
            // In window pixels, two to the unit.
            const zov::Vec3 at(2.0f * (200.0f + 20.0f * static_cast<float>(e) / 3.0f), 480.0f, 0.0f);
            // Layer 4 carries its place in model_position, the other layers in emitter_position,
            // and the key not used stays at zero.
            const char* moved = layer == 4 ? "model_position" : "emitter_position";
            const char* still = layer == 4 ? "emitter_position" : "model_position";
            EXPECT_NEAR(Position(fx, moved).x, at.x, 1e-3f) << layer << " " << e;
            EXPECT_NEAR(Position(fx, moved).y, at.y, 1e-3f);
            EXPECT_EQ(Position(fx, still).x, 0.0f);
            EXPECT_EQ(Position(fx, still).y, 0.0f);
        }
    }
    // Made point by point, the five layers at each point.
    ASSERT_GE(effects.made.size(), 5u);
    // The first five effects made are point 0's five layers in layer order, so points are made one
    // at a time with all their layers together.
    for (int layer = 0; layer < 5; ++layer)
        EXPECT_EQ(effects.made[layer], Emitters(0, layer)[0]);
}

TEST_F(FinaleTest, AStepThatShrinksKeepsItsExtraEmittersNeitherMovedNorUpdated)
{
    Line({200.0f, 328.0f});
    StandStill();
    // A quarter step over 64 units covers 10 units, so step 0 now needs two points, at 200 and
    // 205.
    Line({200.0f, 264.0f}); // step 0 now 10 units: two points
    StandStill(26000);
    for (int layer = 0; layer < 5; ++layer) {
        const auto emitters = Emitters(0, layer);
        ASSERT_EQ(emitters.size(), 3u);
        EXPECT_EQ(emitters[0]->mSets.size(), 2u);
        EXPECT_EQ(emitters[1]->mSets.size(), 2u);
        EXPECT_EQ(emitters[1]->mUpdates, 1);
        EXPECT_EQ(emitters[2]->mSets.size(), 1u) << "the extra one is not moved";
        EXPECT_EQ(emitters[2]->mUpdates, 0) << "nor updated";
    }
    const char* moved = "emitter_position";
    // 2 * 205 = 410 window pixels: the second emitter has moved to the new spacing.
    EXPECT_NEAR(Position(*Emitters(0, 0)[1], moved).x, 2.0f * 205.0f, 0.05f);
}

TEST_F(FinaleTest, PointsOutsideGetNoNewEmitter)
{
    // Step 0 runs from -40 to -20 and lies wholly outside, so its lists stay empty.
    Line({-40.0f, 88.0f}); // step 0 lies outside; step 1 from x -20 to 24
    StandStill();
    EXPECT_TRUE(process->GetBurnEmitters(0).empty());
    // Step 1 has six points, -20 to 16.67; the three inside burn.
    for (int layer = 0; layer < 5; ++layer) {
        const auto emitters = Emitters(1, layer);
        ASSERT_EQ(emitters.size(), 3u);
        const char* moved = layer == 4 ? "model_position" : "emitter_position";
        for (int e = 0; e < 3; ++e)
            EXPECT_NEAR(Position(*emitters[e], moved).x, 2.0f * (2.0f + 22.0f / 3.0f * e), 0.05f) << layer;
    }
}

TEST_F(FinaleTest, EmittersThatEndOutsideAreStoppedAndStillMovedAndUpdated)
{
    Line({200.0f, 328.0f});
    StandStill();
    // The first two points now lie left of 0. Their emitters are stopped but, like the third,
    // still placed and updated.
    Line({-10.0f, 118.0f}); // step 0 now from -10 to 10: its points at -10, -3.33, 3.33
    StandStill(26000);
    for (int layer = 0; layer < 5; ++layer) {
        const auto emitters = Emitters(0, layer);
        ASSERT_EQ(emitters.size(), 3u);
        const char* moved = layer == 4 ? "model_position" : "emitter_position";
        EXPECT_EQ(emitters[0]->mStops, 1);
        EXPECT_EQ(emitters[1]->mStops, 1);
        EXPECT_EQ(emitters[2]->mStops, 0);
        for (int e = 0; e < 3; ++e) {
            EXPECT_EQ(emitters[e]->mUpdates, 1);
            EXPECT_NEAR(Position(*emitters[e], moved).x, 2.0f * (-10.0f + 20.0f / 3.0f * e), 0.05f);
        }
    }
}

TEST_F(FinaleTest, TheBurnEndsOnlyWhenAllFortyEightSamplesAreOutsideAtOnce)
{
    Line({200.0f, 328.0f});
    StandStill();
    ASSERT_FALSE(effects.made.empty());

    // One point lingering inside keeps the burn going.
    Line({-100.0f, -100.0f, -100.0f, -100.0f, -100.0f, 320.0f, -100.0f});
    StandStill(26000);
    EXPECT_FALSE(process->IsBurnDone());
    const size_t made = effects.made.size();
    const uint32_t managed = EffectsManager::Instance()->GetCount();

    Line({-100.0f});
    StandStill(27000);
    EXPECT_TRUE(process->IsBurnDone());
    EXPECT_EQ(process->GetBurnDoneTime(), 27000u);
    // Every emitter went to the manager, stopped; the empty entries stay.
    EXPECT_EQ(EffectsManager::Instance()->GetCount(), managed + made);
    for (const auto& fx : effects.made)
        EXPECT_EQ(fx->mStops, 1);
    for (int layer = 0; layer < 5; ++layer) {
        ASSERT_EQ(process->GetBurnEmitters(layer).size(), 3u);
        for (const auto& entry : process->GetBurnEmitters(layer))
            EXPECT_FALSE(entry);
    }
    // Nothing moves once the burn is done.
    const zov::Vec2 at = process->GetBurnPoint(0).mPosition;
    // After the burn is done an update no longer moves the points.
    Step(1000);
    EXPECT_EQ(process->GetBurnPoint(0).mPosition, at);
}

TEST_F(FinaleTest, OnGameCompleteRunsOnceSevenAndAHalfSecondsAfterTheBurnWithTheProfilesMode)
{
    ProfileGuard::Profile().game_mode = EGMT_CLASSIC;
    ASSERT_EQ(Run("calls = 0\nfunction OnGameComplete(mode) calls = calls + 1; last_mode = mode end"), "");
    Line({-100.0f});
    // The burn ends at D = 30000, so OnGameComplete is due at D + 75000 = 105000.
    StandStill(30000);
    ASSERT_TRUE(process->IsBurnDone());
    // The update that lands exactly on 105000 does not call it. The next step, to 110000, does, so
    // the time must be passed, not just reached.
    RunTo(105000, 5000); // D + 75000: not yet passed
    EXPECT_EQ(Number("calls"), 0);
    Step(5000);
    EXPECT_EQ(Number("calls"), 1);
    // The script receives the profile's game mode, here classic, as the number 1.
    EXPECT_EQ(Number("last_mode"), 1);
    RunTo(300000, 5000);
    EXPECT_EQ(Number("calls"), 1);
}

TEST_F(FinaleTest, WithEffectsOffTheWholeFinaleRunsAndEndsWithTheLayerListsInStep)
{
    // With effects off, the finale still builds and keeps its emitter lists but makes no effect.
    zov::Cmd::Instance()->FindVar("g_effects")->SetValue("0");
    ASSERT_EQ(Run("calls = 0\nfunction OnGameComplete(mode) calls = calls + 1 end"), "");
    plat::srand(3);
    process->SetProcessState(EGPS_FINALE, 0);
    process->StartFinale();
    size_t most = 0;
    // Steps of 166 ticks run until the burn ends, with a cap at 2,000,000 ticks.
    while (!process->IsBurnDone() && process->GetStateTime() < 2000000) {
        Step(166);
        most = std::max(most, EmitterCount());
        for (int s = 0; s < 48; ++s)
            for (int layer = 1; layer < 5; ++layer)
                ASSERT_EQ(process->GetBurnEmitters(5 * s + layer).size(), process->GetBurnEmitters(5 * s).size());
    }
    ASSERT_TRUE(process->IsBurnDone());
    EXPECT_GT(most, 0u) << "the empty entries keep their places";
    process->RenderFinale();
    // Running 80000 ticks past the end of the burn passes the 75000-tick call, and the script is
    // called once.
    RunTo(process->GetBurnDoneTime() + 80000, 166);
    EXPECT_EQ(Number("calls"), 1);
    EXPECT_TRUE(effects.made.empty());
}

// The gate sound on the manual sound output, with a scratch sample in
// place of the shipped one.
class FinaleGateSound : public PlayScreenTest {
protected:
    // A short sine wave and its sample file are written to a scratch folder searched at high
    // priority. Sound is switched on and the manual output backend selected before the audio is
    // set up.
    FinaleGateSound() : dir("finale_gate")
    {
        zov::FileSystem::Instance()->AddSearchPath(dir.Prefix(), zov::FileSystem::kHighPriority);
        dir.Write("sounds/gate_open.wav", MakeWav(Sine(330, 0.1, 0.5), 1));
        dir.Write("sounds/gate_open.sample", "sample\n{\n wave sounds\\gate_open.wav\n}\n");
        zov::snd_on->SetValue("1");
        plat::audio::SetOutputBackend(plat::audio::OutputBackend::Manual);
        EXPECT_EQ(zov::Audio::Instance()->Init(), zov::ZOV_OK);
    }
    ~FinaleGateSound() override
    {
        plat::audio::SetCallJournal(nullptr);
        process.reset();
        zov::g_sampleCache.Clear();
        zov::g_sampleWaveCache.Clear();
        BASS_Free();
        plat::audio::SetOutputBackend(plat::audio::OutputBackend::Automatic);
    }

    ScratchFolder dir;
};

TEST_F(FinaleGateSound, TheGateSoundPlaysOnceInTheUpdateThatPassesHalfASecond)
{
    ASSERT_EQ(Make(), 0);
    zov::Viewport::Instance()->SetSize(640, 480);
    process->SetProcessState(EGPS_FINALE, 0);
    process->StartFinale();
    std::vector<std::string> journal;
    plat::audio::SetCallJournal(&journal);
    std::vector<uint32_t> playedAt;
    // Thirty updates of 1000 ticks each, from 1000 to 30000. A play call is credited to the clock
    // of the update that recorded it.
    for (uint32_t t = 1000; t <= 30000; t += 1000) {
        const size_t before = journal.size();
        process->SetProcessState(EGPS_FINALE, t);
        process->UpdateFinale(1000);
        for (size_t i = before; i < journal.size(); ++i)
            if (journal[i].rfind("BASS_ChannelPlay(", 0) == 0)
                playedAt.push_back(t);
    }
    // The update at 5000 does not play the sound and the one at 6000 does, so the 5000-tick mark
    // must be passed, not just reached.
    EXPECT_EQ(playedAt, std::vector<uint32_t>{6000});
}

// The closing of the game: the high-score table in a scratch data folder
// and a screen that notes how it is entered in place of the main menu.
class MenuProbeScreen final : public GameState {
public:
    int Init() override { return 0; }
    // Records the parameter each Enter receives, so a test can check how the closing enters the
    // menu.
    int Enter(const int&, const int& parameter) override
    {
        entered.push_back(parameter);
        return 0;
    }
    void Leave() override {}
    void Render() override {}
    void Update(uint32_t) override {}
    std::vector<int> entered;
};

class DiaryCloseTest : public FinaleTest {
protected:
    // The high scores go into a scratch folder, and the main-menu slot is filled with the probe.
    // Nonzero mode values make any clearing visible. The burn ends at D = 40000.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(FinaleTest::SetUp());
        probe.SetHighscores(boost::make_shared<Highscores>(folder.Name()));
        StateManager::Instance()->Release();
        StateManager::Instance()->SetState(EGS_MAIN_MENU, menu);
        ProfileGuard::Profile().player_name = L"Ada";
        ProfileGuard::Mode().score = 555555;
        Info().mScore = 555555.0f;
        ProfileGuard::Mode().location = 8;
        ProfileGuard::Mode().stage = 4;
        ProfileGuard::Mode().hint_used = true;
        ProfileGuard::Mode().reached_diary_note_index = 45;
        ProfileGuard::Mode().bonuses_count = {{1, 2, 3}};
        // The ring has left the screen at D = 40000.
        Line({-100.0f});
        StandStill(40000);
        ASSERT_TRUE(process->IsBurnDone());
    }
    void TearDown() override
    {
        // The application's table is dropped before the state manager is released and the base
        // teardown runs.
        probe.SetHighscores(boost::shared_ptr<Highscores>());
        StateManager::Instance()->Release();
        FinaleTest::TearDown();
    }
    // The arcade table's entries of that name.
    int Entries(const std::wstring& name) const
    {
        int n = 0;
        // Counts matching entries in the arcade table, the mode ProfileGuard sets.
        for (const Highscores::ScoreEntry& entry : Application::Instance()->GetHighscores()->GetTable(EGMT_ARCADE))
            n += entry.player_name == name;
        return n;
    }

    ScratchFolder folder{"finale_scores"};
    ApplicationProbe probe{*Application::Instance()};
    boost::shared_ptr<MenuProbeScreen> menu = boost::make_shared<MenuProbeScreen>();
};

TEST_F(DiaryCloseTest, FourSecondsAfterTheRingLeftNothingHappensAtFiveAndATenthTheGameEnds)
{
    // 80000 is D + 4 s. EGS_MAX_STATES as the requested index means no state change has been
    // requested.
    process->SetProcessState(EGPS_FINALE, 80000);
    process->DiaryClose();
    EXPECT_EQ(StateManager::Instance()->GetRequestedIndex(), EGS_MAX_STATES);
    EXPECT_EQ(ProfileGuard::Mode().score, 555555);
    process->SetProcessState(EGPS_FINALE, 90000); // exactly D + 5 s: still too early
    process->DiaryClose();
    EXPECT_EQ(StateManager::Instance()->GetRequestedIndex(), EGS_MAX_STATES);

    // Past D + 5 s the menu is requested. The Update below enters it with parameter 1.
    process->SetProcessState(EGPS_FINALE, 91000);
    process->DiaryClose();
    EXPECT_EQ(StateManager::Instance()->GetRequestedIndex(), EGS_MAIN_MENU);
    StateManager::Instance()->Update();
    EXPECT_EQ(menu->entered, std::vector<int>{1});
}

TEST_F(DiaryCloseTest, OutsideTheFinaleOrBeforeTheBurnIsDoneDiaryCloseDoesNothing)
{
    // In the bonus-level state a late clock alone does not close the game.
    process->SetProcessState(EGPS_BONUS_LEVEL, 500000);
    process->DiaryClose();
    EXPECT_EQ(StateManager::Instance()->GetRequestedIndex(), EGS_MAX_STATES);
    // StartFinale resets the burn to not done, and DiaryClose then does nothing even at 500000.
    process->StartFinale(); // the burn not done
    process->SetProcessState(EGPS_FINALE, 500000);
    process->DiaryClose();
    EXPECT_EQ(StateManager::Instance()->GetRequestedIndex(), EGS_MAX_STATES);
    EXPECT_EQ(Entries(L"Ada"), 0);
}

TEST_F(DiaryCloseTest, TheModeIsClearedAndMarkedCompletedWithOneScoreEntry)
{
    process->SetProcessState(EGPS_FINALE, 91000);
    process->DiaryClose();
    EXPECT_EQ(Entries(L"Ada"), 1);
    const PlayerProfile::GameModeData& mode = ProfileGuard::Mode();
    // Every progress field is reset to zero, and game_completed is set.
    EXPECT_EQ(mode.bonuses_count, (boost::array<int, 3>{{0, 0, 0}}));
    EXPECT_EQ(mode.bonuses_progress, (boost::array<float, 3>{{0.0f, 0.0f, 0.0f}}));
    EXPECT_EQ(mode.location, 0);
    EXPECT_EQ(mode.stage, 0);
    EXPECT_EQ(mode.reached_location, 0);
    EXPECT_EQ(mode.reached_stage, 0);
    EXPECT_FALSE(mode.hint_used);
    EXPECT_EQ(mode.score, 0);
    EXPECT_EQ(mode.reached_diary_note_index, 0);
    EXPECT_EQ(mode.unseen_diary_note_index, 0);
    EXPECT_TRUE(mode.game_completed);
    // The classic mode is left as it was.
    EXPECT_FALSE(ProfileGuard::Profile().game_modes[EGMT_CLASSIC].game_completed);
}

// The ninth location's end is banked only here: the profile still holds the
// score its last stage began with, the play screen the game's whole score.
TEST_F(DiaryCloseTest, TheHighScoreIsTheWholeGamesScoreNotTheLastBankedOne)
{
    Info().mScore = 654321.75f;
    process->SetProcessState(EGPS_FINALE, 91000);
    process->DiaryClose();
    ASSERT_EQ(Entries(L"Ada"), 1);
    for (const Highscores::ScoreEntry& entry : Application::Instance()->GetHighscores()->GetTable(EGMT_ARCADE)) {
        if (entry.player_name == L"Ada") {
            // mScore is a float, and 654321.75 is stored as the whole number 654321, not the
            // profile's 555555.
            EXPECT_EQ(entry.score, 654321);
        }
    }
}

TEST_F(DiaryCloseTest, ASecondCompletionWithoutAResetAddsNoEntryButAfterAResetItDoes)
{
    process->SetProcessState(EGPS_FINALE, 91000);
    process->DiaryClose();
    ASSERT_EQ(Entries(L"Ada"), 1);
    StateManager::Instance()->Update();

    ProfileGuard::Mode().score = 666666;
    Info().mScore = 666666.0f;
    // The mode is already completed, so no entry is added, but the score is still cleared.
    process->DiaryClose();
    EXPECT_EQ(Entries(L"Ada"), 1);
    EXPECT_TRUE(ProfileGuard::Mode().game_completed);
    EXPECT_EQ(ProfileGuard::Mode().score, 0);

    // With game_completed cleared again, the next close adds a second entry.
    ProfileGuard::Mode().game_completed = false; // what the map's reset_game does
    ProfileGuard::Mode().score = 777777;
    Info().mScore = 777777.0f;
    process->DiaryClose();
    EXPECT_EQ(Entries(L"Ada"), 2);
}

TEST_F(DiaryCloseTest, TheScriptMethodDiaryCloseEndsTheGame)
{
    process->SetProcessState(EGPS_FINALE, 91000);
    // The script call runs the same close as DiaryClose and requests the main menu.
    ASSERT_EQ(Run("gGameProcess:diary_close()"), "");
    EXPECT_EQ(StateManager::Instance()->GetRequestedIndex(), EGS_MAIN_MENU);
}

} // namespace
} // namespace test
