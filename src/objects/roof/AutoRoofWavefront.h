#pragma once

// The straight skeleton of a simple closed outline, with or without holes, by a shrinking
// wavefront taken in height order: every outline edge moves inwards at unit speed along its
// normal, and the wavefront changes only at events, each handled as one step at its time t:
// - an edge shrinks to nothing (edge event): its two ends meet and one new corner leaves the
//   meeting point between the edges before and after it;
// - a reflex corner reaches an edge that is not its own (split event, a corner meeting a
//   corner included): when the edge lies on the corner's own cycle of corners, the wavefront
//   polygon falls into two (a hole goes with the part that encloses it; where cycles had
//   joined, a part that runs clockwise is a hole given back and stays a hole of the piece, and
//   joined holes may part as two holes); when it lies on
//   another cycle bounding the same piece of the inside (a hole's, or the outer one round a
//   hole), the two cycles join into one;
// - two neighbouring edges run back to back on one line (they closed from both sides, a ridge
//   event): the shorter folds onto the longer, which loses that stretch, and the stretch
//   becomes a ridge of both faces;
// - a wavefront polygon of fewer than three corners is done.
// Events of one time are taken one after the other, edge events first, each in the order of
// its corner; later events of the same time see the changes of the earlier ones.
//
// Who calls it: the automatic roof (AllocAutoRoofPolys), one call per footprint outline.
//
// Geometry: 2-D local coordinates of the work plane; the outline runs anticlockwise and its
// holes clockwise (the inside on the left of every edge). A node of the skeleton is a point with
// the time at which the wavefront passed it, which is its distance to the edges of the faces it
// bounds; the roof stands tan(slope) times that time above the outline. Nodes closer than tol in
// the plane and in time are one node.
//
// The result is, for every outline edge, the boundary of its face: segments between nodes,
// which form one closed chain from the edge's end back to its start when the face closed.
//
// Allocation: a few arrays per call, reserved by the outline's size, and two grids of cells over
// the outline's box whose entries chain through one array each; besides the result's one array
// per face, the events allocate nothing of their own. The largest working arrays stay with the
// calling thread between calls, emptied but not freed, for outlines of up to 16 384 corners (a
// few megabytes): a roof rebuilt again and again takes them back instead of the allocator's.
// Threading: any thread, several at once (each keeps arrays of its own). The grids hold the edges of every cycle; a
// corner that looks at its whole polygon instead also looks at the other cycles of its piece
// (the holes', or the outer one round a hole's corner), which costs every corner of the
// outline, and a split of a piece with holes tests each hole's cycle, by a corner of record,
// against the part cut off: both are paid only where holes are. Cost: a reflex corner looks for the
// edge it will reach, and a new edge for the reflex corners that will reach it, only among those
// whose paths over a short time window come into the same cells (the window moves on with the
// events; corners that reach nothing within it look again in the next), so that an outline of many
// reflex corners does not cost n^2. The full search of the whole polygon (c_roofWaveFull) gives
// the same skeleton; it stays as the reference.
// Failure: none reported; a step limit ends the wavefront early (faces that did not close
// then have no closed chain).

#include "base/Vec2.h"

#include <vector>

struct RoofWaveNode {
    Vec2<double> pos{0.0, 0.0};
    double time = 0.0;
};

struct RoofWaveSkeleton {
    std::vector<RoofWaveNode> nodes; // nodes 0 .. n-1 are the outline's corners, in order
    // The end of each loop's corners (the outline's first, then the holes'); empty: one loop.
    std::vector<int> loopEnds;
    // Per outline edge j (from corner j to the next corner of its loop): the segments bounding
    // its face.
    std::vector<std::vector<std::pair<int, int>>> faceSegs;
    int steps = 0; // events taken

    // The closed chain of face j from the edge's end node back to its start node (both
    // included); false when the face's segments do not make one such chain.
    bool FaceChain(int j, std::vector<int>& chain) const;
};

// How a reflex corner finds the edge it reaches: among the edges near its path (a grid of
// cells), or by looking at every edge of its polygon.
enum e_RoofWaveSearch : int { c_roofWaveGrid = 0, c_roofWaveFull = 1 };

// The skeleton of loop (anticlockwise, at least 3 corners); at most maxSteps events (none for
// maxSteps <= 0).
void RoofWavefront(std::vector<Vec2<double>> const& loop, int maxSteps, double tol,
                   RoofWaveSkeleton& out, e_RoofWaveSearch search = c_roofWaveGrid);
// The skeleton of an outline with holes: the corners of the outline (anticlockwise) and then of
// each hole (clockwise, inside the outline, apart from each other), loop k ending before
// loopEnds[k] (the last equal to the number of corners). A loop of fewer than three corners
// takes no event.
void RoofWavefront(std::vector<Vec2<double>> const& corners, std::vector<int> const& loopEnds,
                   int maxSteps, double tol, RoofWaveSkeleton& out,
                   e_RoofWaveSearch search = c_roofWaveGrid);
