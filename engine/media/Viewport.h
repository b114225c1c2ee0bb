#pragma once

#include "engine/core/Singleton.h"

#include <boost/signals2/signal.hpp>

namespace zov {

// The logical screen size in interface units, and the drawing of one frame.
class Viewport : public Singleton<Viewport> {
public:
    Viewport();

    void SetSize(unsigned width, unsigned height);
    unsigned GetWidth() const { return mWidth; }
    unsigned GetHeight() const { return mHeight; }
    float GetInvWidth() const { return mInvWidth; }
    float GetInvHeight() const { return mInvHeight; }

    void Render();

    boost::signals2::signal<void()> mSizeChanged;

private:
    unsigned mWidth;
    unsigned mHeight;
    float mInvWidth;
    float mInvHeight;
};

} // namespace zov
