// Screenshots of a frame of four coloured corners on a dark background,
// drawn by the OpenGL device: the TGA's exact bytes, the JPEG as ImageMagick
// reads it, and writes that fail leaving no file behind.
#include "support/FileTestUtil.h"
#include "support/GLWindowFixture.h"
#include "support/ImageTestUtil.h"

#include "engine/core/Log.h"
#include "engine/core/Result.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Not square, so that a swapped width and height shows.
const unsigned kWidth = 64;
const unsigned kHeight = 48;
const unsigned kCorner = 16;
const uint32_t kBackground = 0x101820;
const uint32_t kTopLeft = 0xFF0000, kTopRight = 0x00FF00, kBottomLeft = 0x0000FF, kBottomRight = 0xFFFFFF;

// The colour (0xRRGGBB) of the test frame at a pixel, y from the top.
uint32_t Expected(unsigned x, unsigned y)
{
    const bool left = x < kCorner, right = x >= kWidth - kCorner;
    const bool top = y < kCorner, bottom = y >= kHeight - kCorner;
    if (top && left)
        return kTopLeft;
    if (top && right)
        return kTopRight;
    if (bottom && left)
        return kBottomLeft;
    if (bottom && right)
        return kBottomRight;
    return kBackground;
}

class ScreenshotTest : public test::GLWindowTestWith<zov::Application> {
protected:
    ScreenshotTest() : GLWindowTestWith(kWidth, kHeight, "screenshot") {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(GLWindowTest::SetUp());
        DrawCorners();
    }

    void DrawCorners()
    {
        const struct {
            LONG x, y;
            uint32_t rgb;
        } corners[] = {{0, 0, kTopLeft},
                       {kWidth - kCorner, 0, kTopRight},
                       {0, kHeight - kCorner, kBottomLeft},
                       {kWidth - kCorner, kHeight - kCorner, kBottomRight}};
        render->BeginFrame();
        for (const auto& c : corners) {
            const D3DRECT rect = {c.x, c.y, c.x + static_cast<LONG>(kCorner), c.y + static_cast<LONG>(kCorner)};
            ASSERT_EQ(render->GetDevice()->Clear(1, &rect, D3DCLEAR_TARGET, 0xFF000000u | c.rgb, 1.0f, 0), D3D_OK);
        }
        render->EndFrame();
    }

    test::ScratchFolder folder{"screenshot"};
};

TEST_F(ScreenshotTest, TgaHoldsTheHeaderAndEveryPixelWithRowsFromTheBottom)
{
    const std::string path = folder.Path("shot.tga");
    ASSERT_EQ(render->SaveScreenshot(path, false), zov::ZOV_OK);
    const std::string file = test::ReadFile(path);
    ASSERT_EQ(file.size(), 18u + kWidth * kHeight * 3);
    const std::string header("\0\0\2\0\0\0\0\0\0\0\0\0\x40\0\x30\0\x18\0", 18);
    EXPECT_EQ(file.substr(0, 18), header);
    size_t at = 18;
    for (unsigned row = 0; row < kHeight; ++row) {
        const unsigned y = kHeight - 1 - row;
        for (unsigned x = 0; x < kWidth; ++x, at += 3) {
            const uint32_t rgb = static_cast<uint8_t>(file[at]) | static_cast<uint8_t>(file[at + 1]) << 8 |
                                 static_cast<uint32_t>(static_cast<uint8_t>(file[at + 2])) << 16;
            ASSERT_EQ(rgb, Expected(x, y)) << "pixel " << x << ", " << y << " from the top";
        }
    }
}

TEST_F(ScreenshotTest, JpegOpensWithTheWindowSizeAndItsColours)
{
    test::LogCapture log;
    const std::string path = folder.Path("shot.jpg");
    ASSERT_EQ(render->SaveScreenshot(path, true), zov::ZOV_OK);
    EXPECT_EQ(log.Count("Screenshot \"" + path + "\" saved!"), 1);

    FILE* pipe = popen(("identify -format '%m %w %h' " + path + " 2>&1").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[128] = {};
    const bool read = std::fgets(line, sizeof(line), pipe) != nullptr;
    pclose(pipe);
    ASSERT_TRUE(read);
    EXPECT_EQ(std::string(line), "JPEG 64 48");

    const std::string raw = folder.Path("shot.rgb");
    ASSERT_EQ(test::Convert(path + " -depth 8 rgb:" + raw), "");
    const std::string rgb = test::ReadFile(raw);
    ASSERT_EQ(rgb.size(), kWidth * kHeight * 3u);
    // The middles of the corners and of the frame, through the encoder's loss.
    const unsigned points[][2] = {{8, 8}, {kWidth - 8, 8}, {8, kHeight - 8}, {kWidth - 8, kHeight - 8}, {32, 24}};
    for (const auto& p : points) {
        const uint32_t expected = Expected(p[0], p[1]);
        for (int channel = 0; channel < 3; ++channel) {
            const int want = (expected >> (16 - 8 * channel)) & 0xFF;
            const int got = static_cast<uint8_t>(rgb[(p[1] * kWidth + p[0]) * 3 + channel]);
            EXPECT_NEAR(got, want, 12) << "channel " << channel << " at " << p[0] << ", " << p[1];
        }
    }
}

// Each way a screenshot's file can fail to be written.
struct FailureCase {
    const char* name;
    bool jpeg;
    // The path to write to, in the scratch folder's name.
    std::function<std::string(const test::ScratchFolder&)> path;
    // Bytes a file may grow to while the screenshot is written; 0: no limit.
    rlim_t sizeLimit;
};

std::string MissingFolder(const test::ScratchFolder& folder)
{
    return folder.Path("missing/shot.tga");
}

// Not even the superuser creates files there.
std::string ReadOnlyFolder(const test::ScratchFolder&)
{
    return "/proc/zov_shot_" + std::to_string(getpid()) + ".jpg";
}

std::string InFolder(const test::ScratchFolder& folder)
{
    return folder.Path("shot");
}

const FailureCase kFailures[] = {
    {"FolderThatDoesNotExist", false, MissingFolder, 0},
    {"FolderNothingIsCreatedIn", true, ReadOnlyFolder, 0},
    {"TgaOverTheFileSizeLimit", false, InFolder, 4096},
    {"JpegOverTheFileSizeLimit", true, InFolder, 200},
};

class ScreenshotFailureTest : public ScreenshotTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ScreenshotFailureTest, ReturnsTheErrorWarnsAndLeavesNoFile)
{
    const FailureCase& c = GetParam();
    const std::string path = c.path(folder);
    test::LogCapture log;
    zov::Result result;
    if (c.sizeLimit) {
        // A full disk, as near as a test gets to one: writes past the limit fail.
        void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved;
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit limited = saved;
        limited.rlim_cur = c.sizeLimit;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
        result = render->SaveScreenshot(path, c.jpeg);
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
    } else {
        result = render->SaveScreenshot(path, c.jpeg);
    }
    EXPECT_EQ(result, zov::ZOV_E_CANTLOAD);
    EXPECT_FALSE(std::filesystem::exists(path));
    bool warned = false;
    for (const auto& line : log.Lines())
        warned |= line.first == zov::LL_WARNING && line.second.find(path) != std::string::npos;
    EXPECT_TRUE(warned) << "a warning naming " << path;
    EXPECT_EQ(log.Count("Screenshot \"" + path + "\" saved!"), 0);
}

INSTANTIATE_TEST_SUITE_P(Writes, ScreenshotFailureTest, ::testing::ValuesIn(kFailures),
                         [](const ::testing::TestParamInfo<FailureCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
