#pragma once

// CutSegLeg<T>: the legacy cut list of one curve segment. It records where the segment meets
// other segments (SegCutLeg records, kept by parameter) and holds the scratch state of the
// bubble narrowing that finds those meetings on curved segments: one bubble list and one
// smallest bubble radius per iso range of the segment.
//
// An intersection of two segments puts one cut into each of the two lists; both cuts refer to
// one Index token that the caller's Container<Index> owns, so that the caller can tell which
// cuts of different lists belong to one intersection point. Tokens made here carry -1.
//
// The list does not own its segment nor its neighbour lists (prev, next: the lists of the
// previous and next segment of the same curve, stored for the curve cutter and read by
// nothing here). It owns its cuts and bubbles.
//
// Parameter comparisons against 1e-4 and the angle limits of the chord intersection are made
// in double precision in the float form too. Not thread-safe: an intersection changes both
// lists and the token container.
//
// Instanced for double and float in CutSegLeg.cpp.

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/Range.h"
#include "base/Vec3.h"
#include "cell/Index.h"
#include "geom/curve/SegCutLeg.h"
#include "geom/segment/T01Bubble.h"

template <class T>
class BaseSegment;
template <class T>
class BRay;
class e_CwAcw;

template <class T>
class CutSegLeg {
public:
    BaseSegment<T> const* seg = nullptr; // the segment; not owned, must outlive the list
    CutSegLeg const* prev = nullptr;     // list of the previous segment of the curve, or none
    CutSegLeg const* next = nullptr;     // list of the next segment of the curve, or none
    DynamicArray<Range<T>> isoRanges;    // the segment's iso ranges, ascending
    DynamicArray<T> minRadius;           // per range: smallest bubble radius since its set-up
    Container<SegCutLeg<T>> cuts;        // the cuts, owned
    Container<Container<T01Bubble<T>>> bubbles; // per range: the bubbles still in question

    // Stores the three pointers, then Alloc.
    CutSegLeg(BaseSegment<T> const& segment, CutSegLeg const* prevList, CutSegLeg const* nextList);
    // No neighbours; Alloc; then the segment's pick bubble is rebuilt from its box for axis
    // when it was built for another axis.
    CutSegLeg(BaseSegment<T>& segment, e_PAxis axis);
    CutSegLeg(CutSegLeg const&) = delete;
    CutSegLeg& operator=(CutSegLeg const&) = delete;
    virtual ~CutSegLeg() = default;

    // Fills isoRanges from the segment; one empty bubble list and one unset radius per range.
    void Alloc();

    // ---- Cut list operations -----------------------------------------------------------------

    // Adds the record (which must hold a position) with end snapping and merging within the
    // per-axis threshold; the position of the resulting cut in cuts.
    int AddFootCutThresh(SegCutLeg<T> const& cut, T thresh);
    // A record at t with the segment point there, added as above.
    int AddCutThresh(T t, T thresh);
    // Appends a copy of the record (sharing its token) without any test.
    void AddCutRaw(SegCutLeg<T> const& cut, int step);
    // Deletes every cut whose token is empty or shared by no other holder than the token's own
    // master and this cut (block count 2 or less).
    void RemoveNotSharedCuts();
    // After the caller has reversed the segment: iso ranges recomputed, cuts reversed and
    // their parameters mirrored onto the segment's range.
    void Reverse();
    // out becomes the cuts' parameters in list order.
    void CalcUk(DynamicArray<T>& out) const;

    // ---- Bubble narrowing (steps of IntersectCurSegRange) -----------------------------------

    // Range i holds the one bubble of the whole range; minRadius[i] its radius.
    void InitializeBubles(int i, e_PAxis axis);
    // Deletes the bubbles of range i here and range j of other that overlap nothing on the
    // other side.
    void ReduceBubbles(CutSegLeg& other, int i, int j, e_PAxis axis);
    // Halves every bubble of range i.
    void DivideBubbles(int i);
    // Sorts range i's bubbles by t0 and merges runs that touch in parameter.
    void SortBubbles(int i, e_PAxis axis);

    // ---- Intersections -----------------------------------------------------------------------
    // tokens: the caller's container into which new tokens are appended; other may be this
    // list; sameCurve: both segments belong to one curve; axis 0 to 5 measures in the view
    // plane, 6 or 7 in space; tol a distance.

    // Chords when both segments have two control points, otherwise the curved method; the
    // number of cut pairs the chosen method reports (the chord method: 1 or 0).
    int IntersectSeg(Container<Index>& tokens, CutSegLeg& other, bool sameCurve, e_PAxis axis,
                     T tol);
    // Two two-point segments as chords, parallel and overlapping ones included; true when at
    // least one cut was recorded.
    bool IntersectLineSeg(Container<Index>& tokens, CutSegLeg& other, bool sameCurve, e_PAxis axis,
                          T tol);
    // Curved segments, range pair by range pair; the number of cut pairs recorded.
    int IntersectCurSeg(Container<Index>& tokens, CutSegLeg& other, bool sameCurve, e_PAxis axis,
                        T tol);
    int IntersectCurSegRange(Container<Index>& tokens, CutSegLeg& other, bool sameCurve, int i,
                             int j, e_PAxis axis, T tol);
    // The ray against the segment in the view plane of axis (0 to 5): true when they meet and
    // the segment crosses on the requested side (-1 any, 0 clockwise, 1 anticlockwise); hit
    // receives the crossing nearest to the ray's origin whenever they meet.
    bool IntersectRay2D(Vec3<T>& hit, BRay<T> const& ray, e_CwAcw side, e_PAxis axis, T tol);

private:
    // Records the cut pair (u, A here; v, B on other) under one token.
    void AddCutPair(Container<Index>& tokens, CutSegLeg& other, T u, Vec3<T> const& A, T v,
                    Vec3<T> const& B, T tol);
};

extern template class CutSegLeg<double>;
extern template class CutSegLeg<float>;
