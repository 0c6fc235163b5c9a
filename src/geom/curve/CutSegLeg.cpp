/*
 * Collects the parameters at which a curve segment is to be divided and finds them by crossing it
 * with other segments, with itself or with a ray in a view plane. Two-point segments are crossed
 * directly as chords; for others, pairs of parameter ranges are covered with bubbles that are
 * halved and filtered until small, merged into candidates and refined by alternating foot points.
 * Each crossing becomes one cut on either list, and the two cuts share an Index token kept in the
 * caller's container. The per-range bubble lists and radii are scratch data, filled again for each
 * pair of ranges, while the cut lists grow from call to call. The end tests and the choice of the
 * nearest ray hit rely on cuts standing in ascending parameter order.
 */
#include "geom/curve/CutSegLeg.h"

#include "base/BRay.h"
#include "base/CwAcw.h"
#include "base/Line.h"
#include "base/Sort.h"
#include "geom/segment/BaseSegment.h"
#include "geom/segment/LineSegment.h"

#include <cmath>
#include <limits>

namespace {

// Parameters closer than this are one cut, and bubbles closer than this in parameter touch.
// Compared in double precision in both instances.
constexpr double c_paramTol = 1e-4;
// Chords at an angle below this (or above pi minus this) count as parallel.
constexpr double c_angleMin = 1e-4;
constexpr double c_angleMax = 3.141492653589793;
// The narrowing of a range pair stops at this many bubbles on either side.
constexpr int c_maxBubbles = 1024;
// The alternating foot-point search stops after this many rounds.
constexpr int c_maxFootRounds = 65;

// Whether a and b differ by strictly less than d in x, y and z (a difference that is not a
// number never is).
template <class T>
bool WithinPerAxis(Vec3<T> const& a, Vec3<T> const& b, T d) {
    return std::abs(a.x - b.x) < d && std::abs(a.y - b.y) < d && std::abs(a.z - b.z) < d;
}

// The distance of a and b in the view plane of an orthographic axis, in space for any other.
template <class T>
T ViewDist(Vec3<T> const& a, Vec3<T> const& b, int axis) {
    if (!IsOrthoPAxis(axis)) return a.Dist(b);
    T const dx = a[s_xpaxis[axis]] - b[s_xpaxis[axis]];
    T const dy = a[s_ypaxis[axis]] - b[s_ypaxis[axis]];
    return std::sqrt(dx * dx + dy * dy);
}

// Whether two bubbles can touch: in space for the perspective axes, otherwise in the view
// plane of the axis the tested bubble was built for.
template <class T>
bool BubblesOverlap(T01Bubble<T> const& b, T01Bubble<T> const& o, e_PAxis axis) {
    int const a = IsOrthoPAxis(axis) ? static_cast<int>(b.axis) : 6;
    // Bubbles that just touch count as overlapping: radii 1 and 2 with centres 3 apart give 0 and
    // are kept.
    return ViewDist(b.centre, o.centre, a) - b.radius - o.radius <= T(0);
}

template <class T>
bool OverlapsAny(T01Bubble<T> const& b, Container<T01Bubble<T>> const& others, e_PAxis axis) {
    for (int k = 0; k < others.Length(); ++k)
        if (BubblesOverlap(b, *others[k], axis)) return true;
    return false;
}

// Drops every bubble of list that overlaps nothing in others; the last bubble moves into the
// freed slot and is tested next.
template <class T>
void FilterBubbles(Container<T01Bubble<T>>& list, Container<T01Bubble<T>> const& others,
                   e_PAxis axis) {
    // k stays put after a deletion because the slot then holds a bubble not yet tested. The
    // parameter order of the list is lost this way, which is why SortBubbles has to run before
    // neighbours can be merged.
    int k = 0;
    while (k < list.Length()) {
        if (OverlapsAny(*list[k], others, axis))
            ++k;
        else
            list.DeleteFast(k);
    }
}

// A new token with the value -1, owned by the caller's container.
Index* NewToken(Container<Index>& tokens) {
    // The value stays -1 here. Cuts that refer to the same token can later be given their point
    // index through that one object.
    Index* token = new Index(-1);
    tokens.m_items = MoveItemToCont(tokens.m_items, tokens.m_count, tokens.m_capacity, token, 16);
    return token;
}

} // namespace

// ---- Construction ------------------------------------------------------------------------------

