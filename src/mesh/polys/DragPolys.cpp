/*
 * Drags picked polygons and surfaces on copies and then puts the copies in the place of their
 * sources. The DragPolys constructor does the whole drag: it copies the picked elements into its
 * own point store through one shared Remap and applies the picks in order. Stored points are the
 * shared state: polygons move them directly, while surfaces move their control points, hand the
 * positions to the store and then reload from it. The copies record what was moved and by which
 * pick, and Draw sets those records against the source geometry. WriteRemove finally writes the
 * copies to the host and removes the source elements. The copies keep plain pointers to their
 * sources, so the source set has to outlive them.
 */
#include "mesh/polys/DragPolys.h"

#include "base/CSys.h"
#include "base/StaticArray.h"
#include "base/WrapIndex.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/elem/BaseViewport.h"
#include "geom/elem/Points.h"
#include "geom/elem/Remap.h"
#include "geom/knot/BKnot.h"
#include "geom/segment/BaseSegment.h"
#include "geom/segment/DragEdg.h"
#include "geom/segment/NurbsSegment.h"
#include "geom/surface/NurbsSurface.h"
#include "mesh/polys/Elements.h"

#include <cmath>

namespace {

using V3 = Vec3<double>;
using Seg = BaseSegment<double>;

// Size of the reference crosses, in pixels.
constexpr unsigned c_cross_px = 4;
// Colours of the reference marks: the untouched source geometry, and picks with moved points.
constexpr e_Col c_col_src = e_ColHelper;
constexpr e_Col c_col_pick = e_ColTool;

// MoveItemToCont returns the item array, which has to replace the old one because growing can move
// it. A step below 1 is raised to 1 so that the array can still grow.
template <class T>
void Append(Container<T>& c, T* item, int step) {
    c.m_items = MoveItemToCont(c.m_items, c.m_count, c.m_capacity, item, step < 1 ? 1 : step);
}

bool HasPnt(Points<double> const& pts, int p) {
    return p >= 0 && p < pts.Length();
}

// Whether the list holds x.
bool Holds(DynamicArray<int> const& list, int x) {
    for (int k = 0; k < list.Length(); ++k)
        if (list[k] == x) return true;
    return false;
}

// Keeps first-insertion order and drops repeats; a linear search is done per call.
void AddOnce(DynamicArray<int>& list, int x) {
    if (!Holds(list, x)) list.Add(x, 8);
}

// Two grid positions are the same when both their u and v indexes agree.
void AddOnce(DynamicArray<GP>& list, GP const& g) {
    for (int k = 0; k < list.Length(); ++k)
        if (list[k].m_u == g.m_u && list[k].m_v == g.m_v) return;
    list.Add(g, 8);
}

// A cross of three lines along the axes of the viewport's own frame.
void DrawCross(BaseViewport<double>& vpt, V3 const& p) {
    CSys<double> const& f = vpt.RCSysC();
    // Half the length of an arm: at a pixel size of 0.01 it is 4 * 0.01 = 0.04, so a full line
    // measures 0.08. Working from the pixel size keeps the cross equally large on screen at
    // different zooms.
    double const h = double(c_cross_px) * vpt.PixSize();
    // Unit vectors keep a scaled viewport frame from changing the size of the cross.
    V3 const axes[3] = {f.i.Unit(), f.j.Unit(), f.k.Unit()};
    for (V3 const& a : axes) vpt.DRAW_LINE(p - a * h, p + a * h, c_col_pick);
}

// An index outside the store draws nothing.
void DrawDot(BaseViewport<double>& vpt, Points<double> const& pts, int p) {
    if (HasPnt(pts, p)) vpt.DRAW_PNT(pts.m_pnts[p].m_pos, e_BrushSmall, c_col_pick);
}

// The knot spans of a NURBS segment with more than two control points that the listed control
// points influence (up to four each, each span once), drawn from the segment as polylines of
// the viewport's division count per span.
void DrawInfluencedSpans(BaseViewport<double>& vpt, Seg const& seg, DynamicArray<int> const& cps) {
    if (seg.SegType() != e_SegNurbs || seg.Count() <= 2) return;
    BKnot<double> const* knot = seg.Knot();
    if (knot == nullptr) return;
    DynamicArray<int> spans;
    // Neighbouring control points influence overlapping spans; collecting the spans first avoids
    // drawing the shared ones twice.
    for (int k = 0; k < cps.Length(); ++k) {
        StaticArray<int, 4, 4> s;
        knot->CalcCpSpans(s, cps[k]);
        for (int j = 0; j < s.m_count; ++j) AddOnce(spans, s[j]);
    }
    int div = vpt.NurbsDiv();
    // A division count of 0 would draw nothing, and the upper limit bounds the number of lines for
    // a span.
    if (div < 1) div = 1;
    if (div > 1000) div = 1000;
    for (int k = 0; k < spans.Length(); ++k) {
        int const s = spans[k];
        // Span s runs from knot s to knot s + 1, so the last knot starts no span.
        if (s < 0 || s + 1 >= knot->Count()) continue;
        double const t0 = (*knot)[s];
        double const t1 = (*knot)[s + 1];
        V3 prev;
        seg.CalcPnt(prev, t0);
        for (int j = 1; j <= div; ++j) {
            V3 next;
            // With t0 = 2, t1 = 3 and div = 4 the parameters are 2.25, 2.5, 2.75 and 3; the last
            // step lands on the end of the span.
            seg.CalcPnt(next, t0 + (t1 - t0) * double(j) / double(div));
            vpt.DRAW_LINE(prev, next, c_col_src);
            // The end of this chord starts the next one, so a point is evaluated once per
            // division.
            prev = next;
        }
    }
}

// Drags the stored point of every listed control point of seg to the control point's
// position (status rule of Pnt::Drag). Returns how many were listed.
int DragSegCps(Points<double>& pts, Seg const& seg, StaticArray<int, 0, 2> const& cps,
               e_PAxis axis) {
    // The segment has already moved its own control points; this loop carries those positions over
    // to the store.
    for (int j = 0; j < cps.m_count; ++j) {
        int const i = cps[j];
        if (i < 0 || i >= seg.Count()) continue;
        int const p = seg.Pnt(i);
        if (!HasPnt(pts, p)) continue;
        V3 c;
        seg.CalcCp(c, i);
        pts.m_pnts[p].Drag(c, axis);
    }
    // Entries skipped above are counted too: the result says whether the segment named control
    // points at all, not how many stored points changed.
    return cps.m_count;
}

// A weight the control points can take: finite and positive.
bool IsUsableWeight(double w) {
    // The finite test refuses infinity, which would pass the comparison with 0; NaN fails both.
    return std::isfinite(w) && w > 0.0;
}

} // namespace

