#include "game/process/VoronoiSweep.h"

#include <algorithm>
#include <cmath>

namespace {

// The sweep's box: the square from (0, 0) to (1, 1).
const double kX0 = 0.0, kY0 = 0.0;
// Shorter than what the output's floats tell apart.
const double kNoLength = 1e-7;

// Where the parabolas of p0 and p1 (p0 above p1 on the beach line) meet
// when the sweep stands at l.
struct Meeting {
    double x, y;
};
Meeting ParabolaIntersection(double p0x, double p0y, double p1x, double p1y, double l)
{
    double qx = p0x, qy = p0y;
    double y;
    if (p0x == p1x) {
        y = (p0y + p1y) / 2.0;
    } else if (p1x == l) {
        y = p1y;
    } else if (p0x == l) {
        y = p0y;
        qx = p1x;
        qy = p1y;
    } else {
        const double z0 = 2.0 * (p0x - l);
        const double z1 = 2.0 * (p1x - l);
        const double a = 1.0 / z0 - 1.0 / z1;
        const double b = -2.0 * (p0y / z0 - p1y / z1);
        const double c = (p0y * p0y + p0x * p0x - l * l) / z0 - (p1y * p1y + p1x * p1x - l * l) / z1;
        // Rounding can take the discriminant of two touching parabolas just
        // below zero; its root would be NaN and pass every later test.
        const double discriminant = std::max(0.0, b * b - 4.0 * a * c);
        y = (-b - std::sqrt(discriminant)) / (2.0 * a);
    }
    const double x = (qx * qx + (qy - y) * (qy - y) - l * l) / (2.0 * qx - 2.0 * l);
    return Meeting{x, y};
}

// The circle through a, b and c when c does not lie left of a->b and the
// three are not collinear: its centre and its rightmost x.
bool Circle(double ax, double ay, double bx, double by, double cx, double cy, double& x, double& ox, double& oy)
{
    if ((bx - ax) * (cy - ay) - (cx - ax) * (by - ay) > 0.0)
        return false;
    const double A = bx - ax, B = by - ay, C = cx - ax, D = cy - ay;
    const double E = A * (ax + bx) + B * (ay + by);
    const double F = C * (ax + cx) + D * (ay + cy);
    const double G = 2.0 * (A * (cy - by) - B * (cx - bx));
    if (G == 0.0)
        return false;
    ox = (D * E - B * F) / G;
    oy = (A * F - C * E) / G;
    x = ox + std::sqrt((ax - ox) * (ax - ox) + (ay - oy) * (ay - oy));
    return true;
}

} // namespace

VoronoiSweep::VoronoiSweep(const std::vector<zov::Vec2>& sites) : mSites(sites), mHead(-1)
{
}

bool VoronoiSweep::SiteAfter(int a, int b) const
{
    const zov::Vec2& p = mSites[a];
    const zov::Vec2& q = mSites[b];
    if (p.x != q.x)
        return p.x > q.x;
    if (p.y != q.y)
        return p.y > q.y;
    return a > b;
}

bool VoronoiSweep::EventAfter(int a, int b) const
{
    if (mEvents[a].x != mEvents[b].x)
        return mEvents[a].x > mEvents[b].x;
    return a > b;
}

int VoronoiSweep::NewArc(int site)
{
    mArcs.push_back(Arc{site, -1, -1, -1, -1, -1, true});
    return static_cast<int>(mArcs.size()) - 1;
}

int VoronoiSweep::NewSegment(Point start)
{
    mSegments.push_back(Segment{start.x, start.y, 0.0, 0.0, -1, -1, false});
    return static_cast<int>(mSegments.size()) - 1;
}

void VoronoiSweep::EndSegment(int segment, Point end)
{
    if (segment < 0 || mSegments[segment].finished)
        return;
    mSegments[segment].endX = end.x;
    mSegments[segment].endY = end.y;
    mSegments[segment].finished = true;
}

void VoronoiSweep::Run()
{
    const auto siteAfter = [this](int a, int b) { return SiteAfter(a, b); };
    for (size_t i = 0; i < mSites.size(); ++i) {
        mSiteQueue.push_back(static_cast<int>(i));
        std::push_heap(mSiteQueue.begin(), mSiteQueue.end(), siteAfter);
    }
    while (!mSiteQueue.empty()) {
        if (!mCircleQueue.empty() && mSites[mSiteQueue.front()].x >= mEvents[mCircleQueue.front()].x) {
            ProcessCircle();
        } else {
            std::pop_heap(mSiteQueue.begin(), mSiteQueue.end(), siteAfter);
            const int site = mSiteQueue.back();
            mSiteQueue.pop_back();
            SiteEvent(site);
        }
    }
    while (!mCircleQueue.empty())
        ProcessCircle();
    Finish();
    Clip();
}