template <class T>
CutSegLeg<T>::CutSegLeg(BaseSegment<T> const& segment, CutSegLeg const* prevList,
                        CutSegLeg const* nextList)
    : seg(&segment), prev(prevList), next(nextList) {
    Alloc();
}

// Takes the segment as non-const because its stored bubble is rebuilt from its box when it was
// made for another axis. IntersectRay2D reads that bubble, so its axis decides which view plane is
// used there.
template <class T>
CutSegLeg<T>::CutSegLeg(BaseSegment<T>& segment, e_PAxis axis) : seg(&segment) {
    Alloc();
    if (segment.m_bubble.axis != axis) segment.m_bubble.SetBox(segment.m_box, axis);
}

// Sizes the scratch data to one bubble list and one radius per range. With no ranges the bubble
// lists stay empty, and the index checks in the bubble methods and in IntersectCurSegRange then
// return at once.
template <class T>
void CutSegLeg<T>::Alloc() {
    isoRanges.Reset();
    seg->CalcIsoRangesT(isoRanges, false);
    int const n = isoRanges.Length();
    bubbles.Reset();
    minRadius.Reset();
    if (n < 1) return;
    for (int i = 0; i < n; ++i) bubbles.AddEmpty(n);
    minRadius.ReAlloc(n);
    for (int i = 0; i < n; ++i) minRadius[i] = std::numeric_limits<T>::max();
}

// ---- Cut list operations -----------------------------------------------------------------------

template <class T>
int CutSegLeg<T>::AddFootCutThresh(SegCutLeg<T> const& cut, T thresh) {
    // A cut without a position cannot be placed, and -1 tells the caller so; every other path
    // returns a valid list index. The index holds only until the next insertion in front of it.
    if (!cut.pos.m_obj) return -1;
    Vec3<T> const& P = *cut.pos.m_obj;
    T const t0 = seg->StartT();
    T const t1 = seg->EndT();

    // Snapped to the start: the segment's own start point at exactly StartT.
    Vec3<T> Ps;
    // The start is tested before the end, so a point within thresh of both goes to the start. The
    // comparison is strict, so a thresh of 0 turns off snapping and merging and leaves a plain
    // sorted insertion.
    seg->CalcPnt(Ps, t0);
    if (WithinPerAxis(P, Ps, thresh)) {
        if (cuts.Length() > 0 && cuts[0]->t == t0) return 0;
        cuts.m_items = InsertItemToCont(cuts.m_items, cuts.m_count, cuts.m_capacity,
                                        new SegCutLeg<T>(Ps, t0), 0, 16);
        return 0;
    }
    // Snapped to the end.
    Vec3<T> Pe;
    seg->CalcPnt(Pe, t1);
    if (WithinPerAxis(P, Pe, thresh)) {
        int const last = cuts.Length() - 1;
        if (last >= 0 && cuts[last]->t == t1) return last;
        cuts.m_items = MoveItemToCont(cuts.m_items, cuts.m_count, cuts.m_capacity,
                                      new SegCutLeg<T>(Pe, t1), 16);
        return cuts.Length() - 1;
    }
    // Merged into an existing cut at the same place and nearly the same parameter.
    for (int k = 0; k < cuts.Length(); ++k) {
        SegCutLeg<T> const& c = *cuts[k];
        if (!c.pos.m_obj) continue;
        // Position alone is not enough, since a curve may pass the same place twice: a
        // self-crossing at parameters 0.2 and 0.8 must keep two cuts. Only when the parameters
        // also differ by less than c_paramTol is the existing cut returned, unchanged.
        if (WithinPerAxis(*c.pos.m_obj, P, thresh) &&
            std::abs(static_cast<double>(c.t) - static_cast<double>(cut.t)) < c_paramTol)
            return k;
    }
    // Inserted one past the last cut of a smaller parameter.
    int p = 0;
    // Searching from the back puts a cut before those of equal parameter: with 0.2, 0.5 and 0.5 in
    // the list, another 0.5 goes to index 1. If no cut is smaller, p stays 0.
    for (int k = cuts.Length() - 1; k >= 0; --k) {
        if (cuts[k]->t < cut.t) {
            p = k + 1;
            break;
        }
    }
    cuts.m_items =
        InsertItemToCont(cuts.m_items, cuts.m_count, cuts.m_capacity, new SegCutLeg<T>(cut), p, 16);
    return p;
}

