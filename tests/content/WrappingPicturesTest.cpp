// Pictures drawn with wrap addressing and scrolled across a row: where the
// texture repeats, its last column meets its first, and that step must be
// no larger than the steps between neighbouring columns inside, or a seam
// shows where the band wraps.
#include "engine/core/Pack.h"

#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const std::string kWrapPack = std::string(ZOV_GAME_DIR_FROM_TESTS) + "/resources.pack";

// The mean difference between two columns, over rows and the colour as it
// lands (weighted by alpha) and the alpha itself.
double ColumnStep(const uint8_t* rgba, int width, int height, int a, int b)
{
    double sum = 0.0;
    for (int y = 0; y < height; ++y) {
        const uint8_t* p = rgba + (static_cast<size_t>(y) * width + a) * 4;
        const uint8_t* q = rgba + (static_cast<size_t>(y) * width + b) * 4;
        for (int c = 0; c < 3; ++c)
            sum += std::abs(p[c] * p[3] - q[c] * q[3]) / 255.0;
        sum += std::abs(p[3] - q[3]);
    }
    return sum / (4.0 * height);
}

class WrappingPicturesTest : public ::testing::TestWithParam<const char*> {};

TEST_P(WrappingPicturesTest, TheLastColumnMeetsTheFirstAsSmoothlyAsNeighboursInside)
{
    zov::Pack pack;
    ASSERT_EQ(pack.LoadFile(kWrapPack), zov::ZOV_OK);
    const zov::Pack::Position at = pack.Find(GetParam());
    ASSERT_NE(at, pack.End()) << GetParam();
    std::vector<uint8_t> bytes(pack.GetEntry(at).size);
    ASSERT_EQ(pack.ReadEntry(at, bytes.data()), zov::ZOV_OK);
    int width = 0, height = 0, channels = 0;
    uint8_t* rgba = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 4);
    ASSERT_NE(rgba, nullptr);
    std::vector<double> inside;
    for (int x = 0; x + 1 < width; ++x)
        inside.push_back(ColumnStep(rgba, width, height, x, x + 1));
    const double seam = ColumnStep(rgba, width, height, width - 1, 0);
    stbi_image_free(rgba);
    std::sort(inside.begin(), inside.end());
    // A soft streak ending inside makes a few large steps; the seam may be
    // as large as the steps of the upper tenth, not larger.
    const double usual = inside[inside.size() * 9 / 10];
    EXPECT_LE(seam, usual) << "seam step " << seam << ", inside steps " << inside.front() << " to " << inside.back();
}

INSTANTIATE_TEST_SUITE_P(Bands, WrappingPicturesTest,
                         ::testing::Values("textures\\sfx\\row_motion_blur_alpha.png",
                                           "textures\\sfx\\row_motion_blur2_alpha.png",
                                           "textures\\sfx\\row_motion_blur3_alpha.png"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return "Band" + std::to_string(info.index + 1);
                         });

} // namespace
