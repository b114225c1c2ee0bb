#pragma once

#include "game/process/VoronoiEdge.h"

#include "engine/core/Vec2.h"

#include <cstdint>
#include <vector>

// The working state of one cut: a sweep along x over the sites with the
// beach line as a linked list of parabolic arcs, then the finishing of the
// open lines, their clipping to the unit square and the square's sides.
// Made for one run, so every run starts empty and runs may overlap.
class VoronoiSweep {
public:
    explicit VoronoiSweep(const std::vector<zov::Vec2>& sites);

    // Runs the sweep, finishes and clips; the segments in output order.
    void Run();

    struct Segment {
        double startX, startY;
        double endX, endY;
        int32_t siteA, siteB;
        bool finished;
    };
    const std::vector<Segment>& GetSegments() const { return mSegments; }

private:
    struct Point {
        double x, y;
    };
    struct Arc {
        int site;
        int prev, next;
        int event;
        int leftSegment, rightSegment;
        // Cleared when a circle event takes the arc off the beach line: an
        // arc can carry two events when four sites share a circle, and the
        // second must not remove it again.
        bool onBeachLine;
    };
    struct CircleEvent {
        double x;
        Point centre;
        int arc;
        bool valid;
    };
    struct Crossing {
        double position;
        int32_t first, second;
    };

    Point Site(int index) const { return Point{mSites[index].x, mSites[index].y}; }
    int NewArc(int site);
    int NewSegment(Point start);
    void EndSegment(int segment, Point end);

    void SiteEvent(int site);
    void ProcessCircle();
    void CheckCircle(int arc, double x0);
    bool Intersect(Point p, int arc, Point& meeting) const;
    void Finish();
    void Clip();
    void AddSide(int side, std::vector<Crossing>& crossings, std::vector<Segment>& out) const;

    // Heap orders: the smallest x on top (ties: smaller y, then the first made).
    bool SiteAfter(int a, int b) const;
    bool EventAfter(int a, int b) const;

    const std::vector<zov::Vec2>& mSites;
    std::vector<int> mSiteQueue;
    std::vector<int> mCircleQueue;
    std::vector<Arc> mArcs;
    std::vector<CircleEvent> mEvents;
    std::vector<Segment> mSegments;
    int mHead;
};