// ---- DragPol ------------------------------------------------------------------------------------

DragPol::DragPol(Remap<double>& map, Pol const& source) : Pol(*map.m_target, source) {
    // Besides serving Draw, this pointer is the key by which DragPolys finds an existing copy for
    // a second pick on the same polygon.
    src = &source;
    // Until here the corner list still holds the source's indexes. The map turns them into indexes
    // of the target store and copies points not met before; a corner shared with an earlier copy
    // gets the index that copy already uses.
    map.RemapPntLegacy(m_polPnt);
    // The projection cloned from the source names the source's points.
    m_pol2d.ResetObj();
}

// Handles three kinds of pick: a corner moves alone, a point on an edge moves one or both edge
// ends, and a point on the face shifts the whole polygon. movedPnt collects corner numbers, not
// store indexes, and is also what keeps a corner from being dragged twice. A pick that is turned
// down returns early and leaves no record for Draw.
void DragPol::DragPos(Points<double>& pts, PolPick<double> const& pick, V3 const& pos, e_PAxis axis,
                      bool dual) {
    // Corner numbers are counted on the source, so the copy must have equally many corners. The
    // test for n <= 0 also protects the wrapping and the modulo below.
    int const n = src != nullptr ? src->Length() : 0;
    if (n <= 0 || m_polPnt.Length() != n) return;
    bool made = false;
    if (pick.IsPolEdgPntI()) {
        int const k = WrapIndex(pick.EdgI(), n);
        int const p = m_polPnt[k];
        // A corner is dragged once, and only while its stored point has the status c_elem.
        if (!HasPnt(pts, p) || pts.m_pnts[p].m_status != Pnt<double>::c_elem || Holds(movedPnt, k))
            return;
        pts.m_pnts[p].Drag(pos, axis);
        movedPnt.Add(k, 8);
        made = true;
    } else if (pick.IsPolEdgI()) {
        // Without a parameter there is no point of the edge to bring to the target.
        if (!pick.IsPolEdgT()) return;
        int const c = WrapIndex(pick.EdgI(), n);
        // Edge c runs to the following corner, and the closing edge wraps: with n = 4 and c = 3
        // the end is corner 0.
        int const c1 = (c + 1) % n;
        if (Holds(movedPnt, c)) return;
        int const pa = m_polPnt[c];
        int const pb = m_polPnt[c1];
        if (!HasPnt(pts, pa) || !HasPnt(pts, pb)) return;
        // Working copies: the store stays unchanged until the Drag calls below.
        V3 a = pts.m_pnts[pa].m_pos;
        V3 b = pts.m_pnts[pb].m_pos;
        double const t = pick.EdgT();
        if (dual) {
            // The axis is dealt with here, on the two ends together; the results are therefore
            // stored with e_PAxisNone, so that it is not applied a second time.
            DragEdgDualPnt(a, b, t, pos, axis);
            pts.m_pnts[pa].Drag(a, e_PAxisNone);
            pts.m_pnts[pb].Drag(b, e_PAxisNone);
            AddOnce(movedPnt, c);
            AddOnce(movedPnt, c1);
        } else {
            // The result tells which end was moved, 0 for a and 1 for b. With n = 4, c = 3 and e =
            // 1, k becomes 0 and that corner receives b.
            int const e = DragEdgSinglePnt(a, b, t, pos, axis);
            int const k = (c + e) % n;
            pts.m_pnts[m_polPnt[k]].Drag(e == 1 ? b : a, e_PAxisNone);
            AddOnce(movedPnt, k);
        }
        made = true;
    } else {
        V3 const& foot = pick.m_facePnt;
        // Without a face point there is no offset to measure. The shift is also refused once a
        // corner has been moved, because that corner would be displaced again on top of its own
        // drag.
        if (foot.x == c_pick_unset<double> || movedPnt.Length() != 0) return;
        // The whole polygon follows the picked point: a foot at (1, 0, 0) dragged to (1, 0, 2)
        // gives the offset (0, 0, 2) for the corners.
        V3 const d = pos - foot;
        for (int k = 0; k < n; ++k) {
            int const p = m_polPnt[k];
            if (!HasPnt(pts, p) || pts.m_pnts[p].m_status != Pnt<double>::c_elem) continue;
            pts.m_pnts[p].Drag(pts.m_pnts[p].m_pos + d, axis);
            AddOnce(movedPnt, k);
        }
        made = true;
    }
    // Keeps its own copy of the pick, so Draw does not depend on the caller's list.
    if (made) Append(picks, new PolPick<double>(pick), 4);
}

