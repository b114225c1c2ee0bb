// The finale drawn on the OpenGL device with the shipped interface,
// pictures and burn particles (its 640 x 480 units stretched over a square
// screen), frame by frame from a seeded rand(), compared with the committed
// pictures tests/data/finale_*.png. ZOV_UPDATE_REFERENCE=1 writes them anew.
#include "game/field/FieldPictureGLTest.h"
#include "game/process/ProcessTestSupport.h"

#include "game/base/GameConsole.h"
#include "game/field/HelpImageRender.h"
#include "game/field/LocationConfig.h"
#include "game/process/GameProcess.h"

#include "engine/core/Engine.h"
#include "engine/core/Mat4.h"
#include "engine/media/Render.h"
#include "engine/media/Viewport.h"
#include "engine/ui/UIFactory.h"
#include "engine/ui/UIRepository.h"

namespace {

class FinalePictureGLTest : public test::FieldPictureGLTest {
protected:
    static constexpr uint32_t kFrame = 333; // thirty frames a second

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(test::FieldPictureGLTest::SetUp());
        if (!g_effects)
            RegisterGameConfigVars();
        // The interface file declares the help picture by its type.
        zov::UIFactory::Instance()->Register("help_image", &CreateHelpImageRender);
        ASSERT_GE(GameProcess::GetRepository().LoadFile("resources\\game_process.interface"), 0);
        const boost::shared_ptr<zov::Console> console = zov::Engine::Instance()->GetConsole();
        process.reset(new GameProcess);
        ASSERT_EQ(process->Init(), 0);
        zov::Engine::Instance()->SetConsole(console);
        zov::Viewport::Instance()->SetSize(640, 480);
        // Triangles in viewport units, as the play screen's view sets them.
        zov::Mat4 projection;
        projection.m[0][0] = 2.0f / 640.0f;
        projection.m[1][1] = -2.0f / 480.0f;
        projection.m[3][0] = -1.0f;
        projection.m[3][1] = 1.0f;
        render->SetTransform(D3DTS_PROJECTION, projection);
        plat::srand(2026);
        process->SetProcessState(EGPS_FINALE, 0);
        process->StartFinale();
    }
    void TearDown() override
    {
        process.reset();
        GameProcess::GetRepository().Clear();
        g_locationConfigCache.Clear();
        zov::Viewport::Instance()->SetSize(mSavedWidth, mSavedHeight);
        test::FieldPictureGLTest::TearDown();
    }

    // The finale's frames as the game runs them, each drawn, until the
    // condition holds or the time is reached.
    template <class Until>
    void Run(uint32_t limit, Until until)
    {
        while (process->GetStateTime() < limit && !until()) {
            process->SetProcessState(EGPS_FINALE, process->GetStateTime() + kFrame);
            process->UpdateFinale(kFrame);
            EffectsManager::Instance()->Update(kFrame);
            (void)Frame();
        }
    }
    std::vector<uint8_t> Frame()
    {
        return Draw([&]() {
            process->RenderFinale();
            EffectsManager::Instance()->Render(true);
        });
    }
    void Compare(const char* name)
    {
        test::ExpectMatchesReference(Frame(), kSize, (std::string(ZOV_TEST_DATA_DIR "/") + name).c_str(), name);
    }

    std::unique_ptr<GameProcess> process;
    test::ProfileGuard profile{EGMT_ARCADE};
    unsigned mSavedWidth = zov::Viewport::Instance()->GetWidth();
    unsigned mSavedHeight = zov::Viewport::Instance()->GetHeight();
};

TEST_F(FinalePictureGLTest, AtThreeSecondsTheRingOpensOnTheLandBehindTheClosedGates)
{
    Run(30000, [] { return false; });
    Compare("finale_3s.png");
}

TEST_F(FinalePictureGLTest, MidBurnTheBattleShowsInsideABurningBand)
{
    Run(150000, [] { return false; });
    ASSERT_FALSE(process->IsBurnDone());
    Compare("finale_burn.png");
}

TEST_F(FinalePictureGLTest, FiveSecondsAfterTheRingLeftTheLandStandsAlone)
{
    Run(3000000, [&] { return process->IsBurnDone(); });
    ASSERT_TRUE(process->IsBurnDone());
    const uint32_t done = process->GetBurnDoneTime();
    Run(done + 50000, [] { return false; });
    Compare("finale_end.png");
}

} // namespace
