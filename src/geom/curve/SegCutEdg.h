#pragma once

// SegCutEdg<T>: a curve segment as a cut edge. It refers to its segment (not owned) and to the
// cut edges of the preceding and following segments of the same curve, so that a cut at a
// joint is held once, by whichever of the two edges received it first.
//
// A cutting pass: the owner makes one edge per segment and one NewPntCnt for the pass, calls
// IntersectSeg for every pair of edges that may touch (and may add foot cuts with
// AddFootCutThresh), may then unify the new point indexes with WeldCutsShaPnt, and finally
// divides every segment at the cuts of its edge. Each crossing adds one record to each of the
// two edges, and both records carry one new point index from the pass's counter.
//
// Two straight (two-point) segments are intersected in closed form (IntersectLineSeg); any
// other pair span by span through parameter bubbles (IntersectCurSeg, SegCutEdgBubbles.cpp):
// each iso span is enclosed in a bubble, the bubbles of both spans are halved and those that
// touch no bubble of the other span dropped until they are small, the chords of the remaining
// pairs are crossed and each chord crossing is refined by alternate point projections onto the
// two segments.
//
// The bubble lists are per thread, so different threads may intersect different pairs of
// edges; the edges, their records and the pass's counter belong to one thread.
//
// Compiled once for double and float in SegCutEdg.cpp and SegCutEdgBubbles.cpp.

#include "base/DynamicArray.h"
#include "base/StaticArray.h"
#include "base/Vec2.h"
#include "geom/curve/CutEdg.h"
#include "geom/segment/T01Bubble.h"

template <class T>
class BaseSegment;

template <class T>
class SegCutEdg : public CutEdg<T> {
public:
    using Cut = typename CutEdg<T>::Cut;
    using Bubbles = DynamicArray<T01Bubble<T>>;

    BaseSegment<T>* seg = nullptr; // the segment, not owned
    SegCutEdg* prev = nullptr;     // edge of the preceding segment of the same curve, or null
    SegCutEdg* next = nullptr;     // edge of the following segment of the same curve, or null

    SegCutEdg() = default;
    // An edge with tag -1, no cuts, its segment and its links.
    explicit SegCutEdg(BaseSegment<T>* s, SegCutEdg* p = nullptr, SegCutEdg* n = nullptr)
        : seg(s), prev(p), next(n) {}
    ~SegCutEdg() override = default;

    // ---- The cut edge interface --------------------------------------------------------------

    // The static IntersectSeg with this edge first and other second, tol as both the tolerance
    // and the threshold. An other edge that is not a segment cut edge gives 0.
    int IntersectSeg(NewPntCnt& cnt, CutEdg<T>& other, bool sameCurve, e_PAxis axis,
                     T tol) override;
    // The segment's closed flag (false without a segment).
    bool IsClosed() const override;
    // The segment's first and last control point references (null without a segment).
    PRef<T> const* StartP() const override;
    PRef<T> const* EndP() const override;
    // The segment's start and end parameters (0 and 1 without a segment).
    T StartT() const override;
    T EndT() const override;
    // The positions of the first and last control points.
    Vec3<T> StartPos() const override;
    Vec3<T> EndPos() const override;
    // The segment's bounding box (null without a segment).
    BBox<T> const* Box() const override;
    CutEdg<T>* PrevMP() const override { return prev; }
    CutEdg<T>* NextMP() const override { return next; }

    // ---- Intersection ------------------------------------------------------------------------
    //
    // Arguments: the pass's counter, the two edges, sameCurve (both edges belong to the same
    // curve or ring: segments joined at a shared stored point are not cut there), the view
    // axis (0 to 5: crossings in the view plane of the axis; 6 and 7: in space), tol (the
    // intersection tolerance) and thresh (the snapping and merging threshold handed to
    // AddFootCutThresh). The results count the crossings recorded.