// Takes the position from the segment itself, so the cut lies on the curve; it can still snap to
// an end or merge like any other.
template <class T>
int CutSegLeg<T>::AddCutThresh(T t, T thresh) {
    Vec3<T> P;
    seg->CalcPnt(P, t);
    SegCutLeg<T> const rec(P, t);
    return AddFootCutThresh(rec, thresh);
}

// Appends a copy with no snapping, merging or sorting. The caller has to add in ascending
// parameter order, because AddFootCutThresh looks for the end cuts only in the first and last
// slots.
template <class T>
void CutSegLeg<T>::AddCutRaw(SegCutLeg<T> const& cut, int step) {
    cuts.m_items =
        MoveItemToCont(cuts.m_items, cuts.m_count, cuts.m_capacity, new SegCutLeg<T>(cut), step);
}

// Keeps the cuts whose index block has a count above 2 and deletes the others, including those
// with no block. Survivors move forward in their old order and empty slots vanish. List positions
// obtained earlier are no longer valid.
template <class T>
void CutSegLeg<T>::RemoveNotSharedCuts() {
    int kept = 0;
    for (int k = 0; k < cuts.Length(); ++k) {
        SegCutLeg<T>* c = cuts[k];
        SBlockBase const* block = c ? c->index.Block() : nullptr;
        if (block && block->m_cnt > 2) {
            cuts[kept++] = c;
        } else {
            delete c;
        }
    }
    cuts.m_count = kept;
}

// Reversing the order and mirroring each parameter belong together: either one alone would leave
// the list descending. On a segment from 2 to 5 the sum is 7, so a cut at 3 moves to 4. The ranges
// are read from the segment as it stands at the call.
template <class T>
void CutSegLeg<T>::Reverse() {
    isoRanges.Reset();
    seg->CalcIsoRangesT(isoRanges, false);
    cuts.Reverse();
    T const sum = seg->StartT() + seg->EndT();
    for (int k = 0; k < cuts.Length(); ++k)
        if (cuts[k]) cuts[k]->t = sum - cuts[k]->t;
}

template <class T>
void CutSegLeg<T>::CalcUk(DynamicArray<T>& out) const {
    out.Reset();
    out.ReAlloc(cuts.Length());
    for (int k = 0; k < cuts.Length(); ++k) out[k] = cuts[k]->t;
}

// ---- Bubble narrowing --------------------------------------------------------------------------

template <class T>
void CutSegLeg<T>::InitializeBubles(int i, e_PAxis axis) {
    // Throws away the result of any earlier narrowing and starts again with one bubble over the
    // whole range. Its radius becomes minRadius[i], which the narrowing loop compares with the
    // tolerance.
    if (i < 0 || i >= bubbles.Length()) return;
    Container<T01Bubble<T>>& list = *bubbles[i];
    list.Reset();
    Range<T> const r = isoRanges[i];
    Vec3<T> P0;
    Vec3<T> P1;
    seg->CalcPnt(P0, r.min);
    seg->CalcPnt(P1, r.max);
    list.m_items = MoveItemToCont(list.m_items, list.m_count, list.m_capacity,
                                  new T01Bubble<T>(r.min, r.max, P0, P1, axis), 4);
    minRadius[i] = list[list.Length() - 1]->radius;
}

// The second pass tests against the list already shortened by the first. If the first pass empties
// mine, the second therefore empties theirs too, and the narrowing loop ends.
template <class T>
void CutSegLeg<T>::ReduceBubbles(CutSegLeg& other, int i, int j, e_PAxis axis) {
    if (i < 0 || i >= bubbles.Length() || j < 0 || j >= other.bubbles.Length()) return;
    Container<T01Bubble<T>>& mine = *bubbles[i];
    Container<T01Bubble<T>>& theirs = *other.bubbles[j];
    FilterBubbles(mine, theirs, axis);
    FilterBubbles(theirs, mine, axis);
}

template <class T>
void CutSegLeg<T>::DivideBubbles(int i) {
    if (i < 0 || i >= bubbles.Length()) return;
    Container<T01Bubble<T>>& list = *bubbles[i];
    // The length is fixed before the loop because the upper halves are appended to the same list;
    // reading it anew would split them again without end. A range from 0 to 1 is split at 0.5. The
    // reference b stays valid while the list grows, as the list holds pointers.
    int const n = list.Length();
    for (int k = 0; k < n; ++k) {
        T01Bubble<T>& b = *list[k];
        T const m = (b.t0 + b.t1) / T(2);
        Vec3<T> P;
        seg->CalcPnt(P, m);
        T01Bubble<T>* upper = b.Divide(P, m, minRadius[i]);
        list.m_items = MoveItemToCont(list.m_items, list.m_count, list.m_capacity, upper, 2 * n);
    }
}

