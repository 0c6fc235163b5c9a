#pragma once

// CutCurve<T, E, C, N>: the cut state of one curve during one cutting pass. It keeps, for
// every segment of the curve, a cut list of kind E (made when first needed and linked to the
// lists of the neighbouring segments), cuts two curves (or a curve with itself) against each
// other in a view plane, takes foot-point cuts one by one and finally divides the curve at its
// cuts into new curves.
//
// One template, two cutters:
// - the segment cutter, CutCurve<T, SegCutEdg<T>, SegCut<T, Vec3<T>>, NewPntCnt>: the cuts of
//   one crossing share a new stored-point number from the pass's counter;
// - the legacy cutter, CutCurve<T, CutSegLeg<T>, SegCutLeg<T>, Container<Index>>: the cuts of
//   one crossing share an Index token that the caller's container owns. It also answers
//   whether a point, or the start of another curve, lies inside a closed curve.
//
// The curve is not owned. It must outlive the cut state and keep its segments while the state
// lives; its segment boxes and its own box must be current before a cut (the cutter never
// refreshes them). The curve itself is never changed here.
//
// Not thread-safe: a cut state, its curve and the holders passed in belong to one thread at a
// time. Instanced for double and float (both cutters) in CutCurve.cpp.

#include "base/Container.h"
#include "base/Vec3.h"

#include <type_traits>

template <class T>
class BaseCurve;
template <class T>
class Points;
template <class T>
class SegCutEdg;
template <class T, class V>
struct SegCut;
template <class T>
class CutSegLeg;
template <class T>
class SegCutLeg;
class Index;
class NewPntCnt;

// The division flags of DivideNew, a set of bits. Callers pass 0 (one output curve, the cuts
// becoming segment joints), 1 (split) or 3 (split and tag).
enum f_CutCurFlag : int {
    f_CutCurJoin = 0,  // all pieces in one curve
    f_CutCurSplit = 1, // every cut starts a new output curve
    f_CutCurTag = 2,   // every piece's segment id is the index of the segment it came from
};

template <class T, class E, class C, class N>
class CutCurve {
public:
    // Whether this is the legacy cutter (the point and curve inside tests exist only there).
    static constexpr bool c_legacy = std::is_same_v<N, Container<Index>>;

    BaseCurve<T> const* curve; // the curve being cut; not owned
    Container<E> slots;        // one cut list per segment, in segment order; null until needed

    // Stores the curve and makes one empty slot per segment (none without segments).
    explicit CutCurve(BaseCurve<T> const& c);
    // Deletes the cut lists made, with their cut records.
    ~CutCurve();
    CutCurve(CutCurve const&) = delete;
    CutCurve& operator=(CutCurve const&) = delete;

    // Number of slots (the curve's segment count at construction).
    int SlotCount() const { return slots.Length(); }

    // The cut list of segment i, made on first use and linked both ways with the lists of the
    // neighbouring segments already made (wrapping on a closed curve). Null for an i outside
    // the slots.
    E* CutSegDefer(int i);

    // Cuts this curve against other in the view plane of axis (which may be this very object,
    // or another cut state of the same curve: the intersections are then told that both
    // segments belong to one curve). Curve and segment boxes are compared first in the two
    // view-plane coordinates (in all three for the perspective axes 6 and 7); boxes that
    // touch within tol count as overlapping. An axis outside 0 .. 7 cuts nothing.
    void CutCurveBB(N& holder, CutCurve& other, e_PAxis axis, T tol);

    // A cut exactly at a joint of two segments is held once, and one exactly at an open
    // curve's start or end is dropped: drops at most one such end cut of slot i, true when one
    // was dropped. False for a missing slot.
    bool ReduceDupliciteStartEndCuts(int i);

    // Adds a foot-point cut to segment i with the cut list's snapping and merging within
    // thresh, then drops a duplicated end cut; the result of ReduceDupliciteStartEndCuts(i).
    // False, adding nothing, for an i outside the slots.
    bool AddFootCutThresh(C const& rec, int i, T thresh);

    // Appends to out the curves made by dividing the curve at its cuts, over store: without
    // f_CutCurSplit one curve whose segments are all the pieces in order, with it a new curve
    // after every cut; with f_CutCurTag every piece's segment id is its source segment's
    // index. Pieces on both sides of a cut share the cut's new stored point; a piece whose
    // points are all one new point (between two cuts merged into one) is left out. On a closed
    // curve the piece through the curve's start joins the piece before the first cut, unless
    // the start joint itself is a cut. The cuts stay in place. Curves already in out are left
    // alone. tol has no effect.
    void DivideNew(Points<T> const& store, Container<BaseCurve<T>>& out, f_CutCurFlag flags, T tol);

    // Legacy cutter: whether p lies inside the closed curve, seen along axis (0 to 5): a line
    // from p to a point beyond the curve's box is cut against the curve and its crossings
    // counted; odd means inside, unless a crossing lies within tol of p (p on the curve:
    // outside). A joint of two segments that the line only touches (both segments on one side
    // of it) is no crossing. False for an open curve, for a point outside the box widened by
    // tol and for the perspective axes. The cut lists of this state are left as they were.
    bool IsPntInsideBB(Vec3<T> const& p, e_PAxis axis, T tol) requires c_legacy;

    // Legacy cutter: whether the start of c's first segment lies inside this closed curve;
    // false when c has no segments.
    bool IsCurveInsideBB(BaseCurve<T> const& c, e_PAxis axis, T tol) requires c_legacy;
};

// The segment cutter and the legacy cutter.
template <class T>
using CutCurveSeg = CutCurve<T, SegCutEdg<T>, SegCut<T, Vec3<T>>, NewPntCnt>;
template <class T>
using CutCurveLeg = CutCurve<T, CutSegLeg<T>, SegCutLeg<T>, Container<Index>>;

extern template class CutCurve<double, SegCutEdg<double>, SegCut<double, Vec3<double>>, NewPntCnt>;
extern template class CutCurve<float, SegCutEdg<float>, SegCut<float, Vec3<float>>, NewPntCnt>;
extern template class CutCurve<double, CutSegLeg<double>, SegCutLeg<double>, Container<Index>>;
extern template class CutCurve<float, CutSegLeg<float>, SegCutLeg<float>, Container<Index>>;
