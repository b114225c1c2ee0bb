#pragma once

#include <cstdint>

// One edge of the cut of the unit square: a piece of a dividing line between
// the cells of sites a and b, or a piece of the square's side (one site -1).
// Along the edge from start to end, site a lies on one hand and site b on
// the other, the same way for every edge.
struct VoronoiEdge {
    float startX, startY;
    float endX, endY;
    int32_t siteA, siteB;
};