// Joins runs of neighbouring bubbles so that one crossing covered by several of them gives one
// candidate. Pieces 0.25 to 0.5 and 0.5 to 0.75 become a single bubble from 0.25 to 0.75, rebuilt
// from its outer end points. Absorbed bubbles are deleted, and the remaining ones are packed to
// the front before the count is cut.
template <class T>
void CutSegLeg<T>::SortBubbles(int i, e_PAxis axis) {
    if (i < 0 || i >= bubbles.Length()) return;
    Container<T01Bubble<T>>& list = *bubbles[i];
    int const n = list.Length();
    if (n < 2) return;
    SortCont<T01Bubble<T>>(list.m_items, 0, n - 1);
    T01Bubble<T>* c = list[0];
    int kept = 1;
    for (int k = 1; k < n; ++k) {
        T01Bubble<T>* b = list[k];
        if (static_cast<double>(b->t0) <= static_cast<double>(c->t1) + c_paramTol) {
            c->t1 = b->t1;
            c->P1 = b->P1;
            c->Set2Pnt(c->P0, c->P1, axis);
            delete b;
        } else {
            c = b;
            list[kept++] = b;
        }
    }
    list.m_count = kept;
}

// ---- Intersections -----------------------------------------------------------------------------

template <class T>
void CutSegLeg<T>::AddCutPair(Container<Index>& tokens, CutSegLeg& other, T u, Vec3<T> const& A,
                              T v, Vec3<T> const& B, T tol) {
    // V is taken before the second insertion, which can shift it when both cuts go to the same
    // list. If the first cut is at 2 and the second is newly inserted at 1, the first now stands
    // at 3. A merged second cut shifts nothing, hence the comparison of lengths. References to the
    // cuts are taken only after both insertions.
    SegCutLeg<T> rec;
    rec.Set(A, u);
    int V = AddFootCutThresh(rec, tol);
    int const before = other.cuts.Length();
    rec.Set(B, v);
    int const W = other.AddFootCutThresh(rec, tol);
    if (V < 0 || W < 0) return;
    // On one list a new cut in front of the first one moves it one place on.
    if (&other == this && other.cuts.Length() > before && W <= V) ++V;
    SegCutLeg<T>& cV = *cuts[V];
    SegCutLeg<T>& cW = *other.cuts[W];
    if (!SSlave<Index>::UnifyLegacy(cV.index, cW.index)) return;
    // When the joined index already has an object, the pair keeps it, so a crossing found again on
    // existing cuts creates no second token.
    if (cV.index.GetObj() != nullptr) return;
    Index* token = NewToken(tokens);
    cW.index = *token;
    cV.index = *token;
}

// Two control points on both sides mean two straight chords. That case returns 1 for success even
// if parallel chords left more than one cut, so the result is not a count of cuts there.
template <class T>
int CutSegLeg<T>::IntersectSeg(Container<Index>& tokens, CutSegLeg& other, bool sameCurve,
                               e_PAxis axis, T tol) {
    if (seg->Count() == 2 && other.seg->Count() == 2)
        return IntersectLineSeg(tokens, other, sameCurve, axis, tol) ? 1 : 0;
    return IntersectCurSeg(tokens, other, sameCurve, axis, tol);
}

