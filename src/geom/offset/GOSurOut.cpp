// Output of the grid offset record: the patches between the divided cut curves, their shared
// corner points, and the welds between neighbouring patches.

#include "geom/knot/PRef.h"
#include "geom/offset/GOSur.h"
#include "geom/surface/GridSurface.h"
#include "geom/surface/SurFoot.h"
#include "geom/surface/SurfN.h"

#include <cmath>
#include <limits>

namespace {

// The range is inverted on purpose: its max lies below and its min above the parameters in use. In
// AllocSurOut the tests X < left.max and X > right.min are then false on a side without a cut, so
// no foot is sought there.
template <class T>
Range<T> Unset() {
    return Range<T>(std::numeric_limits<T>::max(), -std::numeric_limits<T>::max());
}

// Piece k of list i of a divided-curve container; null when there is none.
template <class T>
BaseSegment<T>* PieceOf(Container<Container<BaseSegment<T>>> const& lists, int i, int k) {
    if (i < 0 || i >= lists.Length() || lists[i] == nullptr) return nullptr;
    Container<BaseSegment<T>> const& l = *lists[i];
    if (k < 0 || k >= l.Length()) return nullptr;
    return l[k];
}

// Every list of lists holds n pieces.
template <class T>
bool AllHold(Container<Container<BaseSegment<T>>> const& lists, int n) {
    for (int i = 0; i < lists.Length(); ++i)
        if (lists[i] == nullptr || lists[i]->Length() != n) return false;
    return true;
}

// The crop and inner range of one direction between two cuts (null: no cut there).
template <class T>
void CellRanges(Range<T>& crop, Range<T>& inner, Range<T> const& lo, bool hasLo, Range<T> const& hi,
                bool hasHi, T s, T e) {
    // The crop reaches over the full width of both cuts, the inner range stops at their near
    // sides. For s = 0, e = 10 and cuts [2, 3] and [6, 7], crop is [2, 7] and inner is [3, 6].
    // Neighbouring crops therefore overlap in the cut between them.
    crop = Range<T>(hasLo ? lo.min : s, hasHi ? hi.max : e);
    inner = Range<T>(hasLo && lo.min < lo.max ? lo.max : crop.min,
                     hasHi && hi.min < hi.max ? hi.min : crop.max);
}

template <class T>
void Widen(Range<T>& r, T x) {
    if (x < r.min) r.min = x;
    if (x > r.max) r.max = x;
}

// The point of a curve at t (clamped into its valid range).
template <class T>
Vec3<T> CurvePnt(BaseSegment<T> const& c, T t) {
    Vec3<T> p;
    c.CalcPnt(p, c.CalcValidT(t));
    return p;
}

// A corner that has a point is left alone, so the first curve to deliver one wins and the order of
// the calls matters. If the source reference has a negative index, the corner stays open for a
// later curve.
template <class T>
void TakeOver(PRef<T>* corner, PRef<T> const& from) {
    if (corner == nullptr || corner->m_pnt >= 0) return;
    if (from.m_refresh != 0 && from.m_refresh != 3) return;
    corner->m_refresh = from.m_refresh;
    corner->m_pnt = from.m_pnt;
    corner->m_uv = from.m_uv;
}

// Two references without a point are not the same point, although both may hold -1. The index
// counts as equal only under the same m_refresh.
template <class T>
bool SamePnt(PRef<T> const* a, PRef<T> const* b) {
    return a != nullptr && b != nullptr && a->m_pnt >= 0 && a->m_pnt == b->m_pnt &&
           a->m_refresh == b->m_refresh;
}

// One buffer per thread and number type, reused from patch to patch. It keeps what the last user
// left in it, so it must be reset before filling.
template <class T>
DynamicArray<ReposSurfN<T>>& ReposBuff() {
    thread_local DynamicArray<ReposSurfN<T>> s_buff;
    return s_buff;
}

// An empty grid has no hole and gives false, so callers have to test for emptiness separately.
template <class T>
bool HasHole(DynamicGrid<int> const& g) {
    for (int u = 0; u < g.CountU(); ++u)
        for (int v = 0; v < g.CountV(); ++v)
            if (g[u][v] < 0) return true;
    return false;
}

} // namespace

