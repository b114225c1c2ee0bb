// Helpers of the image, texture and effect tests: small image files made at
// test time (never committed), ImageMagick's convert, and a window for a
// drawing device without a display.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace test {

// An uncompressed TGA of ARGB words, rows from the top; 32-bit with alpha
// or 24-bit without.
inline std::string MakeTga(unsigned width, unsigned height, const std::vector<uint32_t>& argb, bool alpha = true)
{
    std::string out(18, '\0');
    out[2] = 2; // true colour, uncompressed
    out[12] = static_cast<char>(width & 0xFF);
    out[13] = static_cast<char>(width >> 8);
    out[14] = static_cast<char>(height & 0xFF);
    out[15] = static_cast<char>(height >> 8);
    out[16] = static_cast<char>(alpha ? 32 : 24);
    out[17] = static_cast<char>((alpha ? 8 : 0) | 0x20); // top-left origin
    for (uint32_t c : argb) {
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>((c >> 8) & 0xFF);
        out += static_cast<char>((c >> 16) & 0xFF);
        if (alpha)
            out += static_cast<char>(c >> 24);
    }
    return out;
}

// A w x h image of one colour.
inline std::vector<uint32_t> Solid(unsigned width, unsigned height, uint32_t argb)
{
    return std::vector<uint32_t>(static_cast<size_t>(width) * height, argb);
}

// A size x size checker of square x square fields, first at the top-left.
inline std::vector<uint32_t> Checker(unsigned size, unsigned square, uint32_t first, uint32_t second)
{
    std::vector<uint32_t> texels(static_cast<size_t>(size) * size);
    for (unsigned y = 0; y < size; ++y)
        for (unsigned x = 0; x < size; ++x)
            texels[y * size + x] = ((x / square + y / square) % 2) ? second : first;
    return texels;
}

// A size x size soft white disc whose alpha falls off smoothly to the rim:
// a particle's glow.
inline std::vector<uint32_t> SoftDisc(unsigned size)
{
    std::vector<uint32_t> texels(static_cast<size_t>(size) * size);
    for (unsigned y = 0; y < size; ++y)
        for (unsigned x = 0; x < size; ++x) {
            const float dx = (x + 0.5f) / size * 2 - 1, dy = (y + 0.5f) / size * 2 - 1;
            const float d = std::min(1.0f, std::sqrt(dx * dx + dy * dy));
            const uint32_t a = static_cast<uint32_t>(255.0f * (1 - d) * (1 - d));
            texels[y * size + x] = (a << 24) | 0xFFFFFFu;
        }
    return texels;
}

// Runs ImageMagick's convert with the arguments; empty on success, else
// what went wrong (a missing convert included: such tests must fail).
inline std::string Convert(const std::string& args)
{
    const std::string command = "convert " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return "cannot run: " + command;
    std::string output;
    char buffer[256];
    while (fgets(buffer, sizeof(buffer), pipe))
        output += buffer;
    const int status = pclose(pipe);
    if (status != 0)
        return "ImageMagick's convert is needed by this test and failed (status " + std::to_string(status) +
               "): " + command + "\n" + output;
    return std::string();
}

} // namespace test
