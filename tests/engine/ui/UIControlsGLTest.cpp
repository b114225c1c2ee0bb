// Every control kind on the OpenGL device (SDL's offscreen driver, Mesa's
// software renderer): tests/data/ui/controls.interface with its message
// book, drawn through a composite, read back and compared with the
// committed picture tests/data/ui_controls.png. ZOV_UPDATE_REFERENCE=1
// writes the picture anew.
#include "support/ControlsInterface.h"
#include "support/FileTestUtil.h"
#include "support/GLWindowFixture.h"
#include "support/ReferencePicture.h"

#include "engine/ui/UIInterface.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIRepository.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const unsigned kSize = 256;
const char* const kReference = ZOV_TEST_DATA_DIR "/ui_controls.png";
const uint32_t kBackground = 0xFF203040;

class ScreenApp : public zov::Application {
public:
    zov::UIInterface ui;
    zov::UIInterface* GetInterface() override { return &ui; }
    void Render() override { ui.Render(zov::Vec2(0, 0), zov::Vec2(1, 1)); }
};

class UIControlsGLTest : public test::GLWindowTestWith<ScreenApp> {
protected:
    UIControlsGLTest() : GLWindowTestWith(kSize, kSize, "ui_controls_gl", "0xFF203040") {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(GLWindowTest::SetUp());
        // A 16 x 16 ramp: blue to red from left to right, darker towards the bottom.
        std::vector<uint32_t> ramp(16 * 16);
        for (unsigned y = 0; y < 16; ++y)
            for (unsigned x = 0; x < 16; ++x) {
                const uint32_t light = 255 - y * 8;
                ramp[y * 16 + x] = 0xFF000000u | ((x * 16 * light / 255) << 16) | (((255 - x * 16) * light / 255));
            }
        test::PrepareControlsInterface(folder, ramp);
    }

    void TearDown() override
    {
        app.ui.mRoot.reset();
        repository.Clear();
        GLWindowTest::TearDown();
    }

    // The pixel under a point in units (origin at the centre, y up).
    uint32_t At(const test::Picture& p, int ux, int uy) const
    {
        return Pixel(p, static_cast<unsigned>(ux + int(kSize) / 2), static_cast<unsigned>(int(kSize) / 2 - uy));
    }

    test::ScratchFolder folder{"ui_controls_gl"};
    zov::UIRepository repository;
};

TEST_F(UIControlsGLTest, EveryControlKindMatchesTheReferencePicture)
{
    ASSERT_EQ(repository.LoadFile("controls.interface"), 0);
    app.ui.mRoot = repository.GetControl("all");
    ASSERT_TRUE(app.ui.mRoot);
    auto title = boost::dynamic_pointer_cast<zov::UILabel>(repository.GetControl("title"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->GetText(), L"Every control");

    render->BeginFrame();
    app.Render();
    render->EndFrame();
    const test::Picture actual = ReadBack();
    ASSERT_EQ(actual.size(), kSize * kSize * 4u);

    // The bars: a quarter of the horizontal one from its left edge (-100),
    // the lower half of the vertical one (y 20 to 100).
    EXPECT_NE(At(actual, -95, -60), kBackground);
    EXPECT_EQ(At(actual, -45, -60), kBackground);
    EXPECT_NE(At(actual, 100, 25), kBackground);
    EXPECT_EQ(At(actual, 100, 95), kBackground);
    // The horizontal bar's left end shows the blue end of the ramp.
    EXPECT_GT(At(actual, -99, -60) & 0xFF, (At(actual, -99, -60) >> 16) & 0xFF);

    test::ExpectMatchesReference(actual, kSize, kReference, "ui_controls_actual.png");
}

} // namespace
