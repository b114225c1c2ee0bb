#pragma once

#include "game/process/VoronoiEdge.h"

#include "engine/core/Vec2.h"

#include <vector>

// Cuts the unit square into the cells of the sites (points inside it): edges
// gets the dividing lines clipped to the square followed by the square's
// sides cut where the lines meet them; cells gets one list per site of the
// edges around it, ordered so that taking each edge's start (or its end
// when the site is the edge's site b) walks the cell's outline.
// Degenerate input gives degenerate cells but never an unfinished edge.
void VoronoiDiagram(const std::vector<zov::Vec2>& sites, std::vector<VoronoiEdge>& edges,
                    std::vector<std::vector<int>>& cells);

// The order of the edges around cell j: true when edge a comes before b.
bool VoronoiCompareCellEdges(const VoronoiEdge& a, const VoronoiEdge& b, int j);