void VoronoiSweep::SiteEvent(int site)
{
    const Point p = Site(site);
    if (mHead < 0) {
        mHead = NewArc(site);
        return;
    }
    int last = mHead;
    for (int i = mHead; i >= 0; i = mArcs[i].next) {
        last = i;
        Point z;
        if (!Intersect(p, i, z))
            continue;
        // The met arc splits in two around the new one. A site exactly on
        // the breakpoint with the next arc meets that arc too; the copy still
        // goes between them, so that no arc and no segment is lost.
        const int copy = NewArc(mArcs[i].site);
        const int next = mArcs[i].next;
        mArcs[copy].next = next;
        if (next >= 0)
            mArcs[next].prev = copy;
        mArcs[copy].rightSegment = mArcs[i].rightSegment;

        const int arc = NewArc(site);
        mArcs[arc].prev = i;
        mArcs[arc].next = copy;
        mArcs[copy].prev = arc;
        mArcs[i].next = arc;

        const int left = NewSegment(z);
        mSegments[left].siteA = mArcs[i].site;
        mSegments[left].siteB = site;
        mArcs[i].rightSegment = left;
        mArcs[arc].leftSegment = left;
        const int right = NewSegment(z);
        mSegments[right].siteA = site;
        mSegments[right].siteB = mArcs[copy].site;
        mArcs[arc].rightSegment = right;
        mArcs[copy].leftSegment = right;

        CheckCircle(arc, p.x);
        CheckCircle(i, p.x);
        CheckCircle(copy, p.x);
        return;
    }
    // Met by no arc (its x equals every arc's so far): appended below the last.
    const int arc = NewArc(site);
    mArcs[last].next = arc;
    mArcs[arc].prev = last;
    const int segment = NewSegment(Point{kX0, (p.y + Site(mArcs[last].site).y) / 2.0});
    mSegments[segment].siteA = mArcs[last].site;
    mSegments[segment].siteB = site;
    mArcs[last].rightSegment = segment;
    mArcs[arc].leftSegment = segment;
}

bool VoronoiSweep::Intersect(Point p, int arc, Point& meeting) const
{
    const Arc& i = mArcs[arc];
    const Point s = Site(i.site);
    if (s.x == p.x)
        return false;
    if (i.prev >= 0) {
        const Point q = Site(mArcs[i.prev].site);
        if (!(ParabolaIntersection(q.x, q.y, s.x, s.y, p.x).y <= p.y))
            return false;
    }
    if (i.next >= 0) {
        const Point q = Site(mArcs[i.next].site);
        if (!(p.y <= ParabolaIntersection(s.x, s.y, q.x, q.y, p.x).y))
            return false;
    }
    meeting.y = p.y;
    meeting.x = (s.x * s.x + (s.y - p.y) * (s.y - p.y) - p.x * p.x) / (2.0 * s.x - 2.0 * p.x);
    return true;
}

void VoronoiSweep::ProcessCircle()
{
    std::pop_heap(mCircleQueue.begin(), mCircleQueue.end(),
                  [this](int a, int b) { return EventAfter(a, b); });
    const CircleEvent e = mEvents[mCircleQueue.back()];
    mCircleQueue.pop_back();
    if (!e.valid || !mArcs[e.arc].onBeachLine)
        return;
    Arc& removed = mArcs[e.arc];
    removed.onBeachLine = false;
    const int segment = NewSegment(e.centre);
    const int prev = removed.prev, next = removed.next;
    if (prev >= 0) {
        mArcs[prev].next = next;
        mArcs[prev].rightSegment = segment;
        mSegments[segment].siteA = mArcs[prev].site;
    }
    if (next >= 0) {
        mArcs[next].prev = prev;
        mArcs[next].leftSegment = segment;
        mSegments[segment].siteB = mArcs[next].site;
    }
    EndSegment(removed.leftSegment, e.centre);
    EndSegment(removed.rightSegment, e.centre);
    if (prev >= 0)
        CheckCircle(prev, e.x);
    if (next >= 0)
        CheckCircle(next, e.x);
}

void VoronoiSweep::CheckCircle(int arc, double x0)
{
    Arc& i = mArcs[arc];
    if (i.event >= 0 && mEvents[i.event].x != x0)
        mEvents[i.event].valid = false;
    i.event = -1;
    if (i.prev < 0 || i.next < 0)
        return;
    const Point a = Site(mArcs[i.prev].site), b = Site(i.site), c = Site(mArcs[i.next].site);
    double x, ox, oy;
    if (!Circle(a.x, a.y, b.x, b.y, c.x, c.y, x, ox, oy) || !(x >= x0))
        return;
    mEvents.push_back(CircleEvent{x, Point{ox, oy}, arc, true});
    i.event = static_cast<int>(mEvents.size()) - 1;
    mCircleQueue.push_back(i.event);
    std::push_heap(mCircleQueue.begin(), mCircleQueue.end(), [this](int a, int b) { return EventAfter(a, b); });
}

void VoronoiSweep::Finish()
{
    // Far beyond the square on the sweep's side: every open line is long
    // enough to leave it.
    const double l = (1.0 - kX0) + 1.0 + (1.0 - kY0);
    for (int i = mHead; i >= 0; i = mArcs[i].next) {
        const Arc& arc = mArcs[i];
        if (arc.next < 0 || arc.rightSegment < 0 || mSegments[arc.rightSegment].finished)
            continue;
        const Point s = Site(arc.site), q = Site(mArcs[arc.next].site);
        const Meeting m = ParabolaIntersection(s.x, s.y, q.x, q.y, 2.0 * l);
        EndSegment(arc.rightSegment, Point{m.x, m.y});
    }
}

