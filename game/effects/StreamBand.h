#pragma once

#include "engine/core/Vec2.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>

namespace zov {
class Shader;
}

// One layer of a stream: a translucent band from near to far (interface
// units), soft at both ends. It is cut at 0, 0.3, 0.7 and 1 of its length;
// the ends are transparent, the middle carries the layer's alpha.
struct StreamBand {
    zov::Vec2 near, far;
    zov::Vec2 normal;  // unit, to the right side of the band
    float nearHalfWidth;
    float farHalfWidth;
    float uStart;      // texture u at the near end (the scroll)
    float uLength;     // texture u over the whole band
    uint32_t color;    // the layer's colour; its alpha is scaled by the fades
    // Factors of the alpha after the edge factor, applied one by one in this
    // order (the truncated alpha depends on the order of the products).
    float fades[3];

    // Queues the band's three quads.
    void Draw(const boost::shared_ptr<zov::Shader>& shader) const;
};