    // Two segments with exactly two control points each: the straight case; else the curved
    // one.
    static int IntersectSeg(NewPntCnt& cnt, SegCutEdg& a, SegCutEdg& b, bool sameCurve,
                            e_PAxis axis, T tol, T thresh);
    // The straight case: true when a crossing (or, for overlapping parallel chords, an end of
    // one chord inside the other) was recorded.
    static bool IntersectLineSeg(NewPntCnt& cnt, SegCutEdg& a, SegCutEdg& b, bool sameCurve,
                                 e_PAxis axis, T tol, T thresh);
    // The curved case, every iso span of a against every iso span of b. Identical segments
    // (the same control points within tol, in either order) have no crossings.
    static int IntersectCurSeg(NewPntCnt& cnt, SegCutEdg& a, SegCutEdg& b, bool sameCurve,
                               e_PAxis axis, T tol, T thresh);
    // One iso span of a against one iso span of b; at most one crossing per merged bubble run
    // of a's span.
    static int IntersectCurSeg(NewPntCnt& cnt, SegCutEdg& a, int spanA, SegCutEdg& b, int spanB,
                               bool sameCurve, e_PAxis axis, T tol, T thresh);
    // Records one crossing on both edges (at tA, pA on a and tB, pB on b) and gives both
    // records one new point index: a fresh one when neither has one, else the one they have.
    // False when the two records already carry different indexes (left as they are).
    static bool AddCutPair(NewPntCnt& cnt, SegCutEdg& a, T tA, Vec3<T> const& pA, SegCutEdg& b,
                           T tB, Vec3<T> const& pB, T thresh);

    // ---- Bubbles of the curved case ----------------------------------------------------------

    // Empties the list and puts into it the bubble of iso span `span` of this edge's segment
    // (from FastIsoT(span) to FastIsoT(span + 1)); size becomes its radius.
    void InitializeBubles(Bubbles& list, T& size, int span, e_PAxis const& axis) const;
    // Keeps in each list only the bubbles that overlap a bubble of the other list (distance of
    // the centres minus both radii 0 or less; in space for axes 6 and 7, else in the view
    // plane). The order of a list is not kept.
    static void ReduceBubbles(Bubbles& a, Bubbles& b, e_PAxis const& axis);
    // Halves every bubble of the list at its middle parameter; size is lowered to the smallest
    // new radius when that is below it.
    void DivideBubbles(Bubbles& list, T& size) const;
    // Sorts the list by t0 and merges each run of touching bubbles (an end parameter plus 1e-4
    // reaching the next start) into one bubble.
    static void SortBubbles(Bubbles& list);
    // The calling thread's two bubble lists (first and second edge of a span pair); made on a
    // thread's first call and destroyed when the thread ends.
    static Bubbles& B2PBuffAM();
    static Bubbles& B2PBuffBM();

    // ---- Passes over edge sets ---------------------------------------------------------------

    // Unifies the new point indexes of coincident cuts over two edge sets: for every edge of a,
    // then of b, two of its cuts at exactly the same position with different indexes get the
    // first one's index, and so does every cut of both sets that carried the replaced index.
    static void WeldCutsShaPnt(Container<SegCutEdg>& a, Container<SegCutEdg>& b);
    // Sets the side of the two cuts of one crossing of two offset rings; pair holds two
    // (edge index, cut index) entries (P: StaticArray<Vec2<int>, 0, 2>). The ring sides are
    // the edges' tags. closed is accepted and does not change the result. Nothing happens
    // unless pair holds exactly two entries naming existing cuts, or when both tags are -1.
    template <class P>
    static void SetCutsOrientLoop(Container<SegCutEdg>& edges, P const& pair, bool closed);
};

extern template class SegCutEdg<double>;
extern template class SegCutEdg<float>;
extern template void SegCutEdg<double>::SetCutsOrientLoop<StaticArray<Vec2<int>, 0, 2>>(
    Container<SegCutEdg<double>>&, StaticArray<Vec2<int>, 0, 2> const&, bool);
extern template void SegCutEdg<float>::SetCutsOrientLoop<StaticArray<Vec2<int>, 0, 2>>(
    Container<SegCutEdg<float>>&, StaticArray<Vec2<int>, 0, 2> const&, bool);
