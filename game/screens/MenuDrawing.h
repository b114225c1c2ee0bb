// Small drawing helpers shared by the main menu's drawing files: the scale
// from interface units to back-buffer pixels, the interface centre, and one
// sprite or text queued without shader constants.
#pragma once

#include "engine/core/ARGB.h"
#include "engine/core/Vec2.h"
#include "engine/media/DrawTools.h"
#include "engine/media/Font.h"
#include "engine/media/Render.h"
#include "engine/media/Viewport.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>

namespace menu_draw {

inline float BackBufferWidth()
{
    return static_cast<float>(zov::Render::Instance()->GetPresentParams().BackBufferWidth);
}

inline float BackBufferHeight()
{
    return static_cast<float>(zov::Render::Instance()->GetPresentParams().BackBufferHeight);
}

// Back-buffer pixels per interface unit.
inline float PixelsX()
{
    return BackBufferWidth() / static_cast<float>(zov::Viewport::Instance()->GetWidth());
}

inline float PixelsY()
{
    return BackBufferHeight() / static_cast<float>(zov::Viewport::Instance()->GetHeight());
}

inline float CentreX()
{
    return static_cast<float>(zov::Viewport::Instance()->GetWidth()) * 0.5f;
}

inline float CentreY()
{
    return static_cast<float>(zov::Viewport::Instance()->GetHeight()) * 0.5f;
}

// Colour with the alpha of a fraction of 255; the fraction is kept in 0..1.
inline zov::ARGB WithAlpha(uint32_t rgb, float fraction)
{
    const float clamped = fraction < 0.0f ? 0.0f : (fraction > 1.0f ? 1.0f : fraction);
    return zov::ARGB((static_cast<uint32_t>(clamped * 255.0f) << 24) | (rgb & 0x00FFFFFFu));
}

// Centre and full size in back-buffer pixels; texture window (u0, v0)-(u1, v1).
inline void Sprite(float x, float y, float width, float height, int32_t angle, zov::ARGB color,
                   const boost::shared_ptr<zov::Shader>& shader, float u0 = 0.0f, float v0 = 0.0f, float u1 = 1.0f,
                   float v1 = 1.0f)
{
    static const boost::shared_ptr<zov::ShaderConsts> none;
    zov::Render::Instance()->GetDrawTools().PushDraw2DSprite(x, y, width, height, angle, color, shader, none, u0,
                                                             v0, u1, v1, 0.0f, 1.0f, false);
}

// Left edge at x, in back-buffer pixels.
inline void Text(const zov::Font& font, float x, float y, float scaleX, float scaleY, const std::wstring& text,
                 zov::ARGB color)
{
    static const boost::shared_ptr<zov::ShaderConsts> none;
    zov::Render::Instance()->GetDrawTools().PushDraw2DText(font, x, y, scaleX, scaleY, text, color, none, 0.0f,
                                                           1.0f);
}

// Width and height of a text in font units, laid out on one line.
inline zov::Vec2 TextSize(const zov::Font& font, const std::wstring& text)
{
    float width = 0.0f, height = 0.0f;
    (void)font.FormatString(text, text.size(), zov::Font::ExtentSink(width, height), -1.0f);
    return zov::Vec2(width, height);
}

} // namespace menu_draw
