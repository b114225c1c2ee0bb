// Helpers of the image, texture and effect tests: small image files made at
// test time (never committed), ImageMagick's convert, and a window for a
// drawing device without a display.
#pragma once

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