template <class T>
bool CutSegLeg<T>::IntersectLineSeg(Container<Index>& tokens, CutSegLeg& other, bool sameCurve,
                                    e_PAxis axis, T tol) {
    if (&other == this) return false;
    BaseSegment<T> const& sa = *seg;
    BaseSegment<T> const& sb = *other.seg;
    Vec3<T> A0, A1, B0, B1;
    sa.CalcPnt(A0, sa.StartT());
    sa.CalcPnt(A1, sa.EndT());
    sb.CalcPnt(B0, sb.StartT());
    sb.CalcPnt(B1, sb.EndT());

    // Consecutive segments of one curve that share their joint.
    if (sameCurve && (A0 == B1 || A1 == B0)) return false;

    double const angle = static_cast<double>((A0 - A1).Angle(B0 - B1));
    if (angle < c_angleMin || angle > c_angleMax) {
        // Parallel chords: every end that lies on the other chord away from its ends is a cut
        // of its own.
        bool any = false;
        auto endOnChord = [&](Vec3<T> const& P, Vec3<T> const& Q0, Vec3<T> const& Q1,
                              CutSegLeg& L) {
            // The negated test also rejects a distance that is not a number. Ends close to an end
            // of the other chord are left out next, so chords that merely continue each other get
            // no cut.
            if (!(P.DistEdg(Q0, Q1) < tol)) return;
            if (WithinPerAxis(P, Q0, tol) || WithinPerAxis(P, Q1, tol)) return;
            Index* token = NewToken(tokens);
            Vec3<T> F;
            T const s = P.ProjEdge(F, Q0, Q1);
            T const s0 = L.seg->StartT();
            T const s1 = L.seg->EndT();
            // The projection gives a fraction of the chord, mapped here to the segment's own
            // parameters: 0.25 on a segment from 2 to 4 gives 2.5.
            SegCutLeg<T> const rec(F, s0 + (s1 - s0) * s);
            int const k = L.AddFootCutThresh(rec, tol);
            if (k < 0) return;
            L.cuts[k]->index = *token;
            any = true;
        };
        endOnChord(A0, B0, B1, other);
        endOnChord(A1, B0, B1, other);
        endOnChord(B0, A0, A1, *this);
        endOnChord(B1, A0, A1, *this);
        return any;
    }

    T u = T(0);
    T v = T(0);
    if (!IntersectLinesFnc<T, Vec3<T>, BRay<T>>(u, v, A0, A1, B0, B1, tol, axis)) return false;
    u = sa.StartT() + (sa.EndT() - sa.StartT()) * u;
    v = sb.StartT() + (sb.EndT() - sb.StartT()) * v;

    // Chords that meet at a stored point both segments share.
    auto joint = [](BaseSegment<T> const& s, T t) {
        if (t == s.StartT()) return s.Pnt(0);
        if (t == s.EndT()) return s.Pnt(s.Count() - 1);
        return -1;
    };
    // The mapped parameters are compared exactly with the segment ends; -1 stands for a crossing
    // inside. Two segments meeting at the same stored point are already joined there and need no
    // cut.
    int const jA = joint(sa, u);
    int const jB = joint(sb, v);
    if (jA != -1 && jA == jB) return false;

    Vec3<T> PA;
    Vec3<T> PB;
    sa.CalcPnt(PA, u);
    sb.CalcPnt(PB, v);
    if (PA.Dist(PB) < tol) PB = PA;
    AddCutPair(tokens, other, u, PA, v, PB, tol);
    return true;
}

template <class T>
int CutSegLeg<T>::IntersectCurSeg(Container<Index>& tokens, CutSegLeg& other, bool sameCurve,
                                  e_PAxis axis, T tol) {
    int const n = isoRanges.Length();
    int const m = other.isoRanges.Length();
    int count = 0;
    if (seg == other.seg && sameCurve) {
        // j starts at i + 2 because a range would meet itself everywhere and its neighbour at
        // their common end. Four ranges give the pairs 0-2, 0-3 and 1-3.
        for (int i = 0; i < n; ++i)
            for (int j = i + 2; j < m; ++j)
                count += IntersectCurSegRange(tokens, other, true, i, j, axis, tol);
        return count;
    }
    // Segments with the same control points, in either direction, coincide along their whole
    // length, so there are no single crossings to find.
    if (BaseSegment<T>::IsEqualCpFwd(*seg, *other.seg, tol) ||
        BaseSegment<T>::IsEqualCpRev(*seg, *other.seg, tol))
        return 0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < m; ++j)
            count += IntersectCurSegRange(tokens, other, sameCurve, i, j, axis, tol);
    return count;
}

