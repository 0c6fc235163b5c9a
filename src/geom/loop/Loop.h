#pragma once

// Loop<T>: one loop of the loop finder (Loops<T>): a run of branch copies in the finder's
// loop-branch array, in the order the loop walks them, and in plane mode a run of 2-D points in
// the finder's shared point array with its box, the range of its third coordinate and its
// orientation. A branch copy walked against its edge has `reversed` 1 and its end points
// swapped, so that every copy's endPnt is the next copy's startPnt. An open loop holds its
// chain twice: from one dead end to the other, then the same branches back.
//
// Instanced for double and float (compiled once in Loop.cpp).

#include "base/BBox.h"
#include "base/CwAcw.h"
#include "base/DynamicArray.h"
#include "base/GridBorder.h"
#include "base/Interval.h"
#include "base/IntrArr.h"
#include "base/Range.h"
#include "base/Vec2.h"
#include "geom/loop/Branch.h"

#include <limits>

template <class T>
struct Loop {
    int id = -1;   // own index, set by the surface-mode grouping; -1 otherwise
    int prev = -1; // surface-mode grouping list links; -1 otherwise
    int next = -1;
    Interval branchIntr; // first index and count of the copies in the loop-branch array
    bool open = false;   // an open chain walked out and back
    T length = T(0);     // sum of the raw lengths of the copies
    int group = -1;      // surface-mode group number; -1 otherwise
    Interval posIntr;    // first index and count of the 2-D points; {-1, 0} until measured
    Range<T> zRange{std::numeric_limits<T>::max(), std::numeric_limits<T>::lowest()};
    BBox2D<T> box;  // 2-D box of the points; not valid until measured
    e_CwAcw orient; // 1 anticlockwise, 0 clockwise, -1 open or undecided

    // ---- Tracing ---------------------------------------------------------------------------

    // Traces one loop from branch end `start` by the turning rule: at every point reached,
    // leave along the end just before the arriving branch's end in the point's run
    // (cyclically); stop at a used end, at a point without a run, when the arriving branch is
    // not in the run, or after twice the number of branches steps. Copies are appended to
    // loopBranches (reversed when walked backwards), ends taken are marked used, the lengths
    // summed. True when the loop holds at least one copy.
    bool AllocFromOpenBranches(DynamicArray<Branch<T>>& loopBranches,
                               DynamicArray<Branch<T>> const& branches,
                               DynamicArray<Interval> const& pntEnds,
                               DynamicArray<BranchP<T>>& ends, int start);
    // A loop of one closed branch, forward (dir 0) or reversed (any other value).
    void AllocFromClosedBranch(DynamicArray<Branch<T>>& loopBranches, Branch<T> const& branch,
                               e_FwdRev dir);
    // Removes every out-and-back pair of copies (cyclically), pruning dangling trees; the loop
    // may end empty. Copies of the loops after this one in loopBranches move down; this is the
    // last loop of the array while the finder traces.
    void RemScratches(DynamicArray<Branch<T>>& loopBranches);
    // Turns a trace that runs out and back along one simple chain into an open loop whose
    // first half is the chain; any other trace stays as it is.
    void ConvertToOpenLoop(DynamicArray<Branch<T>>& loopBranches);

    // ---- Plane measurement and orientation -------------------------------------------------

    // Appends the loop's sampled points, in the XY plane of cs (world XY without one), to
    // pos2d; sets posIntr, box and zRange.
    void AllocPosBB(DynamicArray<Vec2<T>>& pos2d, DynamicArray<Branch<T>> const& loopBranches,
                    Container<Element<T>> const& elements, CSys<T> const* cs);
    // Orientation from the loop's run of pos2d: -1 when open; else 1 anticlockwise, 0 clockwise
    // (also when undecided) after repeated points and out-and-back spikes are removed.
    void AllocOrientFlat(DynamicArray<Vec2<T>> const& pos2d);

    // ---- Surface-mode grouping and orientation ---------------------------------------------

    // Gives connected loops (sharing a branch, directly or through others) one group number,
    // counting from 0 in the order in which the loops are chained by prev and next.
    static void AllocGroups(DynamicArray<Loop>& loops, DynamicArray<Branch<T>>& branches,
                            DynamicArray<Branch<T>> const& loopBranches);
    // Per group the longest closed loop of non-zero length gets 0 (clockwise), every other
    // closed loop 1.
    static void AllocOrient(DynamicArray<Loop>& loops);
    // With two or more loops: id = index, prev and next chain the loops in index order.
    static void AllocArrayOpen(DynamicArray<Loop>& loops);

    // ---- Loop-level tests ------------------------------------------------------------------

    // Whether the chain's points run along this loop's points (forwards or backwards, from
    // the first loop point matching the chain's first point within tol on x and y).
    bool IsChainBoundary(DynamicArray<Vec2<T>> const& pos2d, DynamicArray<Vec2<T>>& chain,
                         T tol) const;
    // Whether every chain point lies inside this loop's polygon (on the boundary counts when
    // onEdgeIn); true for an empty chain. C: DynamicArray<Vec2<T>> or an IntrArr run of a
    // Vec2<T> array (const or not; instanced in Loop.cpp).
    template <class C>
    bool IsChainInside(DynamicArray<Vec2<T>> const& pos2d, C& chain, bool onEdgeIn, T tol) const;
    // Whether the boxes overlap with tol and the z ranges overlap with tol.
    bool IsLoopBoxOverlap(Loop const& other, T tol) const;

    // ---- Per-thread scratch ----------------------------------------------------------------

    // The calling thread's 2-D scratch array of the orientation test (as the last user left it).
    static DynamicArray<Vec2<T>>& Pos2dBuffM();
};

extern template struct Loop<double>;
extern template struct Loop<float>;
