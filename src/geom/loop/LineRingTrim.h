#pragma once

// The trimming of a closed ring of straight offset pieces made by offsetting a closed polygon
// by one distance with mitered corners, in the XY plane: the ring is cut at every crossing of
// its pieces, the stretches between crossings that come nearer to the polygon than the
// distance, or lie inside a miter wedge (the triangle of two offsets' ends and the meeting
// point of their lines), fall away, and what is left is chained into closed loops. The result
// is the boundary of the polygon grown (or shrunk) by the distance with mitered corners,
// however often the ring folds over itself (spikes, teeth narrower than twice the distance).
//
// Who calls it: the legacy joiner (OffsetSegLegacy::ConnectOSeg) for a closed chain of lines
// offset by one distance. Cost: the crossings through a grid of the pieces' boxes, one
// distance judgement per stretch between crossings: about linear in the pieces for inputs whose
// pieces are of comparable size. Allocation: a few arrays per call.
// Failure: stretches that do not chain into a closed loop come back as open chains, never
// silently dropped.

#include <vector>

struct RingPnt {
    double x = 0;
    double y = 0;
};

struct RingLine {
    RingPnt a;
    RingPnt b;
    int src = -1; // the caller's number of the piece this line is (part of)
};

struct RingWedge {
    RingPnt a; // end of the first offset
    RingPnt m; // the meeting point of the two offsets' lines
    RingPnt b; // start of the second offset
};

// ring: the pieces in ring order, each starting where the one before ends (the last ending at
// the first's start); base: the polygon's edges; dist: the distance (its magnitude is used);
// tol: the caller's tolerance. loops receives the closed loops, each in ring direction, and
// open the chains of kept stretches that would not close (rounding beyond tol), so that the
// caller can hand them on as open curves. Returns false (both empty) when the ring is empty.
bool TrimLineRing(std::vector<RingLine> const& ring, std::vector<RingLine> const& base,
                  std::vector<RingWedge> const& wedges, double dist, double tol,
                  std::vector<std::vector<RingLine>>& loops,
                  std::vector<std::vector<RingLine>>& open);
