#pragma once

// CurTopo<C, S>: the end-point connectivity of the curves of a set. For every stored point of
// the set's store it lists the segment ends (CSP) that lie on the point and classifies the
// point by them (e_PntCurTopo). The join operation finds the ends on a point here without
// searching the curves.
//
// Built for one operation over a set whose curves and store do not change meanwhile, except
// through RemoveCur, AddCur and the refresh operations. The curves are not owned. Stored point
// indices at or beyond the point count given at construction (and negative ones) are ignored.
//
// Instanced for CurTopo<Cur, BaseSegment<double>> in CurTopo.cpp.

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/Interval.h"

#include <cstddef>
#include <vector>

template <class T>
class BaseSegment;
class Cur;

// One segment end: curve, segment within the curve, control point within the segment (0 for
// the first, Count() - 1 for the last).
struct CSP {
    int m_cur = -1;
    int m_seg = -1;
    int m_pnt = -1;
};

// The kind of a stored point, from the segment ends on it.
enum e_PntCurTopo : int {
    e_PntCurNone = 0,   // no segment end
    e_PntCurFree = 1,   // one end: a free end
    e_PntCurTwoCur = 2, // two ends of two different curves
    e_PntCurJoint = 3,  // two ends of one curve: a joint or the closing joint
    e_PntCurLoop = 4,   // two ends of one curve whose segments also end together at the other end
    e_PntCurBranch = 5, // three or more ends
};

template <class C, class S>
class CurTopo {
public:
    Container<C>& m_curs; // the curves described; not owned
    // Per stored point: the segment ends on it. The lists stand side by side in one block: a
    // join over n lines has 2 n points, most of which keep their list empty.
    std::vector<DynamicArray<CSP>> m_ends;
    DynamicArray<e_PntCurTopo> m_kinds; // per stored point: its kind

    // Stores the reference, then Alloc(pointCount) (the number of point records of the store).
    CurTopo(Container<C>& curs, int pointCount);
    CurTopo(CurTopo const&) = delete;
    CurTopo& operator=(CurTopo const&) = delete;
    // Frees the lists and the kinds, never the curves.
    virtual ~CurTopo();

    // pointCount empty lists, AddCur for every non-null curve, then every point's kind.
    void Alloc(int pointCount);
    // Lists the two ends of every segment of curve i; kinds are not refreshed.
    void AddCur(int i);
    // Removes the entries of curve i from the lists of its segments' end points (the last entry
    // of a list moving into the gap); with refresh, those points' kinds are refreshed.
    void RemoveCur(int i, bool refresh);
    // Refreshes the kind of every control point of every segment of curve i.
    void RefreshCurPntsFlag(int i);
    // Recomputes the kind of point p from its list.
    void RefreshPntFlag(int p);
    // The stored point at the other end of e's segment (its last point when e names the first
    // control point, else its first); -1 when e names no segment.
    int CalculateOppositeSegPnt(CSP const& e) const;
    // Splits curve i at joints where consecutive segments do not share their point or share a
    // loop (4) or branch (5) point: appends one (first segment, count) per path and answers
    // true for two or more paths; false, nothing appended, for one path.
    bool CalculatePaths(DynamicArray<Interval>& paths, int i);

private:
    // The stored point of control point k of segment j of curve i; -1 when there is none.
    int SegPnt(int i, int j, int k) const;
    // Whether p indexes a list.
    bool IsPntI(int p) const { return p >= 0 && static_cast<std::size_t>(p) < m_ends.size(); }
};

extern template class CurTopo<Cur, BaseSegment<double>>;
