// The cell of a site the slow, obvious way: the unit square clipped by the
// half plane nearer to the site than to each other site.
#pragma once

#include "engine/core/Vec2.h"

#include <cmath>
#include <vector>

namespace test {

struct Point2 {
    double x, y;
};
typedef std::vector<Point2> Polygon;

inline Polygon ClipToNearer(const Polygon& polygon, const zov::Vec2& site, const zov::Vec2& other)
{
    // Inside where 2 p.(o - s) <= |o|^2 - |s|^2.
    const double nx = 2.0 * (double(other.x) - site.x), ny = 2.0 * (double(other.y) - site.y);
    const double c = double(other.x) * other.x + double(other.y) * other.y - double(site.x) * site.x -
                     double(site.y) * site.y;
    const auto side = [&](const Point2& p) { return nx * p.x + ny * p.y - c; };
    Polygon out;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Point2& a = polygon[i];
        const Point2& b = polygon[(i + 1) % polygon.size()];
        const double sa = side(a), sb = side(b);
        if (sa <= 0.0)
            out.push_back(a);
        if ((sa < 0.0 && sb > 0.0) || (sa > 0.0 && sb < 0.0)) {
            const double t = sa / (sa - sb);
            out.push_back(Point2{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)});
        }
    }
    return out;
}

inline Polygon BruteForceCell(const std::vector<zov::Vec2>& sites, size_t j)
{
    Polygon cell = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (size_t k = 0; k < sites.size(); ++k)
        if (k != j)
            cell = ClipToNearer(cell, sites[j], sites[k]);
    return cell;
}

inline double Area(const Polygon& polygon)
{
    double twice = 0.0;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Point2& a = polygon[i];
        const Point2& b = polygon[(i + 1) % polygon.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::fabs(twice) / 2.0;
}

inline double DistanceToSegment(const Point2& p, const Point2& a, const Point2& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length = dx * dx + dy * dy;
    double t = length > 0.0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length : 0.0;
    t = std::max(0.0, std::min(1.0, t));
    const double ex = p.x - (a.x + t * dx), ey = p.y - (a.y + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

// How far the outline strays from the cell: the largest distance from an
// outline point to the cell's boundary, and from a cell corner to the
// nearest outline point (an outline may hold extra points along a side,
// where a dividing line started).
inline double OutlineDistance(const Polygon& outline, const Polygon& cell)
{
    if (outline.empty() || cell.empty())
        return outline.empty() && cell.empty() ? 0.0 : 1e9;
    double worst = 0.0;
    for (const Point2& p : outline) {
        double best = 1e9;
        for (size_t i = 0; i < cell.size(); ++i)
            best = std::min(best, DistanceToSegment(p, cell[i], cell[(i + 1) % cell.size()]));
        worst = std::max(worst, best);
    }
    for (const Point2& q : cell) {
        double best = 1e9;
        for (const Point2& p : outline)
            best = std::min(best, std::sqrt((p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y)));
        worst = std::max(worst, best);
    }
    return worst;
}

} // namespace test