// Crosses and outlines are read from the source and show the state before the drag; the dots are
// read from this copy's points and show where the corners are now.
void DragPol::Draw(BaseViewport<double>& vpt) const {
    if (src == nullptr) return;
    int const n = src->Length();
    for (int j = 0; j < picks.Length(); ++j) {
        PolPick<double> const* pick = picks[j];
        if (pick == nullptr || n <= 0) continue;
        if (pick->IsPolEdgPntI()) {
            DrawCross(vpt, src->Pos(WrapIndex(pick->EdgI(), n)));
        } else if (pick->IsPolEdgI()) {
            if (pick->IsPolEdgT()) {
                int const c = WrapIndex(pick->EdgI(), n);
                V3 const a = src->Pos(c);
                V3 const b = src->Pos((c + 1) % n);
                // Interpolates along the undragged edge: a parameter of 0.25 puts the cross a
                // quarter of the way from a to b.
                DrawCross(vpt, a + (b - a) * pick->EdgT());
            }
        } else if (pick->m_facePnt.x != c_pick_unset<double>) {
            DrawCross(vpt, pick->m_facePnt);
        }
        for (int k = 0; k < n; ++k) vpt.DRAW_LINE(src->Pos(k), src->Pos((k + 1) % n), c_col_src);
    }
    if (m_points == nullptr) return;
    for (int k = 0; k < movedPnt.Length(); ++k) {
        int const v = movedPnt[k];
        if (v >= 0 && v < m_polPnt.Length()) DrawDot(vpt, *m_points, m_polPnt[v]);
    }
}

// ---- DragFSurf ----------------------------------------------------------------------------------

DragFSurf::DragFSurf(Remap<double>& map, FSurf const& source)
    : FSurf(*map.m_target, source, false) {
    src = &source;
    DirtyPnt();
    // The copied loops name the source's points until this call. The shared map gives a point also
    // used by a neighbouring copy the same index in the new store.
    RemapPntLegacy(map);
}

DragFSurf::~DragFSurf() = default;

