#include "game/process/VoronoiDiagram.h"

#include "game/process/VoronoiSweep.h"

#include <cmath>

namespace {

const double kPi = 3.14159265358979323846;

// The edge as seen from cell j: its start and its direction, turned round
// when j is the edge's site b.
struct Oriented {
    double startX, startY;
    double dx, dy;
};
template <class Edge>
Oriented Orient(const Edge& e, int j)
{
    if (e.siteA == j)
        return Oriented{e.startX, e.startY, double(e.endX) - e.startX, double(e.endY) - e.startY};
    return Oriented{e.endX, e.endY, double(e.startX) - e.endX, double(e.startY) - e.endY};
}

template <class Edge>
bool CompareCellEdges(const Edge& a, const Edge& b, int j)
{
    const Oriented first = Orient(a, j), second = Orient(b, j);
    const double theta1 = std::atan2(first.dy, first.dx) + kPi;
    const double theta2 = std::atan2(second.dy, second.dx) + kPi;
    if (std::fabs(theta1 - theta2) < 0.001) {
        // Two pieces of one line: the one the direction reaches later comes second.
        return (second.startX - first.startX) * first.dx + (second.startY - first.startY) * first.dy > 0.0;
    }
    return theta1 > theta2;
}

} // namespace

bool VoronoiCompareCellEdges(const VoronoiEdge& a, const VoronoiEdge& b, int j)
{
    return CompareCellEdges(a, b, j);
}

void VoronoiDiagram(const std::vector<zov::Vec2>& sites, std::vector<VoronoiEdge>& edges,
                    std::vector<std::vector<int>>& cells)
{
    VoronoiSweep sweep(sites);
    sweep.Run();

    edges.clear();
    cells.assign(sites.size(), std::vector<int>());
    const int count = static_cast<int>(sites.size());
    for (const VoronoiSweep::Segment& s : sweep.GetSegments()) {
        const int k = static_cast<int>(edges.size());
        edges.push_back(VoronoiEdge{static_cast<float>(s.startX), static_cast<float>(s.startY),
                                    static_cast<float>(s.endX), static_cast<float>(s.endY), s.siteA, s.siteB});
        if (s.siteA >= 0 && s.siteA < count)
            cells[s.siteA].push_back(k);
        if (s.siteB >= 0 && s.siteB < count && s.siteB != s.siteA)
            cells[s.siteB].push_back(k);
    }
    // Insertion sort: the order treats nearly parallel edges as equal, which
    // is not a strict weak order, and a library sort may then run off the
    // end of the list; cells hold a handful of edges. It reads the
    // segments before they were rounded to floats: the direction of an edge
    // a few millionths long is lost in the rounding, and the edge would land
    // on the wrong side of its neighbours.
    const std::vector<VoronoiSweep::Segment>& segments = sweep.GetSegments();
    for (int j = 0; j < count; ++j) {
        std::vector<int>& cell = cells[j];
        for (size_t i = 1; i < cell.size(); ++i) {
            const int edge = cell[i];
            size_t k = i;
            while (k > 0 && CompareCellEdges(segments[edge], segments[cell[k - 1]], j)) {
                cell[k] = cell[k - 1];
                --k;
            }
            cell[k] = edge;
        }
    }
}
