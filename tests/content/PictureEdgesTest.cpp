// The rasterised pictures in resources.pack keep their colour where they
// turn see-through: the engine blends without premultiplied alpha, so a
// black see-through pixel beside a light edge would be filtered into a dark
// fringe.
#include "engine/core/Pack.h"

#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

const std::string kPack = std::string(ZOV_GAME_DIR_FROM_TESTS) + "/resources.pack";

// Below this alpha the rasteriser's colours are coarse, and the build gives
// such pixels the colour of the visible ones beside them.
const uint8_t kTrustedAlpha = 32;

// The worst (nearly) see-through pixel of a picture: how far its colour lies
// from the mean of the visible pixels beside it (largest channel difference).
int WorstEdge(const uint8_t* rgba, int width, int height, int& atX, int& atY)
{
    int worst = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = rgba + (static_cast<size_t>(y) * width + x) * 4;
            if (p[3] >= kTrustedAlpha)
                continue;
            int sum[3] = {0, 0, 0}, count = 0;
            for (int i = 0; i < 9; ++i) {
                const int nx = x + i % 3 - 1, ny = y + i / 3 - 1;
                if (nx < 0 || ny < 0 || nx >= width || ny >= height)
                    continue;
                const uint8_t* n = rgba + (static_cast<size_t>(ny) * width + nx) * 4;
                if (n[3] < kTrustedAlpha)
                    continue;
                for (int c = 0; c < 3; ++c)
                    sum[c] += n[c];
                ++count;
            }
            if (count == 0)
                continue;
            for (int c = 0; c < 3; ++c) {
                const int d = std::abs(p[c] - sum[c] / count);
                if (d > worst) {
                    worst = d;
                    atX = x;
                    atY = y;
                }
            }
        }
    return worst;
}

TEST(PictureEdgesTest, SeeThroughPixelsBesideAVisibleEdgeKeepItsColour)
{
    zov::Pack pack;
    ASSERT_EQ(pack.LoadFile(kPack), zov::ZOV_OK);
    size_t pictures = 0;
    for (zov::Pack::Position p = 0; p < pack.GetCount(); ++p) {
        const zov::Pack::Entry& entry = pack.GetEntry(p);
        if (entry.name.size() < 4 || entry.name.compare(entry.name.size() - 4, 4, ".png") != 0)
            continue;
        std::vector<uint8_t> bytes(entry.size);
        ASSERT_EQ(pack.ReadEntry(p, bytes.data()), zov::ZOV_OK) << entry.name;
        int width = 0, height = 0, channels = 0;
        uint8_t* rgba =
            stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 4);
        ASSERT_NE(rgba, nullptr) << entry.name;
        int x = 0, y = 0;
        // Edges of soft gradients vary a little from pixel to pixel; a black
        // pixel beside a light edge is far off.
        EXPECT_LE(WorstEdge(rgba, width, height, x, y), 80) << entry.name << " at (" << x << ", " << y << ")";
        stbi_image_free(rgba);
        ++pictures;
    }
    EXPECT_GT(pictures, 50u);
}

} // namespace