// Takes a control point, a point on a boundary segment or a point on the face. moved gets one
// record per control point: item, loop, segment, control point number. Picks that move nothing are
// not recorded.
void DragFSurf::DragPos(::Points<double>& pts, ESurPick<double> const& pick, V3 const& pos,
                        e_PAxis axis, bool dual) {
    int const item = pick.ItemI();
    int const ih = pick.Ih();
    int const e = pick.EdgI();
    if (pick.IsSurfEdgPntI()) {
        if (ih < 0 || ih >= loops.Length() || loops[ih] == nullptr) return;
        if (!loops[ih]->DragCP(pts, e, pick.EdgPntI(), pos, axis)) return;
        moved.Add(SIEP{item, ih, e, pick.EdgPntI()}, 8);
    } else if (pick.IsSurfEdgT()) {
        // One drag per segment; the loop takes part in the test, so that equal segment numbers
        // of the outline and of a hole are told apart.
        for (int k = 0; k < moved.Length(); ++k)
            if (moved[k].m_zero == ih && moved[k].m_border == e) return;
        if (ih < 0 || ih >= loops.Length() || loops[ih] == nullptr) return;
        Container<Seg>& segs = loops[ih]->SegM();
        if (e < 0 || e >= segs.Length() || segs[e] == nullptr) return;
        Seg& seg = *segs[e];
        // Moves the segment's own control points and returns their numbers; the stored points
        // still have the old positions until DragSegCps copies the new ones over.
        StaticArray<int, 0, 2> const cps = seg.DragFootPnt(pos, pick.EdgT(), axis, dual);
        if (DragSegCps(pts, seg, cps, axis) == 0) {
            // With no control point listed, the reload puts the segments back to what the store
            // holds, and the pick is dropped.
            RefreshP();
            return;
        }
        for (int j = 0; j < cps.m_count; ++j) moved.Add(SIEP{item, ih, e, cps[j]}, 8);
    } else if (pick.IsFSurfPick() && pick.IsSurfFoot()) {
        // The face is shifted only as a first drag; control points already moved would otherwise
        // get the offset added to their own displacement.
        if (moved.Length() != 0) return;
        V3 const d = pos - static_cast<FSurPick<double> const&>(pick).m_foot;
        for (int l = 0; l < loops.Length(); ++l) {
            if (loops[l] == nullptr) continue;
            Container<Seg> const& segs = loops[l]->Seg();
            for (int s = 0; s < segs.Length(); ++s) {
                if (segs[s] == nullptr) continue;
                for (int i = 0; i < segs[s]->Count(); ++i) {
                    int const p = segs[s]->Pnt(i);
                    if (!HasPnt(pts, p) || pts.m_pnts[p].m_status != Pnt<double>::c_elem) continue;
                    pts.m_pnts[p].Drag(pts.m_pnts[p].m_pos + d, axis);
                    moved.Add(SIEP{item, l, s, i}, 8);
                }
            }
        }
    } else {
        return;
    }
    // The stored points are what the face is written from: every segment reloads them, so that
    // a control point whose stored point refused to move (or is shared with a neighbouring
    // segment) shows where the point really is.
    RefreshP();
    // Follows the reload, because the box has to enclose the positions the store actually
    // accepted.
    RefreshBoxRecur();
    // Clone keeps the concrete pick type. Draw casts face picks back to FSurPick to read the foot,
    // which a copy made as the base type would have lost.
    Append(picks, static_cast<ESurPick<double>*>(pick.Clone()), 4);
}

// The position and axis are ignored: just the weight of a picked control point changes, and an
// unusable weight leaves the face as it was.
void DragFSurf::DragWeight(ESurPick<double> const& pick, V3 const&, double w, e_PAxis) {
    if (!pick.IsSurfEdgPntI() || !IsUsableWeight(w)) return;
    Seg const* seg = nullptr;
    int const ih = pick.Ih();
    int const e = pick.EdgI();
    if (ih >= 0 && ih < loops.Length() && loops[ih] != nullptr && e >= 0 &&
        e < loops[ih]->SegCount())
        seg = loops[ih]->Seg()[e];
    if (seg == nullptr || pick.EdgPntI() < 0 || pick.EdgPntI() >= seg->Count()) return;
    ChangeWeight(pick, w);
    // The control point has not changed place, but the record makes Draw mark it and its
    // influenced spans.
    moved.Add(SIEP{pick.ItemI(), ih, e, pick.EdgPntI()}, 8);
    Append(picks, static_cast<ESurPick<double>*>(pick.Clone()), 4);
}