// Cuts the source into (nU + 1) by (nV + 1) cells. Each usable cell is cropped, its control points
// are moved onto the part between the cuts, its corners take the points of the bordering curves,
// and the patch goes to outElems with its index in SurOutGrid. If the cells do not form a full
// rectangle, one copy of the whole source is output instead. Divided curves that do not fit the
// cuts end the call with nothing added.
template <class T>
void GOSur<T>::AllocSurOut(NewPntCnt& cnt, Points<T> const& points, Container<Element<T>>& outElems,
                           int grow) {
    GridSurface<T> const* g = Grid();
    if (g == nullptr) return;
    int const first = outElems.Length();
    if (grow < 1) grow = 1;
    int const nU = CutSpanU.Length();
    int const nV = CutSpanV.Length();
    if (nU > 0 || nV > 0) {
        int const E = nU + 1;
        int const H = nV + 1;
        // A cut in V is a curve along U and is divided into one piece per column, and the other
        // way round. With nU = 2 and nV = 1, DivCutSegU needs 1 list of 3 pieces and DivCutSegV 2
        // lists of 2.
        if (DivCutSegU.Length() != nV || DivCutSegV.Length() != nU || !AllHold(DivCutSegU, E) ||
            !AllHold(DivCutSegV, H))
            return;
        int const p = g->DegU();
        int const q = g->DegV();
        int const ku = g->m_knot_u.Length();
        int const kv = g->m_knot_v.Length();
        // The domain runs from knot p to knot ku - 1 - p, and both must exist in this order.
        // Degree 3 with 8 knots gives knots 3 and 4; with 7 knots both would be knot 3, and the
        // call ends.
        if (p < 0 || q < 0 || ku - 1 - p <= p || kv - 1 - q <= q) return;
        T const Us = g->m_knot_u[p], Ue = g->m_knot_u[ku - 1 - p];
        T const Vs = g->m_knot_v[q], Ve = g->m_knot_v[kv - 1 - q];
        AllocGridFnc(SurOutGrid.m_rows, SurOutGrid.m_count_u, SurOutGrid.m_count_v,
                     SurOutGrid.m_capacity_u, SurOutGrid.m_capacity_v, E, H);
        SurOutGrid.Set(-1);
        // The foot tolerance: a twentieth of the source's box diagonal.
        Vec3<T> lo = g->GridPC(0, 0).CalcCp(), hi = lo;
        for (int u = 0; u < g->CountU(); ++u)
            for (int v = 0; v < g->CountV(); ++v) {
                Vec3<T> const c = g->GridPC(u, v).CalcCp();
                lo = Vec3<T>(std::min(lo.x, c.x), std::min(lo.y, c.y), std::min(lo.z, c.z));
                hi = Vec3<T>(std::max(hi.x, c.x), std::max(hi.y, c.y), std::max(hi.z, c.z));
            }
        T const ftol = T(0.05) * (hi - lo).Length();
        int const lastU = static_cast<int>(IsoSegU.Length()) - 1;
        int const lastV = static_cast<int>(IsoSegV.Length()) - 1;

        for (int O = 0; O < H; ++O) {
            bool const hasLo = nV > 0 && O > 0;
            bool const hasHi = nV > 0 && O < H - 1;
            Range<T> const lower = hasLo ? CutSpanV[O - 1] : Unset<T>();
            Range<T> const upper = hasHi ? CutSpanV[O] : Unset<T>();
            Range<T> cropV(Vs, Ve), innerV(Vs, Ve);
            if (nV > 0) {
                CellRanges(cropV, innerV, lower, hasLo, upper, hasHi, Vs, Ve);
                if (!(cropV.min < cropV.max)) continue;
            }
            for (int R = 0; R < E; ++R) {
                bool const hasLeft = nU > 0 && R > 0;
                bool const hasRight = nU > 0 && R < E - 1;
                Range<T> const left = hasLeft ? CutSpanU[R - 1] : Unset<T>();
                Range<T> const right = hasRight ? CutSpanU[R] : Unset<T>();
                Range<T> cropU(Us, Ue), innerU(Us, Ue);
                if (nU > 0) {
                    CellRanges(cropU, innerU, left, hasLeft, right, hasRight, Us, Ue);
                    if (!(cropU.min < cropU.max)) continue;
                }
                // A cell that still spans the whole domain is no cut-out part and stays -1. With
                // one zero-width cut at Vs and none in U, the first cell has no height and the
                // second lands here, so the source is copied whole further down.
                if (innerU == Range<T>(Us, Ue) && innerV == Range<T>(Vs, Ve)) continue;
                GridSurface<T>* crop =
                    g->CloneCrop(nU > 0 ? &cropU : nullptr, nV > 0 ? &cropV : nullptr);
                if (crop == nullptr) continue;
                crop->DirtyPnt();
                crop->m_iso_u.Reset();
                crop->m_iso_v.Reset();
                crop->AllocIso(1);
                crop->m_host_pol = g->m_host_pol;

                // In a closed direction the last rows, as many as the degree, are left out of the
                // walks. With 10 rows and degree 3, 7 are visited. RefreshOverlapP is called once
                // the others have moved.
                int const cu = crop->CountU() - (crop->m_closed_u ? crop->DegU() : 0);
                int const cv = crop->CountV() - (crop->m_closed_v ? crop->DegV() : 0);
                // A holds a u range for every row v, B a v range for every column u. A direction
                // without cuts leaves its array empty, which the length tests below rely on.
                DynamicArray<Range<T>> A, B;
                if (nU > 0)
                    for (int v = 0; v < cv; ++v) A.Add(innerU, cv);
                if (nV > 0)
                    for (int u = 0; u < cu; ++u) B.Add(innerV, cu);

                // A side on the rim of the grid takes a piece of the first or last iso line, any
                // other side a piece of the cut curve. A missing piece is null and then gives
                // neither feet nor corner points.
                BaseSegment<T> const* bottom =
                    O == 0 ? PieceOf(DivIsoSegU, 0, R) : PieceOf(DivCutSegU, O - 1, R);
                BaseSegment<T> const* top =
                    O == H - 1 ? PieceOf(DivIsoSegU, lastU, R) : PieceOf(DivCutSegU, O, R);
                BaseSegment<T> const* leftC =
                    R == 0 ? PieceOf(DivIsoSegV, 0, O) : PieceOf(DivCutSegV, R - 1, O);
                BaseSegment<T> const* rightC =
                    R == E - 1 ? PieceOf(DivIsoSegV, lastV, O) : PieceOf(DivCutSegV, R, O);

                int const iu = std::min(cu, crop->m_iso_u.Length());
                int const iv = std::min(cv, crop->m_iso_v.Length());
                Range<T> const footRange(T(0), ftol);
                // First walk: the feet of the cut curves on the crop widen the row ranges.
                for (int u = 0; u < iu; ++u)
                    for (int v = 0; v < iv; ++v) {
                        T const X = crop->m_iso_u[u];
                        T const Y = crop->m_iso_v[v];
                        // Feet are sought from the outermost columns alone, and only while X lies
                        // within the cut's reach. With the cut [2, 3], X = 2 passes; a foot at u =
                        // 2.7 widens the row from [3, 6] to [2.7, 6]. A foot inside the range
                        // changes nothing.
                        if (nU > 0 && !crop->m_closed_v && (u == 0 || u == iu - 1) &&
                            v < A.Length()) {
                            SurFoot<T, Vec3<T>> foot;
                            if (X < left.max && leftC != nullptr &&
                                crop->IteratePnt(foot, CurvePnt(*leftC, Y), footRange))
                                Widen(A[v], foot.m_u);
                            if (X > right.min && rightC != nullptr &&
                                crop->IteratePnt(foot, CurvePnt(*rightC, Y), footRange))
                                Widen(A[v], foot.m_u);
                        }
                        if (nV > 0 && !crop->m_closed_u && (v == 0 || v == iv - 1) &&
                            u < B.Length()) {
                            SurFoot<T, Vec3<T>> foot;
                            if (Y < lower.max && bottom != nullptr &&
                                crop->IteratePnt(foot, CurvePnt(*bottom, X), footRange))
                                Widen(B[u], foot.m_v);
                            if (Y > upper.min && top != nullptr &&
                                crop->IteratePnt(foot, CurvePnt(*top, X), footRange))
                                Widen(B[u], foot.m_v);
                        }
                    }
                auto anyOpen = [](DynamicArray<Range<T>> const& r) {
                    for (int k = 0; k < r.Length(); ++k)
                        if (r[k].min < r[k].max) return true;
                    return false;
                };
                // One row with some width is enough to keep the cell. If all of them are empty or
                // inverted, the crop is freed and the cell stays a hole.
                if ((A.Length() > 0 && !anyOpen(A)) || (B.Length() > 0 && !anyOpen(B))) {
                    delete crop;
                    continue;
                }

                // Second walk: released control points move onto the source surface.
                DynamicArray<ReposSurfN<T>>& buff = ReposBuff<T>();
                buff.Reset();
                buff.ReAllocMem(cu * cv);
                for (int u = 0; u < iu; ++u)
                    for (int v = 0; v < iv; ++v) {
                        T const X = crop->m_iso_u[u];
                        T const Y = crop->m_iso_v[v];
                        PRef<T>& ref = crop->GridPM(u, v);
                        bool release = false;
                        // A point is released unless it lies on a rim of the source that this cell
                        // still has. With cuts in U alone, the first column keeps its points at X
                        // = Us and releases those further in. With cuts in both directions, either
                        // test is enough to release it.
                        if (nU > 0 && (hasLeft || X > Us) && (hasRight || X < Ue)) release = true;
                        if (nV > 0 && (hasLo || Y > Vs) && (hasHi || Y < Ve)) release = true;
                        if (release) {
                            ref.m_refresh = -1;
                            ref.m_pnt = -1;
                            ref.m_uv = Interval{-1, 0};
                        }
                        if (ref.m_pnt >= 0) continue;
                        // Maps the crop range linearly onto the widened range of the row. With
                        // crop [2, 7] and row [3, 6], X = 2 goes to 3, X = 3 to 3.6 and X = 7 to
                        // 6.
                        T Xp = X, Yp = Y;
                        if (nU > 0 && v < A.Length() && cropU.max > cropU.min)
                            Xp = A[v].min +
                                 (X - cropU.min) / (cropU.max - cropU.min) * (A[v].max - A[v].min);
                        if (nV > 0 && u < B.Length() && cropV.max > cropV.min)
                            Yp = B[u].min +
                                 (Y - cropV.min) / (cropV.max - cropV.min) * (B[u].max - B[u].min);
                        Vec3<T> target;
                        g->CalcPnt(target, Xp, Yp);
                        ReposSurfN<T> rec;
                        rec.Alloc(target, *crop, GP{u, v});
                        buff.Add(rec, cu * cv);
                    }
                crop->ReposIsoPnt(buff, Tol());
                buff.Reset();
                crop->RefreshOverlapP();
                // The knots may change only now: both walks compare the crop's parameters with the
                // cuts and evaluate the source at them. The iso parameters belong to the old knots
                // and are dropped next.
                crop->NormalizeKnot();
                crop->m_iso_u.Reset();
                crop->m_iso_v.Reset();
                crop->RefreshBox();

                // Corners take the stored points of the curve ends.
                PRef<T>* c0 = crop->CornPM(static_cast<e_AcwCorn4>(0));
                PRef<T>* c1 = crop->CornPM(static_cast<e_AcwCorn4>(1));
                PRef<T>* c2 = crop->CornPM(static_cast<e_AcwCorn4>(2));
                PRef<T>* c3 = crop->CornPM(static_cast<e_AcwCorn4>(3));
                auto ends = [](BaseSegment<T> const* s, PRef<T>* a, PRef<T>* b, bool closedAcross) {
                    if (s == nullptr || s->m_closed || closedAcross || s->Count() < 1) return;
                    TakeOver(a, s->PC(0));
                    TakeOver(b, s->PC(s->Count() - 1));
                };
                // Bottom and top come first, so their end points win over those of the left and
                // right curves.
                ends(bottom, c0, c1, crop->m_closed_v);
                ends(top, c3, c2, crop->m_closed_v);
                ends(leftC, c0, c3, crop->m_closed_u);
                ends(rightC, c1, c2, crop->m_closed_u);
                // Equal points at both ends mean that the side has shrunk to one point, so the
                // whole side is merged into it.
                if (SamePnt(c0, c1)) crop->MergeEdgP(static_cast<e_AcwEdg4>(0), *c0);
                if (SamePnt(c3, c2)) crop->MergeEdgP(static_cast<e_AcwEdg4>(2), *c3);
                if (SamePnt(c0, c3)) crop->MergeEdgP(static_cast<e_AcwEdg4>(3), *c0);
                if (SamePnt(c1, c2)) crop->MergeEdgP(static_cast<e_AcwEdg4>(1), *c1);

                Element<T>* patch = crop->Clone(points);
                delete crop;
                if (patch == nullptr) continue;
                patch->m_elem_i = g->m_elem_i;
                patch->AllocIso(1);
                int const at = outElems.Length();
                outElems.m_items = MoveItemToCont(outElems.m_items, outElems.m_count,
                                                  outElems.m_capacity, patch, grow);
                // Columns come first in the grid. The index was read before the append, so it
                // names the new patch.
                SurOutGrid[R][O] = at;
            }
        }
    }

    // SurOutGrid keeps the holes in their places for the edge services. The packed copy loses its
    // empty columns and rows, so that true neighbours lie side by side for welding.
    SurOutGridPacked = SurOutGrid;
    if (SurOutGrid.CountU() == 0 || SurOutGrid.CountV() == 0) SurOutGridPacked.Reset();
    if (HasHole<T>(SurOutGridPacked)) {
        // Runs from the last column down, so a deletion does not shift columns still to be tested.
        // A 3 by 2 grid with an empty middle column becomes 2 by 2.
        for (int u = SurOutGridPacked.CountU() - 1; u >= 0 && SurOutGridPacked.CountV() > 0; --u) {
            bool empty = true;
            for (int v = 0; v < SurOutGridPacked.CountV(); ++v)
                if (SurOutGridPacked[u][v] >= 0) empty = false;
            if (empty) GridDeleteU(SurOutGridPacked, u);
        }
        for (int v = SurOutGridPacked.CountV() - 1; v >= 0 && SurOutGridPacked.CountU() > 0; --v) {
            bool empty = true;
            for (int u = 0; u < SurOutGridPacked.CountU(); ++u)
                if (SurOutGridPacked[u][v] >= 0) empty = false;
            if (empty) GridDeleteV(SurOutGridPacked, v);
        }
        // A hole that is left now has patches in its column and row. The cells form no rectangle,
        // and the reset leads to the whole copy below.
        if (HasHole<T>(SurOutGridPacked)) SurOutGridPacked.Reset();
    }

    if (SurOutGridPacked.CountU() == 0 || SurOutGridPacked.CountV() == 0) {
        // The whole source replaces the patches: patches kept beside it would lie twice over
        // the same surface, so the patches of this record are taken out again and its grid
        // names none.
        for (int i = outElems.Length() - 1; i >= first; --i) {
            delete outElems[i];
            outElems.m_items[i] = nullptr;
            --outElems.m_count;
        }
        SurOutGrid.Reset();
        SurOutGridPacked.Reset();
        // The copy is not entered in the grid, so the edge services find no cells for this record.
        Element<T>* copy = g->CloneDirtyPnt(points);
        if (copy != nullptr)
            outElems.m_items =
                MoveItemToCont(outElems.m_items, outElems.m_count, outElems.m_capacity, copy, grow);
        return;
    }

    // Inner corners: the four patch corners at every inner grid vertex share one point.
    int const cols = SurOutGridPacked.CountU();
    int const rows = SurOutGridPacked.CountV();
    if (cols < 2 || rows < 2) return;
    for (int x = 0; x + 1 < cols; ++x)
        for (int y = 0; y + 1 < rows; ++y) {
            struct At {
                int x, y, c;
            };
            // The vertex is the top right corner of the lower left cell, the top left of the lower
            // right one, the bottom right of the upper left one and the bottom left of the upper
            // right one.
            At const at[4] = {{x, y, 2}, {x + 1, y, 3}, {x, y + 1, 1}, {x + 1, y + 1, 0}};
            int idx = -1;
            for (At const& a : at) {
                GridSurface<T>* s = PatchM(outElems, SurOutGridPacked[a.x][a.y]);
                PRef<T>* r = s != nullptr ? s->CornPM(static_cast<e_AcwCorn4>(a.c)) : nullptr;
                if (r == nullptr || r->m_pnt >= 0) continue;
                // An index is drawn at the first open corner, so a vertex whose corners all have
                // points uses none.
                if (idx < 0) idx = cnt.Next();
                r->m_refresh = 3;
                r->m_pnt = idx;
            }
        }
}

