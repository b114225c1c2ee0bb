#pragma once

#include "engine/core/Singleton.h"

#include <boost/signals2/signal.hpp>

namespace zov {

class Render;

// The logical screen size in interface units, and the drawing of one frame.
class Viewport : public Singleton<Viewport> {
public:
    Viewport();

    // Fires the size-changed signal, also when the size stays the same.
    void SetSize(unsigned width, unsigned height);
    unsigned GetWidth() const { return mWidth; }
    unsigned GetHeight() const { return mHeight; }
    float GetInvWidth() const { return mInvWidth; }
    float GetInvHeight() const { return mInvHeight; }

    // One frame under the render lock: begin, the application's drawing
    // (in wireframe while "r_wireframe" is set), end; then, out of the
    // lock, the device's work after the present.
    void Render();

    boost::signals2::signal<void()> mSizeChanged;

private:
    void Draw(zov::Render* render);

    unsigned mWidth;
    unsigned mHeight;
    float mInvWidth;
    float mInvHeight;
};

} // namespace zov
