#pragma once

// Loops<T>: the loop finder. It finds the regions that a network of curve segments and
// surface edges bounds. All elements share one point store; two edges are connected only
// where they share a stored point index (crossings and T-junctions are not connected: no
// geometric intersection is done).
//
// Three stages, each a member the caller may run itself, on one thread, one directly after
// the other (the graph stage leaves its point tables in per-thread scratch arrays that the
// tracer reads):
// 1. the branch graph: AllocBranchBPFlat (plane mode: the ends at a point ordered by the
//    anticlockwise angle of their leaving directions in the XY plane of a CSys or the world)
//    or AllocBranchBP (surface mode: ordered by how the element corners at the point connect);
// 2. AllocLoops: loops traced through the graph by the sharpest-left-turn rule, so that a
//    bounded region comes out anticlockwise and the outer contour of a connected piece
//    clockwise;
// 3. AllocIhFlat (plane mode: 2-D points, boxes, orientation) or AllocIh (surface mode:
//    grouping and orientation), then the three lists openLoops, acwLoops and cwLoops.
//
// A finder is built once and then read; the stages are not repeated on one finder.
// Instanced for double and float (compiled once in Loops.cpp).

#include "base/BBox.h"
#include "base/DynamicArray.h"
#include "base/Range.h"
#include "base/Vec2.h"
#include "geom/loop/Branch.h"
#include "geom/loop/Loop.h"

#include <limits>

// What AllocLoops does with a loop just traced. Any other value acts like e_LoopsModeKeep.
enum e_LoopsMode : int {
    e_LoopsModeKeep = -1,  // the loop stays as traced (out-and-back pieces stay in it)
    e_LoopsModeRegion = 0, // every out-and-back piece removed; an emptied loop dropped
    e_LoopsModeOpen = 1,   // a trace out and back along one simple chain becomes an open loop
};

template <class T>
class Loops {
public:
    Container<Element<T>> const* elements; // searched; not owned
    DynamicArray<Branch<T>> branches;      // one per element edge taken
    DynamicArray<BranchP<T>> branchEnds;   // ends of all branch points, one run per point
    DynamicArray<Loop<T>> loops;
    DynamicArray<Branch<T>> loopBranches; // branch copies in loop order
    DynamicArray<Vec2<T>> pos2d;          // the 2-D points of all loops (plane mode)
    Range<T> zRange{std::numeric_limits<T>::max(), std::numeric_limits<T>::lowest()};
    BBox2D<T> box;               // 2-D box of all loops; not valid until measured
    DynamicArray<int> openLoops; // indexes of open loops (mode 1 only)
    DynamicArray<int> acwLoops;  // closed anticlockwise loops (plane mode: regions)
    DynamicArray<int> cwLoops;   // the other closed loops (plane mode: outlines)

    // Stores the container; everything empty. The caller runs the stages.
    explicit Loops(Container<Element<T>> const& elements);
    // Stores the container, then AllocBranchBPFlat(cs, edges), AllocLoops(mode) and
    // AllocIhFlat(cs). edges and cs may be null (all edges; world XY plane).
    Loops(Container<Element<T>> const& elements, DynamicArray<EdgTopo> const* edges,
          e_LoopsMode mode, CSys<T> const* cs);
    ~Loops() = default;
    Loops(Loops const&) = delete;
    Loops& operator=(Loops const&) = delete;

    // ---- Stage 1: branch graph -------------------------------------------------------------

    // Plane mode. E = EdgTopo or SurfEtp (its orientation is not read). Without a list every
    // edge of every element is a candidate; degenerate edges (IsEdgNone) are skipped. A
    // branch's index is its list position with a list, its running number without.
    template <class E>
    void AllocBranchBPFlat(CSys<T> const* cs, DynamicArray<E> const* edges);
    // Surface mode over the listed edges (none skipped; index = list position). E = SurfEtp
    // or EdgTopo.
    template <class E>
    void AllocBranchBP(DynamicArray<E> const& edges);

    // ---- Stage 2: loops --------------------------------------------------------------------

    void AllocLoops(e_LoopsMode mode);

    // ---- Stage 3: measurement, orientation, lists ------------------------------------------

    // Plane mode: measures and orients every loop, sets zRange and box, builds the lists.
    void AllocIhFlat(CSys<T> const* cs);
    // Surface mode: groups and orients the loops, builds the lists.
    void AllocIh();

    // ---- Queries ---------------------------------------------------------------------------

    // The branch of a given index (the position in branches when the two differ: a listed
    // edge skipped as degenerate); null when none carries it.
    Branch<T> const* FindBranch(int index) const;
    // In/out code of an element against the clockwise loops (plane mode): 2 when its points
    // run along one of them, 0 when its midpoint lies inside at least one, 1 otherwise;
    // `inside` is incremented once per loop containing the midpoint.
    int IsCurInsideHoles(int& inside, Element<T> const& element, CSys<T> const& cs, T tol) const;

    // ---- Per-thread scratch (kept between calls; read by the tracer after the graph) -------

    // One entry per record of the store's point topology list: the branch index, or -1.
    static DynamicArray<int>& PtBranchIBuffM();
    // One entry per stored point: the point's run in branchEnds; {-1, 0} when not built.
    static DynamicArray<Interval>& PntBpIntrBuffM();

private:
    // Fills the three lists from the loops' open flags and orientations.
    void AllocLists();
    // Builds the runs of all branch end points (plane or surface mode) after the branches.
    void AllocRuns(CSys<T> const* cs, bool surface);
    // Position in branches of index, or -1 (branches are ascending by index).
    int FindBranchPos(int index) const;
};

extern template class Loops<double>;
extern template class Loops<float>;