// Needs the packed grid that AllocSurOut leaves, and welds neighbours in U first, then in V. A
// failed pair does not stop the walk: the others are still welded, and the result is false at the
// end. Pairs with a missing patch are skipped and do not count as failures.
template <class T>
bool GOSur<T>::WeldSurOutInnerEdg(NewPntCnt& cnt, Container<Element<T>>& outElems) {
    int const cols = SurOutGridPacked.CountU();
    int const rows = SurOutGridPacked.CountV();
    auto at = [&](int x, int y) -> Element<T>* {
        int const i = SurOutGridPacked[x][y];
        return i >= 0 && i < outElems.Length() ? outElems[i] : nullptr;
    };
    auto ref = [&](int x, int y, int edge, int orient) {
        SurfEtp s;
        s.m_elem = SurOutGridPacked[x][y];
        s.m_ih = 0;
        s.m_edg = edge;
        s.m_orient = orient;
        return s;
    };
    // False when a pair of neighbours could not be welded (their common sides differ in
    // their point counts).
    bool all = true;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x + 1 < cols; ++x) {
            Element<T>* a = at(x, y);
            Element<T>* b = at(x + 1, y);
            if (a == nullptr || b == nullptr) continue;
            // Side 1 of the left patch meets side 3 of the right one. They run against each other
            // round their patches, hence the orientations 1 and 0.
            if (Element<T>::WeldEdg(cnt, *a, *b, ref(x, y, 1, 1), ref(x + 1, y, 3, 0)) == 0)
                all = false;
        }
    for (int x = 0; x < cols; ++x)
        for (int y = 0; y + 1 < rows; ++y) {
            Element<T>* a = at(x, y);
            Element<T>* b = at(x, y + 1);
            if (a == nullptr || b == nullptr) continue;
            if (Element<T>::WeldEdg(cnt, *a, *b, ref(x, y, 2, 1), ref(x, y + 1, 0, 0)) == 0)
                all = false;
        }
    return all;
}