void DragFSurf::Draw(BaseViewport<double>& vpt) const {
    if (src == nullptr) return;
    // Looks a segment up in the source by the copy's loop and segment numbers; null for numbers
    // that name none, as with a pick on the face, so the branches that need a segment test for it.
    auto const srcSeg = [&](int ih, int e) -> Seg const* {
        if (ih < 0 || ih >= src->loops.Length() || src->loops[ih] == nullptr) return nullptr;
        Container<Seg> const& segs = src->loops[ih]->Seg();
        return e >= 0 && e < segs.Length() ? segs[e] : nullptr;
    };
    for (int j = 0; j < picks.Length(); ++j) {
        ESurPick<double> const* pick = picks[j];
        if (pick == nullptr) continue;
        Seg const* seg = srcSeg(pick->Ih(), pick->EdgI());
        if (pick->IsSurfEdgPntI()) {
            if (seg != nullptr && pick->EdgPntI() < seg->Count()) {
                V3 c;
                seg->CalcCp(c, pick->EdgPntI());
                DrawCross(vpt, c);
            }
        } else if (pick->IsSurfEdgT()) {
            if (seg != nullptr) {
                V3 p;
                seg->CalcPnt(p, pick->EdgT());
                DrawCross(vpt, p);
            }
        } else if (pick->IsFSurfPick() && pick->IsSurfFoot()) {
            DrawCross(vpt, static_cast<FSurPick<double> const*>(pick)->m_foot);
        }
        if (pick->IsEdgI()) {
            if (seg == nullptr) continue;
            DynamicArray<int> cps;
            // Both loop and segment must match, since segment numbers start again in each loop.
            for (int k = 0; k < moved.Length(); ++k)
                if (moved[k].m_zero == pick->Ih() && moved[k].m_border == pick->EdgI())
                    cps.Add(moved[k].m_pos, 4);
            DrawInfluencedSpans(vpt, *seg, cps);
        } else if (pick->IsFSurfPick() && pick->IsSurfFoot()) {
            // A face drag shifts the whole outline, so the source's holes are drawn along with its
            // outer loop.
            for (int l = 0; l < src->loops.Length(); ++l) {
                if (src->loops[l] == nullptr) continue;
                Container<Seg> const& segs = src->loops[l]->Seg();
                for (int s = 0; s < segs.Length(); ++s)
                    if (segs[s] != nullptr) segs[s]->Draw(vpt, c_col_src, nullptr, nullptr);
            }
        }
    }
    if (points == nullptr) return;
    for (int k = 0; k < moved.Length(); ++k) {
        SIEP const& m = moved[k];
        if (m.m_zero < 0 || m.m_zero >= loops.Length() || loops[m.m_zero] == nullptr) continue;
        Container<Seg> const& segs = loops[m.m_zero]->Seg();
        if (m.m_border < 0 || m.m_border >= segs.Length() || segs[m.m_border] == nullptr) continue;
        Seg const& seg = *segs[m.m_border];
        // The record holds a control point number within the segment; the copy's segment
        // translates it into a store index.
        if (m.m_pos >= 0 && m.m_pos < seg.Count()) DrawDot(vpt, *points, seg.Pnt(m.m_pos));
    }
}

// ---- DragNSurf ----------------------------------------------------------------------------------

DragNSurf::DragNSurf(Remap<double>& map, NSurf const& source)
    : NSurf(*map.m_target, source, false) {
    src = &source;
    DirtyPnt();
    RemapPntLegacy(map);
    // The remap re-points the grid only: the edge segments are rebuilt over the copied points.
    ReAllocEdgSeg();
}

DragNSurf::~DragNSurf() = default;

