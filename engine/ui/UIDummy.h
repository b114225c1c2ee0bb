#pragma once

#include "engine/ui/UIObject.h"

namespace zov {

// A control without a picture: a rectangle with anchors, hit testing and
// mouse events (an invisible button, a mouse area).
class UIDummy : public UIObject {
public:
    ~UIDummy() override;
    void Render(const ARGB& color, const Vec2& offset, const Vec2& scale) override;
    void PushScriptObject(lua_State* state) override;
};

} // namespace zov
