// The logo screen drawn on the OpenGL device with the shipped content and
// the shipped loading interface, on a square screen: the background half
// grown, the logo while loading with its nine figures, the publisher logo
// at its brightest. Compared with the committed tests/data/logo_*.png;
// ZOV_UPDATE_REFERENCE=1 writes them anew.
#include "game/app/QMRLogo.h"

#include "support/GLWindowFixture.h"
#include "support/ReferencePicture.h"
#include "support/SavedState.h"

#include "engine/media/Render.h"
#include "engine/ui/UIProgress.h"
#include "engine/ui/UIRepository.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

struct LogoPicture {
    const char* name;
    uint32_t phase;
    uint32_t time; // into the phase
};

class LogoPictureGLTest : public test::GLWindowTest, public ::testing::WithParamInterface<LogoPicture> {
protected:
    static const unsigned kSize = 512;

    LogoPictureGLTest() : GLWindowTest(kSize, kSize, "logo_pictures", "0xFF000000") {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(GLWindowTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(test::AddGameWithPack());
        ASSERT_EQ(repository.LoadFile("resources\\loading.interface"), zov::ZOV_OK);
        logo.reset(new QMRLogo);
        logo->GetUIInterface().mRoot = repository.GetControl("loading_composite");
        ASSERT_EQ(logo->Init(), 0);
        logo->Enter(EGS_MAX_STATES, 0);
        const boost::shared_ptr<zov::UIProgress> bar =
            boost::dynamic_pointer_cast<zov::UIProgress>(repository.GetControl("loading_progress"));
        ASSERT_TRUE(bar);
        bar->SetProgressValue(0.4f);
    }

    void TearDown() override
    {
        logo.reset();
        repository.Clear();
        GLWindowTest::TearDown();
    }

    zov::UIRepository repository;
    std::unique_ptr<QMRLogo> logo;
};

TEST_P(LogoPictureGLTest, MatchesItsReference)
{
    const LogoPicture& p = GetParam();
    // A frame ends each phase, 1 tick in; loading ends in phase 2; the
    // shrink runs in 0.1 s frames, so that the controls slide away.
    const uint32_t lengths[] = {3000, 30000, 30000000};
    while (logo->GetPhaseIndex() < p.phase) {
        if (logo->GetPhaseIndex() == 2)
            (void)logo->CanLeave(EGS_MAIN_MENU);
        else if (logo->GetPhaseIndex() == 3)
            logo->Update(1000);
        else
            logo->Update(lengths[logo->GetPhaseIndex()] + 1 - logo->GetPhaseTime());
    }
    logo->Update(p.time - logo->GetPhaseTime());
    ASSERT_EQ(logo->GetPhaseIndex(), p.phase);

    render->BeginFrame();
    logo->Render();
    logo->RenderInterface();
    render->EndFrame();
    test::ExpectMatchesReference(ReadBack(), kSize,
                                 (std::string(ZOV_TEST_DATA_DIR "/logo_") + p.name + ".png").c_str(),
                                 std::string("logo_") + p.name + ".png");
}

INSTANTIATE_TEST_SUITE_P(Screens, LogoPictureGLTest,
                         ::testing::Values(LogoPicture{"half_grown", 1, 15000}, LogoPicture{"loading", 2, 42000},
                                           LogoPicture{"publisher", 4, 25000}),
                         [](const ::testing::TestParamInfo<LogoPicture>& info) { return info.param.name; });

} // namespace
