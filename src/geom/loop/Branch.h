#pragma once

// The records of the loop finder's branch graph (Loops<T>):
// - Branch<T>: one element edge between two stored points, kept by value in the finder's
//   branch array and copied, in walking order, into the branch lists of the loops;
// - BranchP<T>: one branch end at a stored point. The finder keeps the ends of all points in
//   one array, each point's ends as one contiguous run (its "fan") found through a per-point
//   Interval; in plane mode a run is sorted by the anticlockwise angle of the directions in
//   which the branches leave the point, in surface mode it follows the corner order.
//
// Two tables are shared between the finder and the branches (the finder's per-thread scratch
// arrays, Loops<T>::PtBranchIBuffM and Loops<T>::PntBpIntrBuffM):
// - the point-reference table: one int per record of the store's point topology list, the
//   index of the branch whose first or last edge point that record is, -1 for none;
// - the fan table: one Interval per stored point, the point's run in the branch-end array,
//   {-1, 0} while not built.
//
// Instanced for double and float (compiled once in Branch.cpp).

#include "base/DynamicArray.h"
#include "base/Interval.h"
#include "base/Sort.h"
#include "cell/PntTopo.h"

template <class T>
class CSys;
template <class T>
class Container;
template <class T>
class Element;
template <class T>
class Points;

template <class T>
struct Branch {
    // The branch's number: the position of its edge in the caller's edge list, or without a
    // list its position in the branch array. Branch ends and loop tracers name a branch by it.
    int index = -1;
    EdgTopo edge;        // element, loop and edge the branch runs along
    int reversed = 0;    // 1 when a loop walks the edge backwards (start and end then swapped)
    int group = -1;      // surface-mode group number; -1 until set
    bool closed = false; // the edge closes on one stored point: no ends, a loop alone
    int pntCount = 0;    // number of edge control points
    int startPnt = -1;   // stored point of the edge's first point; -1 when closed
    int endPnt = -1;     // stored point of the edge's last point; -1 when closed
    T length = T(0);     // raw length of the edge

    // Fills this branch from an element edge: number, edge, closed flag, point count, length
    // and end points; then clears both tables at the two end points (every reference of each
    // end point gets -1 in ptBranch, each end point {-1, 0} in pntEnds), so that after all
    // branches are made and recorded a reference holds a branch only when it is that branch's
    // own end. A closed edge touches neither table. Indexes outside the tables are skipped.
    void AllocBranch(DynamicArray<int>& ptBranch, DynamicArray<Interval>& pntEnds,
                     Element<T> const& element, EdgTopo const& edge, int index);
    // Writes index into ptBranch at the references that are this branch's own first and last
    // edge point (found among the end points' references); a reference not found is skipped.
    void CalcPtBranchI(DynamicArray<int>& ptBranch, Container<Element<T>> const& elements) const;
    // The position in a branch array (ascending by index, as the finder builds it) of the
    // branch carrying index; -1 when none does.
    static int FindPos(DynamicArray<Branch> const& branches, int index);
    // Walks the copy the other way: swaps startPnt and endPnt and flips reversed (0 to 1,
    // any other value to 0).
    void Reverse();
};

template <class T>
struct BranchP {
    bool used = false; // set once a loop trace has left the point along this end
    int branch = -1;   // the branch's index
    int end = 0;       // 0: the branch starts at this point; 1: it ends here
    T angle = T(0);    // plane mode: anticlockwise angle in [0, 2 pi) of the leaving direction
    T angle2 = T(0);   // plane mode: the same for the direction one edge point further on

    // Plane mode: appends the ends of the branches at stored point `point` (references in store
    // order; references without a branch and closed branches skipped) with their leaving
    // angles measured in the XY plane of cs (world XY without one), sorts the new run by the
    // order below and returns it as {first, count}. A point without references gives
    // {first, 0}.
    static Interval AllocFlat(DynamicArray<BranchP>& ends, DynamicArray<int> const& ptBranch,
                              DynamicArray<Branch<T>> const& branches,
                              Container<Element<T>> const& elements, Points<T> const& points,
                              CSys<T> const* cs, int point);
    // Surface mode: the same in the anticlockwise corner order of the point
    // (SurfPntTopo::CalcPntPtConnectedAcw), without angles and without sorting.
    static Interval AllocSurf(DynamicArray<BranchP>& ends, DynamicArray<int> const& ptBranch,
                              DynamicArray<Branch<T>> const& branches,
                              Container<Element<T>> const& elements, Points<T> const& points,
                              int point);

    // The fan order: ascending angle, two angles within 1e-10 (compared in double precision)
    // counting as equal; between equal angles by the second direction's turn away from the
    // first, angle2 - angle taken in (-pi, pi], ascending. Where no angle wraps this is the
    // order of angle2 itself; it also holds when the branches leave along +x and one bends
    // below it (angle2 just under 2 pi), which the plain order of angle2 would put last.
    static bool IsLess(BranchP const& a, BranchP const& b) {
        double const d = static_cast<double>(a.angle) - static_cast<double>(b.angle);
        if (d < -1e-10) return true;
        if (d > 1e-10) return false;
        return Turn(a) < Turn(b);
    }
    // angle2 - angle in (-pi, pi].
    static double Turn(BranchP const& e) {
        constexpr double pi = 3.14159265358979323846;
        double t = static_cast<double>(e.angle2) - static_cast<double>(e.angle);
        if (t > pi) t -= 2 * pi;
        if (t <= -pi) t += 2 * pi;
        return t;
    }
};

// The generic sort orders branch ends by the fan order.
template <class T>
struct SortOrder<BranchP<T>> {
    static bool Less(BranchP<T> const& a, BranchP<T> const& b) { return BranchP<T>::IsLess(a, b); }
    static bool LessEq(BranchP<T> const& a, BranchP<T> const& b) {
        return !BranchP<T>::IsLess(b, a);
    }
};

extern template struct Branch<double>;
extern template struct Branch<float>;
extern template struct BranchP<double>;
extern template struct BranchP<float>;