// Null covers a hole (-1), an index past the end, a slot cleared by RemoveSideSurf and an element
// that is no GridSurface, so callers need this one test.
template <class T>
GridSurface<T>* GOSur<T>::PatchM(Container<Element<T>>& outElems, int i) {
    if (i < 0 || i >= outElems.Length() || outElems[i] == nullptr) return nullptr;
    return dynamic_cast<GridSurface<T>*>(outElems[i]);
}

template <class T>
GridSurface<T> const* GOSur<T>::PatchC(Container<Element<T>> const& outElems, int i) {
    if (i < 0 || i >= outElems.Length() || outElems[i] == nullptr) return nullptr;
    return dynamic_cast<GridSurface<T> const*>(outElems[i]);
}

// The class is instanced in GOSur.cpp; the members defined here are instanced here.
#define GOSUR_OUT_INSTANCE(T)                                                                      \
    template void GOSur<T>::AllocSurOut(NewPntCnt&, Points<T> const&, Container<Element<T>>&,      \
                                        int);                                                      \
    template bool GOSur<T>::WeldSurOutInnerEdg(NewPntCnt&, Container<Element<T>>&);                \
    template GridSurface<T>* GOSur<T>::PatchM(Container<Element<T>>&, int);                        \
    template GridSurface<T> const* GOSur<T>::PatchC(Container<Element<T>> const&, int);
// GOSurEdge.cpp calls PatchM and PatchC, so their instances here are needed for linking.
GOSUR_OUT_INSTANCE(double)
GOSUR_OUT_INSTANCE(float)
#undef GOSUR_OUT_INSTANCE
