// The profiler's chart of a scripted frame on the OpenGL device, read back:
// one green bar per entry of at least 3 per cent, its length twice the
// share, its left end on the column, one line under the other.
#include "support/GLWindowFixture.h"

#include "engine/core/ProfileManager.h"
#include "engine/media/Font.h"
#include "engine/media/Shader.h"

#include "platform/host/Platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

const unsigned kWidth = 768;
const unsigned kHeight = 320;
const uint8_t kGreen[3] = {0x00, 0x80, 0x00};

// One bar as found in the picture: its columns and rows of pure bar colour.
struct Bar {
    int left = -1, right = -1, top = -1, bottom = -1;
};

class ProfileChartGLTest : public test::GLWindowTestWith<zov::Application> {
protected:
    ProfileChartGLTest() : GLWindowTestWith(kWidth, kHeight, "profile_chart") {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(GLWindowTest::SetUp());
        test::AddGameFolder();
        font = zov::g_fontCache.Get("font\\system.font");
        shader = zov::g_shaderCache.Get("textures\\system\\white.shader");
        ASSERT_TRUE(font);
        ASSERT_TRUE(shader);
        plat::SetPerformanceCounterHook([this] { return now; });
    }

    void TearDown() override
    {
        plat::SetPerformanceCounterHook(nullptr);
        font.reset();
        shader.reset();
        GLWindowTest::TearDown();
    }

    // One frame in which each section runs for its ticks, one after another.
    void Frame(zov::ProfileManager& pm, const std::vector<std::pair<uint32_t, int64_t>>& sections)
    {
        for (const auto& s : sections) {
            pm.Begin(s.first);
            now += s.second;
            pm.End();
        }
        pm.EndFrame();
    }

    test::Picture Draw(const zov::ProfileManager& pm)
    {
        render->BeginFrame();
        pm.Draw(*font, shader);
        render->EndFrame();
        return ReadBack();
    }

    // The bars of pure bar colour in the column from x0 to x1, top down.
    // Labels cover parts of some rows: a bar spans its rows' extremes.
    std::vector<Bar> Bars(const test::Picture& p, int x0, int x1) const
    {
        std::vector<Bar> bars;
        bool inBar = false;
        for (int y = 0; y < static_cast<int>(kHeight); ++y) {
            int left = -1, right = -1;
            for (int x = x0; x < x1; ++x) {
                const uint8_t* c = &p[(y * kWidth + x) * 4];
                if (std::equal(c, c + 3, kGreen)) {
                    if (left < 0)
                        left = x;
                    right = x;
                }
            }
            if (left >= 0) {
                if (!inBar)
                    bars.push_back(Bar{left, right, y, y});
                Bar& b = bars.back();
                b.left = std::min(b.left, left);
                b.right = std::max(b.right, right);
                b.bottom = y;
            }
            inBar = left >= 0;
        }
        return bars;
    }

    boost::shared_ptr<zov::Font> font;
    boost::shared_ptr<zov::Shader> shader;
    int64_t now = 0;
};

TEST_F(ProfileChartGLTest, BarsShowEachShareFromTheColumnDownwards)
{
    zov::ProfileManager pm;
    // Samples of 50, 27.1, 17, 3 and 2.9 per cent; their groups 77.1 and 22.9.
    const uint32_t a = pm.Register("a", "first"), b = pm.Register("b", "first");
    const uint32_t c = pm.Register("c", "second"), d = pm.Register("d", "second"), e = pm.Register("e", "second");
    Frame(pm, {{a, 5000}, {b, 2710}, {c, 1700}, {d, 300}, {e, 290}});

    const test::Picture picture = Draw(pm);
    const int line = static_cast<int>(font->GetLineHeight()) + 8;
    const int step = line + 8;

    // Left column: four bars, the last one exactly 3 per cent; 2.9 has no line.
    const std::vector<Bar> samples = Bars(picture, 90, 400);
    const int sampleWidths[] = {100, 54, 34, 6};
    ASSERT_EQ(samples.size(), 4u);
    for (size_t i = 0; i < samples.size(); ++i) {
        SCOPED_TRACE("sample bar " + std::to_string(i));
        EXPECT_EQ(samples[i].left, 100);
        // Corners land on whole pixels: up to two short of the exact length.
        EXPECT_NEAR(samples[i].right + 1 - samples[i].left, sampleWidths[i], 2);
        // From 4 pixels above its line's top, one line high.
        EXPECT_NEAR(samples[i].top, 100 + static_cast<int>(i) * step - 4, 1);
        EXPECT_NEAR(samples[i].bottom + 1 - samples[i].top, line, 1);
    }
    const std::vector<Bar> groups = Bars(picture, 490, static_cast<int>(kWidth));
    const int groupWidths[] = {154, 46};
    ASSERT_EQ(groups.size(), 2u);
    for (size_t i = 0; i < groups.size(); ++i) {
        SCOPED_TRACE("group bar " + std::to_string(i));
        EXPECT_EQ(groups[i].left, 500);
        EXPECT_NEAR(groups[i].right + 1 - groups[i].left, groupWidths[i], 2);
        EXPECT_NEAR(groups[i].top, 100 + static_cast<int>(i) * step - 4, 1);
    }

    // Each line has its label in white over the bar's left part.
    for (size_t i = 0; i < samples.size(); ++i) {
        int light = 0;
        for (int y = samples[i].top; y <= samples[i].bottom; ++y)
            for (int x = 100; x < 130; ++x)
                light += picture[(y * kWidth + x) * 4] > 0xC0;
        EXPECT_GT(light, 10) << "text on line " << i;
    }
}

TEST_F(ProfileChartGLTest, TablesWithoutTimeQueueNothing)
{
    zov::ProfileManager pm;
    const uint32_t a = pm.Register("a", "first");
    Frame(pm, {{a, 0}});
    zov::DrawTools& draw = render->GetDrawTools();
    const int32_t before = draw.GetSpriteVertexCount();
    pm.Draw(*font, shader);
    EXPECT_EQ(draw.GetSpriteVertexCount(), before);
}

} // namespace
