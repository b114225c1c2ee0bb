/*
 * Lays out a horizontal scroll bar's four pictures from its centre (mX, mY) and half extents
 * (mWidth, mHeight), and uses that layout for hit tests, for turning a point into a scroll
 * position, and for drawing. GetGeometry recomputes every part on each call from the bar's
 * rectangle, the shader slots' picture sizes and mScrollPosition, so nothing is cached between a
 * move and the next hit test or draw.
 */
#include "engine/ui/UIHScroll.h"

#include "engine/media/DrawTools.h"
#include "engine/media/Render.h"
#include "engine/media/Shader.h"
#include "engine/media/ShaderConsts.h"
#include "engine/ui/UIPixels.h"

#include <cmath>

namespace zov {

UIHScroll::UIHScroll()
{
}

UIHScroll::~UIHScroll()
{
}

float UIHScroll::DrawnWidth(EShaderType slot) const
{
    // The drawn height is the full bar height 2 * mHeight, and the width keeps the picture's
    // proportions: mHeight 8 with a 32x16 picture gives 2 * 8 * 32 / 16 = 32.
    const ShaderSlot& s = mShaderSlots[slot];
    return 2 * mHeight * s.sizeX / s.sizeY;
}

UIHScroll::Geometry UIHScroll::GetGeometry() const
{
    Geometry g;
    g.firstArrowWidth = DrawnWidth(EST_FIRST_ARROW);
    g.secondArrowWidth = DrawnWidth(EST_SECOND_ARROW);
    g.firstArrowCentre = mX - mWidth + g.firstArrowWidth / 2;
    g.secondArrowCentre = mX + mWidth - g.secondArrowWidth / 2;
    g.trackLength = 2 * mWidth - g.firstArrowWidth - g.secondArrowWidth;
    g.trackCentre = (g.firstArrowCentre + g.secondArrowCentre) / 2;
    g.thumbWidth = DrawnWidth(EST_SCROLL);
    // At position 0 the thumb's left edge meets the first arrow, and at 1 its right edge meets the
    // second. Example: mX 100, mWidth 50, arrows 16 wide, thumb 20 gives track 68 and travel 48,
    // so position 0.5 puts the thumb centre at 66 + 10 + 24 = 100.
    g.thumbCentre =
        (mX - mWidth + g.firstArrowWidth) + g.thumbWidth / 2 + (g.trackLength - g.thumbWidth) * mScrollPosition;
    const ShaderSlot& fill = mShaderSlots[EST_FILL];
    // This is the track length over one fill picture's drawn width. A 68-unit track with fill
    // pictures drawn 17 wide repeats 4 times.
    g.fillRepeat = g.trackLength / (2 * mHeight * fill.sizeX) * fill.sizeY;
    return g;
}

bool UIHScroll::HitFirstArrow(float x, float y)
{
    const Geometry g = GetGeometry();
    return std::fabs(x - g.firstArrowCentre) < g.firstArrowWidth / 2 && std::fabs(y - mY) < mHeight;
}

bool UIHScroll::HitSecondArrow(float x, float y)
{
    const Geometry g = GetGeometry();
    return std::fabs(x - g.secondArrowCentre) < g.secondArrowWidth / 2 && std::fabs(y - mY) < mHeight;
}

float UIHScroll::PositionFromPoint(float x, float)
{
    const Geometry g = GetGeometry();
    const float travel = g.trackLength - g.thumbWidth;
    // A thumb as wide as the track (or wider) has nowhere to go.
    if (!(travel > 0))
        return mScrollPosition;
    // This inverts the thumb-centre formula, since trackCentre - trackLength / 2 is the first
    // arrow's right edge. In the example, x 100 gives (100 - 76) / 48 = 0.5; the result is not
    // limited to 0..1 here.
    return (x - (g.trackCentre - g.trackLength / 2 + g.thumbWidth / 2)) / travel;
}

void UIHScroll::Render(const ARGB& color, const Vec2& offset, const Vec2& scale)
{
    const ARGB c = MultiplyARGB(color, mColor);
    if (c.a == 0)
        return;
    const UIPixels px = UIPixels::Current();
    const Geometry g = GetGeometry();
    DrawTools& tools = zov::Render::Instance()->GetDrawTools();
    const boost::shared_ptr<ShaderConsts> noConsts;
    // Every part is centred on mY at the bar's full height; u runs from 0 to u1, so the fill
    // repeats.
    auto push = [&](float centre, float width, EShaderType slot, float u1) {
        tools.PushDraw2DSprite(px.X(centre, scale.x, offset.x), px.Y(mY, scale.y, offset.y),
                               width * scale.x * px.kx, 2 * mHeight * scale.y * px.ky, 0, c,
                               boost::const_pointer_cast<Shader>(mShaderSlots[slot].shader), noConsts, 0, 0, u1, 1,
                               0, 1, false);
    };
    // The track fill goes first, so the arrows lie over its ends.
    push(g.trackCentre, g.trackLength, EST_FILL, g.fillRepeat);
    push(g.firstArrowCentre, g.firstArrowWidth, EST_FIRST_ARROW, 1);
    push(g.secondArrowCentre, g.secondArrowWidth, EST_SECOND_ARROW, 1);
    // Last: the thumb lies over the track and the arrows.
    push(g.thumbCentre, g.thumbWidth, EST_SCROLL, 1);
}

} // namespace zov