// Control points and face points are recorded by grid position in movedGrid, edge points by edge
// and control point number in moved. An edge drag reaches the grid through the store: the edge
// segment moves, its positions are stored, and the grid then reloads them.
void DragNSurf::DragPos(::Points<double>& pts, ESurPick<double> const& pick, V3 const& pos,
                        e_PAxis axis, bool dual) {
    NurbsSurface<double>& s = Nurbs();
    // The cast is made only after the type test; g stays null for other picks, which can still
    // take the edge branch through the base interface.
    GSurPick<double> const* g =
        pick.IsGSurfPick() ? static_cast<GSurPick<double> const*>(&pick) : nullptr;
    if (g != nullptr && g->IsSurfCP()) {
        GP const gp{g->m_cpU, g->m_cpV};
        if (!s.DragCP(pts, gp, pos, axis)) return;
        AddOnce(movedGrid, gp);
    } else if (pick.IsSurfEdgT()) {
        int const e = pick.EdgI();
        // Comparing the edge number is enough here, because a pick on a loop other than 0 is
        // refused below.
        for (int k = 0; k < moved.Length(); ++k)
            if (moved[k].m_border == e) return;
        if (s.m_edge_segs.Length() == 0) ReAllocEdgSeg();
        if (pick.Ih() != 0 || e < 0 || e >= s.m_edge_segs.Length() || s.m_edge_segs[e] == nullptr)
            return;
        Seg& seg = *s.m_edge_segs[e];
        StaticArray<int, 0, 2> const cps = seg.DragFootPnt(pos, pick.EdgT(), axis, dual);
        bool const any = DragSegCps(pts, seg, cps, axis) > 0;
        for (int j = 0; j < cps.m_count; ++j) moved.Add(SIEP{pick.ItemI(), 0, e, cps[j]}, 8);
        if (!any) {
            // Nothing moved; the edge reloads what it may have changed.
            s.RefreshP();
            ReAllocEdgSeg();
            return;
        }
    } else if (g != nullptr && g->IsSurfFoot()) {
        if (movedGrid.Length() != 0) return;
        DynamicArray<GP> list;
        // Moves control points in the surface's grid and lists their positions. No axis is passed
        // here; it comes in when the stored points are dragged below.
        s.DragFootPnt(list, pos, g->m_footU, g->m_footV, false, false);
        if (list.Length() == 0) return;
        for (int k = 0; k < list.Length(); ++k) {
            GP const& gp = list[k];
            if (gp.m_u < 0 || gp.m_u >= s.CountU() || gp.m_v < 0 || gp.m_v >= s.CountV()) continue;
            PntPw<double> const& cp = s.m_cp_grid[gp.m_u][gp.m_v];
            // CalcCp supplies the moved position, which goes into the store point named by this
            // grid entry. Without it the reload below would bring the old position back.
            if (HasPnt(pts, cp.m_pnt)) pts.m_pnts[cp.m_pnt].Drag(cp.CalcCp(), axis);
            AddOnce(movedGrid, gp);
        }
    } else {
        return;
    }
    // The grid and its edges follow the stored points (see DragFSurf::DragPos).
    s.RefreshP();
    // The edges are rebuilt from the grid, so this has to come after the grid's reload.
    ReAllocEdgSeg();
    s.RefreshBox();
    Append(picks, static_cast<ESurPick<double>*>(pick.Clone()), 4);
}

// Works on a control point of the grid only; position and axis are ignored.
void DragNSurf::DragWeight(ESurPick<double> const& pick, V3 const&, double w, e_PAxis) {
    if (!pick.IsGSurfPick() || !pick.IsSurfCP() || !IsUsableWeight(w)) return;
    auto const& g = static_cast<GSurPick<double> const&>(pick);
    NurbsSurface<double>& s = Nurbs();
    if (g.m_cpU < 0 || g.m_cpU >= s.CountU() || g.m_cpV < 0 || g.m_cpV >= s.CountV()) return;
    ChangeWeight(pick, w);
    // The edge segments carry the weights of the border control points.
    ReAllocEdgSeg();
    AddOnce(movedGrid, GP{g.m_cpU, g.m_cpV});
    Append(picks, static_cast<ESurPick<double>*>(pick.Clone()), 4);
}

