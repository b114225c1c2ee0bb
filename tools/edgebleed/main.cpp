// edgebleed: gives the see-through pixels of a rasterised picture the colour
// of the nearest pixels that show, keeping every alpha as it is.
//   edgebleed IN.png OUT.png    (IN "-": standard input, so that the
//                               rasteriser's output can be piped in)
// The engine blends pictures by their alpha without premultiplying, and the
// rasteriser leaves fully transparent pixels black: a linear filter then
// mixes black into every soft edge and draws a dark fringe. Spreading the
// edge colours outwards (a ring at a time, averaging the coloured
// neighbours) makes a filtered sample at the edge keep the edge's colour.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// How far the colours spread: enough for any mip level the engine makes of
// a game-sized picture; further out the pixels take the mean edge colour.
const int kRings = 16;

// The rasteriser works in premultiplied 8-bit colour: below this alpha a
// pixel's colour is too coarse to trust (at alpha 1 a channel is 0 or 255),
// so such pixels take their colour from the spread like see-through ones,
// keeping their alpha.
const uint8_t kTrustedAlpha = 32;

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

// One ring: every uncoloured pixel next to a coloured one takes their mean.
bool SpreadOnce(Picture& p, std::vector<uint8_t>& coloured)
{
    std::vector<uint8_t> next = coloured;
    bool grew = false;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const size_t i = static_cast<size_t>(y) * p.width + x;
            if (coloured[i])
                continue;
            int sum[3] = {0, 0, 0}, count = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= p.width || ny >= p.height)
                        continue;
                    const size_t j = static_cast<size_t>(ny) * p.width + nx;
                    if (!coloured[j])
                        continue;
                    for (int c = 0; c < 3; ++c)
                        sum[c] += p.rgba[j * 4 + c];
                    ++count;
                }
            if (count == 0)
                continue;
            for (int c = 0; c < 3; ++c)
                p.rgba[i * 4 + c] = static_cast<uint8_t>(sum[c] / count);
            next[i] = 1;
            grew = true;
        }
    coloured.swap(next);
    return grew;
}

void Bleed(Picture& p)
{
    const size_t n = static_cast<size_t>(p.width) * p.height;
    std::vector<uint8_t> coloured(n);
    uint64_t sum[3] = {0, 0, 0}, weight = 0;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t a = p.rgba[i * 4 + 3];
        coloured[i] = a >= kTrustedAlpha;
        for (int c = 0; c < 3; ++c)
            sum[c] += static_cast<uint64_t>(p.rgba[i * 4 + c]) * a;
        weight += a;
    }
    if (weight == 0)
        return; // nothing shows: nothing to spread
    for (int ring = 0; ring < kRings && SpreadOnce(p, coloured); ++ring) {
    }
    for (size_t i = 0; i < n; ++i)
        if (!coloured[i])
            for (int c = 0; c < 3; ++c)
                p.rgba[i * 4 + c] = static_cast<uint8_t>(sum[c] / weight);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: edgebleed IN.png|- OUT.png\n");
        return 2;
    }
    Picture p;
    int channels = 0;
    const bool piped = std::strcmp(argv[1], "-") == 0;
    uint8_t* data = piped ? stbi_load_from_file(stdin, &p.width, &p.height, &channels, 4)
                          : stbi_load(argv[1], &p.width, &p.height, &channels, 4);
    if (!data) {
        std::fprintf(stderr, "edgebleed: cannot read %s: %s\n", argv[1], stbi_failure_reason());
        return 1;
    }
    p.rgba.assign(data, data + static_cast<size_t>(p.width) * p.height * 4);
    stbi_image_free(data);
    Bleed(p);
    if (!stbi_write_png(argv[2], p.width, p.height, 4, p.rgba.data(), p.width * 4)) {
        std::fprintf(stderr, "edgebleed: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