// Returns the number of crossings recorded for one pair of ranges. It overwrites the bubbles and
// radii of range i here and range j in other, so on a single list i and j must differ.
template <class T>
int CutSegLeg<T>::IntersectCurSegRange(Container<Index>& tokens, CutSegLeg& other, bool sameCurve,
                                       int i, int j, e_PAxis axis, T tol) {
    if (i < 0 || i >= bubbles.Length() || j < 0 || j >= other.bubbles.Length()) return 0;
    BaseSegment<T> const& sa = *seg;
    BaseSegment<T> const& sb = *other.seg;

    // Joint exits: a closed segment, and the joint where the other segment ends and this one
    // starts (or the reverse), which both name as one stored point.
    if (sameCurve) {
        if (sa.m_closed) return 0;
        if (&other != this && sa.Count() > 0 && sb.Count() > 0) {
            int const lastI = isoRanges.Length() - 1;
            int const lastJ = other.isoRanges.Length() - 1;
            int const aFirst = sa.Pnt(0);
            int const aLast = sa.Pnt(sa.Count() - 1);
            int const bFirst = sb.Pnt(0);
            int const bLast = sb.Pnt(sb.Count() - 1);
            if (i == 0 && j == lastJ && aFirst != -1 && aFirst == bLast) return 0;
            if (j == 0 && i == lastI && aLast != -1 && aLast == bFirst) return 0;
        }
    }

    // Narrowing.
    InitializeBubles(i, axis);
    other.InitializeBubles(j, axis);
    ReduceBubbles(other, i, j, axis);
    Container<T01Bubble<T>>& mine = *bubbles[i];
    Container<T01Bubble<T>>& theirs = *other.bubbles[j];
    // Each round halves the coarser side alone if its radius is more than twice the other, else
    // both: radii 5 and 2 split only the first, 3 and 2 split both. Filtering after every round
    // keeps the lists short. Stretches that run close together can still double them, so the
    // length limit ends the loop, and the wider candidates left over go on to the refining.
    while (mine.Length() > 0 && theirs.Length() > 0) {
        T const g = minRadius[i];
        T const h = other.minRadius[j];
        if (g < tol || h < tol) break;
        if (g > T(2) * h) {
            DivideBubbles(i);
        } else if (h > T(2) * g) {
            other.DivideBubbles(j);
        } else {
            DivideBubbles(i);
            other.DivideBubbles(j);
        }
        ReduceBubbles(other, i, j, axis);
        if (mine.Length() > c_maxBubbles || theirs.Length() > c_maxBubbles) break;
    }
    SortBubbles(i, axis);
    other.SortBubbles(j, axis);
    if (mine.Length() == 0) return 0;

    // Refining: each candidate of this range against those of the other until it meets one.
    T const maxD = std::numeric_limits<T>::max();
    int count = 0;
    for (int ka = 0; ka < mine.Length(); ++ka) {
        for (int kb = 0; kb < theirs.Length(); ++kb) {
            T01Bubble<T> const& a = *mine[ka];
            T01Bubble<T> const& b = *theirs[kb];
            T ta0 = a.t0, ta1 = a.t1, tb0 = b.t0, tb1 = b.t1;
            T u = T(0);
            T v = T(0);
            // A candidate touching an end of its segment is pinned to that end by closing its
            // range to one parameter, so the foot-point search can only move along the other
            // curve. At most one of the two ranges is pinned. Away from the ends, candidates whose
            // chords do not meet are dropped.
            if (ta0 == sa.StartT()) {
                ta1 = ta0;
            } else if (ta1 == sa.EndT()) {
                ta0 = ta1;
            } else if (tb0 == sb.StartT()) {
                tb1 = tb0;
            } else if (tb1 == sb.EndT()) {
                tb0 = tb1;
            } else {
                if (!IntersectLinesFnc<T, Vec3<T>, BRay<T>>(u, v, a.P0, a.P1, b.P0, b.P1, tol,
                                                            axis))
                    continue;
                u = ta0 + (ta1 - ta0) * u;
                v = tb0 + (tb1 - tb0) * v;
            }

            Vec3<T> A;
            Vec3<T> B;
            sa.CalcPnt(A, ta0);
            sb.CalcPnt(B, tb0);
            T const midA = (ta0 + ta1) / T(2);
            T const midB = (tb0 + tb1) / T(2);
            T prevU = T(-1);
            T prevV = T(-1);
            // Each round projects B onto this segment to get A, then A onto the other to get B,
            // within the candidate ranges. The search stops as soon as either parameter repeats.
            // If no foot is found the middle of the range is used, which for a pinned range is the
            // end itself.
            for (int it = 0; it < c_maxFootRounds; ++it) {
                // A change of 0, or one that is not a number, ends the search.
                if (!(u - prevU != T(0)) || !(v - prevV != T(0))) break;
                prevU = u;
                SegCutLeg<T> foot;
                if (sa.IteratePnt(foot, B, ta0, ta1, maxD) && foot.pos.m_obj) {
                    u = foot.t;
                    A = *foot.pos.m_obj;
                } else {
                    u = midA;
                    sa.CalcPnt(A, midA);
                }
                prevV = v;
                SegCutLeg<T> footB;
                if (sb.IteratePnt(footB, A, tb0, tb1, maxD) && footB.pos.m_obj) {
                    v = footB.t;
                    B = *footB.pos.m_obj;
                } else {
                    v = midB;
                    sb.CalcPnt(B, midB);
                }
            }

            T const D = ViewDist(A, B, static_cast<int>(axis));
            // The gap is measured in the view plane for an orthographic axis, and up to ten times
            // tol is accepted: 0.1 for a tol of 0.01. Curves crossing in the view may still lie
            // apart in depth, so B takes over A's position only when they are also within tol in
            // space.
            if (D < T(10) * tol) {
                if (A.Dist(B) < tol) B = A;
                AddCutPair(tokens, other, u, A, v, B, tol);
                ++count;
                // One candidate of this range yields at most one crossing; the remaining
                // candidates of the other range are not tried for it.
                break;
            }
        }
    }
    return count;
}

