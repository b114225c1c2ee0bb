#pragma once

#include "engine/core/Vec2.h"

namespace zov {
class UIObject;
class UIProgress;
} // namespace zov

// Points of the play interface in the three frames the play screen uses:
// controls are centred (y up), effects and trails take viewport units (top
// left origin, y down) or window pixels (the back buffer's).
namespace hud {

// Back-buffer pixels per viewport unit; 1 without a back buffer.
[[nodiscard]] float PixelsPerUnitX();
[[nodiscard]] float PixelsPerUnitY();
[[nodiscard]] zov::Vec2 ToPixels(const zov::Vec2& viewportPoint);
[[nodiscard]] zov::Vec2 CentreInViewport(const zov::UIObject& control);
// The right end of a bar's filled part at its mid-height, in viewport units.
[[nodiscard]] zov::Vec2 FillEnd(const zov::UIProgress& bar);

} // namespace hud