namespace {

enum Side { kLeft, kTop, kRight, kBottom, kSides }; // x = 0, y = 1, x = 1, y = 0

} // namespace

void VoronoiSweep::Clip()
{
    std::vector<Crossing> crossings[kSides];
    std::vector<Segment> kept;
    for (const Segment& segment : mSegments) {
        Segment s = segment;
        // Where four or more sites share a circle, two of its events meet at
        // one point and leave a segment of no length between them. It has no
        // direction, so no order of a cell's edges could place it, and the
        // cell's outline would jump to it and back.
        if (std::hypot(s.endX - s.startX, s.endY - s.startY) < kNoLength)
            continue;
        if (std::min(s.startY, s.endY) > 1.0 || std::max(s.startY, s.endY) < 0.0 ||
            std::min(s.startX, s.endX) > 1.0 || std::max(s.startX, s.endX) < 0.0)
            continue;
        // Each cut uses what the previous one left.
        const auto yAt = [&s](double x) {
            return s.startY + (x - s.startX) * (s.endY - s.startY) / (s.endX - s.startX);
        };
        const auto xAt = [&s](double y) {
            return s.startX + (y - s.startY) * (s.endX - s.startX) / (s.endY - s.startY);
        };
        const auto record = [&crossings](Side side, double position, int32_t first, int32_t second) {
            if (position >= 0.0 && position <= 1.0)
                crossings[side].push_back(Crossing{position, first, second});
        };
        if (s.startX < 0.0 && 0.0 < s.endX) {
            s.startY = yAt(0.0);
            s.startX = 0.0;
            record(kLeft, s.startY, s.siteA, s.siteB);
        } else if (s.endX < 0.0 && 0.0 < s.startX) {
            s.endY = yAt(0.0);
            s.endX = 0.0;
            record(kLeft, s.endY, s.siteB, s.siteA);
        }
        if (s.startX < 1.0 && 1.0 < s.endX) {
            s.endY = yAt(1.0);
            s.endX = 1.0;
            record(kRight, s.endY, s.siteB, s.siteA);
        } else if (s.endX < 1.0 && 1.0 < s.startX) {
            s.startY = yAt(1.0);
            s.startX = 1.0;
            record(kRight, s.startY, s.siteA, s.siteB);
        }
        if (s.startY < 0.0 && 0.0 < s.endY) {
            s.startX = xAt(0.0);
            s.startY = 0.0;
            record(kBottom, s.startX, s.siteA, s.siteB);
        } else if (s.endY < 0.0 && 0.0 < s.startY) {
            s.endX = xAt(0.0);
            s.endY = 0.0;
            record(kBottom, s.endX, s.siteB, s.siteA);
        }
        if (s.startY < 1.0 && 1.0 < s.endY) {
            s.endX = xAt(1.0);
            s.endY = 1.0;
            record(kTop, s.endX, s.siteB, s.siteA);
        } else if (s.endY < 1.0 && 1.0 < s.startY) {
            s.startX = xAt(1.0);
            s.startY = 1.0;
            record(kTop, s.startX, s.siteA, s.siteB);
        }
        kept.push_back(s);
    }
    for (int side : {kLeft, kTop, kRight, kBottom})
        AddSide(side, crossings[side], kept);
    mSegments.swap(kept);
}

void VoronoiSweep::AddSide(int side, std::vector<Crossing>& crossings, std::vector<Segment>& out) const
{
    // In increasing position; equal positions keep the order they were found in.
    std::stable_sort(crossings.begin(), crossings.end(),
                     [](const Crossing& a, const Crossing& b) { return a.position < b.position; });
    // The piece of the side from a to b as a segment.
    const auto piece = [side](double a, double b, int32_t siteA, int32_t siteB) {
        switch (side) {
        case kLeft:
            return Segment{0.0, a, 0.0, b, siteA, siteB, true};
        case kTop:
            return Segment{a, 1.0, b, 1.0, siteA, siteB, true};
        case kRight:
            return Segment{1.0, a, 1.0, b, siteA, siteB, true};
        default:
            return Segment{a, 0.0, b, 0.0, siteA, siteB, true};
        }
    };
    // On the left and top sides the cell lies on the hand of site a, on the
    // right and bottom ones on the hand of site b.
    const bool cellIsA = side == kLeft || side == kTop;
    double prev = 0.0;
    for (const Crossing& c : crossings) {
        out.push_back(cellIsA ? piece(prev, c.position, c.first, -1) : piece(prev, c.position, -1, c.second));
        prev = c.position;
    }
    int32_t closing = -1;
    if (!crossings.empty())
        closing = cellIsA ? crossings.back().second : crossings.back().first;
    out.push_back(cellIsA ? piece(prev, 1.0, closing, -1) : piece(prev, 1.0, -1, closing));
}
