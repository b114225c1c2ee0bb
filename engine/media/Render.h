#pragma once

#include "engine/core/Result.h"
#include "engine/core/Singleton.h"

namespace zov {

// The render device. Until the device lands it has none: the window works,
// nothing is drawn.
class Render : public Singleton<Render> {
public:
    Result Init();
    void Resize(int width, int height);
    void ReleaseDevice();
    // The device viewport in pixels; the window's client area while there is no device.
    void GetViewportSize(unsigned& width, unsigned& height);
};

} // namespace zov