void DragNSurf::Draw(BaseViewport<double>& vpt) const {
    if (src == nullptr) return;
    NurbsSurface<double> const& ss = src->Nurbs();
    NurbsSurface<double> const& ps = Nurbs();
    for (int j = 0; j < picks.Length(); ++j) {
        ESurPick<double> const* pick = picks[j];
        if (pick == nullptr) continue;
        if (pick->IsSurfEdgI()) {
            int const e = pick->EdgI();
            if (e < 0 || e >= ss.m_edge_segs.Length() || ss.m_edge_segs[e] == nullptr) continue;
            DynamicArray<int> cps;
            for (int k = 0; k < moved.Length(); ++k)
                if (moved[k].m_border == e) cps.Add(moved[k].m_pos, 4);
            DrawInfluencedSpans(vpt, *ss.m_edge_segs[e], cps);
        } else if (pick->IsGSurfPick() && pick->IsSurfFoot()) {
            auto const* g = static_cast<GSurPick<double> const*>(pick);
            // Draws the two parameter curves through the picked foot twice, first on the source
            // and then on the copy at the same parameters, so that the surface can be compared
            // before and after the drag.
            NurbsSegment<double> iso;
            ss.CalcIsoSeg_tUfix(iso, g->m_footU);
            iso.Draw(vpt, c_col_src, nullptr, nullptr);
            NurbsSegment<double> isoV;
            ss.CalcIsoSeg_tVfix(isoV, g->m_footV);
            isoV.Draw(vpt, c_col_src, nullptr, nullptr);
            NurbsSegment<double> isoP;
            ps.CalcIsoSeg_tUfix(isoP, g->m_footU);
            isoP.Draw(vpt, c_col_pick, nullptr, nullptr);
            NurbsSegment<double> isoPV;
            ps.CalcIsoSeg_tVfix(isoPV, g->m_footV);
            isoPV.Draw(vpt, c_col_pick, nullptr, nullptr);
        }
    }
    ::Points<double> const& pts = Points();
    // Edge records are resolved through the copy's edge segments, the grid records after them
    // directly through its control grid.
    for (int k = 0; k < moved.Length(); ++k) {
        SIEP const& m = moved[k];
        if (m.m_border < 0 || m.m_border >= ps.m_edge_segs.Length()) continue;
        Seg const* seg = ps.m_edge_segs[m.m_border];
        if (seg != nullptr && m.m_pos >= 0 && m.m_pos < seg->Count())
            DrawDot(vpt, pts, seg->Pnt(m.m_pos));
    }
    for (int k = 0; k < movedGrid.Length(); ++k) {
        GP const& gp = movedGrid[k];
        if (gp.m_u >= 0 && gp.m_u < ps.CountU() && gp.m_v >= 0 && gp.m_v < ps.CountV())
            DrawDot(vpt, pts, ps.m_cp_grid[gp.m_u][gp.m_v].m_pnt);
    }
}

// ---- DragPolys ----------------------------------------------------------------------------------

DragPolys::DragPolys(Elements& elements, Polys const& src,
                     Container<GeomPick<double>> const& polPicks,
                     Container<GeomPick<double>> const& surfPicks, V3 const& target, double weight,
                     e_PAxis axis, bool dual, bool weights)
    : Polys(elements), pos(target), weightMode(weights) {
    // Every source point that a copy uses is copied into this store on its first use, once,
    // so that copies of neighbouring elements keep sharing their points.
    Remap<double> map(m_pnts, src.m_pnts, e_RemapCopyAll);

    // Polygons: one copy per picked polygon, the picks applied in order.
    DynamicArray<int> srcIdx; // per copy: its polygon's index in src
    // The number of picks is the most copies that can arise, which makes it a fitting growth step
    // for the lists.
    int const nPol = polPicks.Length();
    for (int j = 0; j < nPol; ++j) {
        GeomPick<double> const* gp = polPicks[j];
        if (gp == nullptr || !gp->IsPolPick()) continue;
        int const item = gp->ItemI();
        if (item < 0 || item >= src.m_pols.Length() || src.m_pols[item] == nullptr) continue;
        Pol const& pol = *src.m_pols[item];
        // The copy is found by its source polygon: polygons that no host element stands for
        // all carry element -1 and must not share a copy.
        DragPol* copy = nullptr;
        // The casts hold because this constructor fills m_pols with DragPol objects alone.
        for (int k = 0; k < m_pols.Length() && copy == nullptr; ++k)
            if (static_cast<DragPol*>(m_pols[k])->src == &pol)
                copy = static_cast<DragPol*>(m_pols[k]);
        if (copy == nullptr) {
            copy = new DragPol(map, pol);
            Append(m_pols, static_cast<Pol*>(copy), nPol);
            // Entry k stays in step with copy k: picks on polygons 7, 2 and 7 give two copies and
            // the list 7, 2. The UV transfer below relies on this order.
            srcIdx.Add(item, nPol);
        }
        // In weight mode a picked polygon is still copied but keeps its corners, as polygon
        // corners have no weight to change here.
        if (!weightMode)
            copy->DragPos(m_pnts, static_cast<PolPick<double> const&>(*gp), pos, axis, dual);
    }
    // The copies keep the source's UVs: the host element they replace is removed.
    for (int m = 0; m < src.m_maps.Length(); ++m) {
        auto const* srcMap = src.m_maps[m];
        if (srcMap == nullptr) continue;
        // The new map starts empty under the source's name and then receives the UVs of just the
        // copied polygons, in copy order.
        int const k = m_maps.AddEmptyMap(srcMap->m_name.Str(), 0);
        if (k >= 0 && m_maps[k] != nullptr) m_maps[k]->AddUvPolysExt(*srcMap, srcIdx);
    }

    // Surfaces: one copy per picked surface polygon.
    int const nSurf = surfPicks.Length();
    for (int j = 0; j < nSurf; ++j) {
        GeomPick<double> const* gp = surfPicks[j];
        if (gp == nullptr || !gp->IsESurfPick()) continue;
        int const item = gp->ItemI();
        if (item < 0 || item >= src.m_surfs.Length() || src.m_surfs[item] == nullptr) continue;
        Surf const& surf = *src.m_surfs[item];
        auto const& pick = static_cast<ESurPick<double> const&>(*gp);
        // Exactly one of the two pointers is set for a surface that can be dragged; other kinds
        // are skipped.
        FSurf const* fs = surf.IsFSurf() ? dynamic_cast<FSurf const*>(&surf) : nullptr;
        NSurf const* ns = surf.IsNSurf() ? dynamic_cast<NSurf const*>(&surf) : nullptr;
        if (fs == nullptr && ns == nullptr) continue;
        DragFSurf* fcopy = nullptr;
        DragNSurf* ncopy = nullptr;
        for (int k = 0; k < m_surfs.Length(); ++k) {
            // One of fs and ns is null here, but that matches no copy, because the constructors
            // set src to a real surface.
            if (auto* f = dynamic_cast<DragFSurf*>(m_surfs[k]); f != nullptr && f->src == fs)
                fcopy = f;
            if (auto* n = dynamic_cast<DragNSurf*>(m_surfs[k]); n != nullptr && n->src == ns)
                ncopy = n;
        }
        if (fs != nullptr) {
            if (fcopy == nullptr) {
                fcopy = new DragFSurf(map, *fs);
                Append(m_surfs, static_cast<Surf*>(fcopy), nSurf);
            }
            if (weightMode)
                fcopy->DragWeight(pick, pos, weight, axis);
            else
                fcopy->DragPos(m_pnts, pick, pos, axis, dual);
        } else {
            if (ncopy == nullptr) {
                ncopy = new DragNSurf(map, *ns);
                Append(m_surfs, static_cast<Surf*>(ncopy), nSurf);
            }
            if (weightMode)
                ncopy->DragWeight(pick, pos, weight, axis);
            else
                ncopy->DragPos(m_pnts, pick, pos, axis, dual);
        }
    }
    // Done once at the end, when all picks have been applied to the shared points.
    RefreshBB();
}

