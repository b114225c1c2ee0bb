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

private:
    friend class boost::serialization::access;
    // The saved form: the UIObject part, then the class's own fields.
    template <class Archive>
    void serialize(Archive& ar, const unsigned int version);
};

} // namespace zov