// Finds the first hit of the ray on the segment and tells whether it is crossed from the wanted
// side. The crossings found are added to this segment's cut list and remain there after the call.
// hit is written as soon as a crossing exists, even if the side test then returns false.
template <class T>
bool CutSegLeg<T>::IntersectRay2D(Vec3<T>& hit, BRay<T> const& ray, e_CwAcw side, e_PAxis axis,
                                  T tol) {
    // A view-plane operation: both the asked axis and the segment's bubble must be orthographic.
    int const a = static_cast<int>(seg->m_bubble.axis);
    if (!IsOrthoPAxis(axis) || !IsOrthoPAxis(a)) return false;
    Vec3<T> const& c = seg->m_bubble.centre;
    T const r = seg->m_bubble.radius;
    if (ray.DistXY(c, s_xpaxis[a], s_ypaxis[a]) - r > tol) return false;

    // The ray clipped to the reach of the bubble, as a temporary line.
    Vec3<T> const& O = ray.origin;
    // For a direction of unit length this reaches past the far side of the bubble: with radius 2
    // and the origin 5 from the centre, the line is 7 long.
    T const L = r + c.Dist(O);
    Vec3<T> const E = O + ray.direction * L;
    LineSegment<T> line(O, E);
    Container<Index> tokens;
    // The list keeps a pointer to line, so line has to be declared first and outlive it.
    CutSegLeg<T> lineList(line, axis);
    IntersectSeg(tokens, lineList, false, axis, tol);
    if (lineList.cuts.Length() == 0 || !lineList.cuts[0]->pos.m_obj) return false;
    // The line starts at the ray's origin and its cuts ascend by parameter, so the first one is
    // the hit nearest to the origin.
    hit = *lineList.cuts[0]->pos.m_obj;
    Vec3<T> w = O - hit;
    w.Normalize();

    int const x = s_xpaxis[axis];
    int const y = s_ypaxis[axis];
    for (int k = 0; k < cuts.Length(); ++k) {
        SegCutLeg<T> const& cut = *cuts[k];
        if (!cut.pos.m_obj) continue;
        Vec3<T> const& p = *cut.pos.m_obj;
        if (!(std::abs(p[x] - hit[x]) < tol && std::abs(p[y] - hit[y]) < tol)) continue;
        // A side of -1 accepts any crossing. Otherwise the sign of the cross product of the
        // tangent and the direction back to the origin decides: tangent (1, 0) and direction (0,
        // 1) give 1, which matches c_acw. A ray along the tangent gives 0 and matches neither
        // side.
        if (side.m_value == -1) return true;
        Vec3<T> g;
        seg->CalcTan(g, cut.t);
        T const kz = g[x] * w[y] - g[y] * w[x];
        if (side.m_value == e_CwAcw::c_cw) return kz < T(0);
        if (side.m_value == e_CwAcw::c_acw) return kz > T(0);
    }
    return false;
}

// The member definitions are in this source file, so use with another number type needs its own
// instantiation here.
template class CutSegLeg<double>;
template class CutSegLeg<float>;
