// A font made in memory for layout tests: line height 20; glyphs space 10
// wide, x 10, m 14, i 4; "|" (the caret) 4. No glyph image, so nothing is
// drawn, but texts are laid out.
#pragma once

#include "engine/media/Font.h"
#include "engine/media/Shader.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace test {

inline boost::shared_ptr<zov::Font> HandFont()
{
    const unsigned w = 64, h = 24;
    std::vector<uint32_t> pixels(w * h, 0x00FFFFFF);
    for (unsigned x : {0u, 10u, 20u, 34u, 38u, 42u})
        pixels[x] = 0x00FEFEFE; // separators on the marker line
    auto font = boost::make_shared<zov::Font>();
    EXPECT_EQ(font->ScanGlyphs(pixels.data(), w, h, 20, L" xmi|"), zov::ZOV_OK);
    // A shader without a glyph image keeps the scanned glyphs and lets the layout run.
    (void)font->BuildGlyphs(20, boost::make_shared<zov::Shader>(), L" xmi|");
    return font;
}

} // namespace test
