#pragma once

#include "engine/ui/UIScroll.h"

namespace zov {

// The horizontal scroll bar: the first arrow at the left end, the second at
// the right, each picture drawn at the bar's full height with its
// proportions kept; the fill picture repeats along the track.
class UIHScroll : public UIScroll {
public:
    // Where the parts lie, in interface units along x.
    struct Geometry {
        float firstArrowCentre, firstArrowWidth;
        float secondArrowCentre, secondArrowWidth;
        float trackCentre, trackLength;
        float thumbCentre, thumbWidth;
        float fillRepeat; // u at the track's far end
    };

    UIHScroll();
    ~UIHScroll() override;

    void Render(const ARGB& color, const Vec2& offset, const Vec2& scale) override;
    bool HitFirstArrow(float x, float y) override;
    bool HitSecondArrow(float x, float y) override;
    float PositionFromPoint(float x, float y) override;

    [[nodiscard]] Geometry GetGeometry() const;

private:
    float DrawnWidth(EShaderType slot) const;
};

} // namespace zov
