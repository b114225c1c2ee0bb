#pragma once

#include "engine/media/Font.h"

#include <string>

// What the label effects share about their text.
namespace label_text {

constexpr const char* kFont = "font\\title53.font";

// The text's width and height in font units; 0 by 0 for an empty text.
inline void Measure(const zov::Font& font, const std::wstring& text, float& width, float& height)
{
    width = 0.0f;
    height = 0.0f;
    (void)font.FormatString(text, text.size(), zov::Font::ExtentSink(width, height), -1.0f);
}

} // namespace label_text
