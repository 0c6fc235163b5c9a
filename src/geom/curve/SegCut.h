#pragma once

// SegCut<T, V>: one cut record of the segment cutter: where a segment is cut, or where a
// projection found its foot on the segment. A plain value; V is Vec3<T> or Vec2<T>. The cut
// edges (CutEdg.h) hold the Vec3<T> form; the Vec2<T> form serves the 2-D work of the offset
// rings.
//
// Records order by t alone (SortOrder below), so that the sort entry points of base/Sort.h
// keep cut lists (values, or pointers through SortCont) ascending by parameter.
//
// The two offset operations are templates over the segment type (BaseSegment<T> or a kind of
// it) and the array type, so that this header needs no segment header: the segment headers
// include it.

#include "base/Vec2.h"
#include "base/Vec3.h"

#include <limits>
#include <type_traits>

// The sort order template of base/Sort.h, specialised below; declared here so that the segment
// sources that include this header need not include the sort machinery.
template <class T>
struct SortOrder;

template <class T, class V>
struct SegCut {
    T t = std::numeric_limits<T>::max();    // parameter on the segment; largest T when unset
    V pos;                                  // position; no default, every producer writes it
    int side = -1;                          // -1 none, 0 the start side, 1 the end side
    T dist = std::numeric_limits<T>::max(); // distance from the segment (projections) or the
                                            // arc length of an offset cut; largest T unset
    int newPnt = -1;                        // shared new stored point number; -1 none
    int hits = 1;                           // 1 when made, +1 for every equal cut merged in

    // Makes the offset cuts of one segment a consistent pair. Offset cuts carry in dist their
    // arc length from the segment's start (side 0) or from its end (side 1). Three or more
    // cuts, or two that are not one start-side and one end-side cut, empty the array; a
    // (side 1, side 0) pair is swapped first. Two cuts that overlap (the segment is not
    // longer than tol plus the sum of their lengths) are merged into one point that divides
    // the segment in the ratio of their lengths; both then carry the first cut's newPnt.
    // A is an array of SegCut<T, Vec3<T>> values (ObjectArray, DynamicArray); S a segment.
    template <class A, class S>
    static void SortLimitOffsetCuts(A& cuts, S const& seg, T tol);

    // Moves an offset cut to the arc length dist from the start (side 0) or from the end (any
    // other side); dist is stored, and newPnt too unless it is -1. Always true.
    template <class S>
    bool ResizeOffset(S const& seg, T dist_, int newPnt_);

    // The position type from a segment point: the point itself, or its x and y.
    static V ToPos(Vec3<T> const& p) {
        if constexpr (std::is_same_v<V, Vec2<T>>) {
            return V(p.x, p.y);
        } else {
            return p;
        }
    }
};

// Cut records (values, or pointers through SortOrderDeref) sort by their parameter alone.
template <class T, class V>
struct SortOrder<SegCut<T, V>> {
    static bool Less(SegCut<T, V> const& a, SegCut<T, V> const& b) { return a.t < b.t; }
    static bool LessEq(SegCut<T, V> const& a, SegCut<T, V> const& b) { return a.t <= b.t; }
};

template <class T, class V>
template <class A, class S>
void SegCut<T, V>::SortLimitOffsetCuts(A& cuts, S const& seg, T tol) {
    int const n = cuts.Length();
    if (n >= 3) {
        cuts.Reset();
        return;
    }
    if (n < 2) return;
    T const L = seg.CalcLength();
    T const D = cuts[0].dist + cuts[1].dist;
    if (cuts[0].side == 1 && cuts[1].side == 0) {
        auto const first = cuts[0];
        cuts[0] = cuts[1];
        cuts[1] = first;
    }
    if (cuts[0].side != 0 || cuts[1].side != 1) {
        cuts.Reset();
        return;
    }
    if (L > tol + D) return;
    T const e = D > T(0) ? L * cuts[0].dist / D : T(0);
    T const tm = seg.CalcLengthT(e);
    Vec3<T> P;
    seg.CalcPnt(P, tm);
    int const g = cuts[0].newPnt;
    auto& c0 = cuts[0];
    auto& c1 = cuts[1];
    c0.t = tm;
    c0.pos = decltype(c0.pos)(P);
    c0.side = 0;
    c0.dist = e;
    c0.newPnt = g;
    c1.t = tm;
    c1.pos = decltype(c1.pos)(P);
    c1.side = 1;
    c1.dist = L - e;
    c1.newPnt = g;
}

template <class T, class V>
template <class S>
bool SegCut<T, V>::ResizeOffset(S const& seg, T dist_, int newPnt_) {
    T const x = side == 0 ? dist_ : seg.CalcLength() - dist_;
    t = seg.CalcLengthT(x);
    Vec3<T> P;
    seg.CalcPnt(P, t);
    pos = ToPos(P);
    dist = dist_;
    if (newPnt_ != -1) newPnt = newPnt_;
    return true;
}