DragPolys::~DragPolys() {
    // Pol has no virtual destructor: the copies are deleted as what they are, before the set
    // would delete them as plain polygons.
    for (int k = 0; k < m_pols.Length(); ++k) {
        delete static_cast<DragPol*>(m_pols[k]);
        // The emptied slot keeps the set's own clean-up from deleting the polygon a second time.
        m_pols[k] = nullptr;
    }
}

void DragPolys::Draw(BaseViewport<double>& vpt) const {
    for (int k = 0; k < m_pols.Length(); ++k)
        if (m_pols[k] != nullptr) static_cast<DragPol const*>(m_pols[k])->Draw(vpt);
    for (int k = 0; k < m_surfs.Length(); ++k) {
        Surf const* s = m_surfs[k];
        if (auto const* f = dynamic_cast<DragFSurf const*>(s); f != nullptr)
            f->Draw(vpt);
        else if (auto const* n = dynamic_cast<DragNSurf const*>(s); n != nullptr)
            n->Draw(vpt);
    }
}

void DragPolys::WriteRemove(Elements& elements) {
    // Host element numbers, without repeats, since several copies can stem from one element:
    // sources with the elements 5, 5 and -1 give just 5. The list is gathered from the sources
    // before the host is changed.
    DynamicArray<int> removed;
    for (int k = 0; k < m_pols.Length(); ++k) {
        auto const* p = static_cast<DragPol const*>(m_pols[k]);
        if (p != nullptr && p->src != nullptr && p->src->m_elemI >= 0)
            AddOnce(removed, p->src->m_elemI);
    }
    for (int k = 0; k < m_surfs.Length(); ++k) {
        Surf const* s = m_surfs[k];
        Surf const* from = nullptr;
        // A surface that is neither kind of copy leaves from null and removes nothing.
        if (auto const* f = dynamic_cast<DragFSurf const*>(s); f != nullptr) from = f->src;
        if (auto const* n = dynamic_cast<DragNSurf const*>(s); n != nullptr) from = n->src;
        if (from != nullptr && from->elemI >= 0) AddOnce(removed, from->elemI);
    }
    // The copies first: they reuse the host points of their sources (moved in place where
    // dragged), which the host keeps only while a live polygon still uses them.
    elements.WritePolys(m_pols, m_maps, nullptr);
    elements.WriteSurfaces(m_surfs, m_pnts);
    elements.Remove(removed);
}
