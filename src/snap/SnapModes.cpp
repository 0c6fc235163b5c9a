// The snap-point search of the engine: the ten classic snap modes in their fixed order, the
// work plane, the projection rays and the constraint, angle and grid fall-backs.

#include "base/Line.h"
#include "base/VectorArray.h"
#include "cell/ValueCells.h"
#include "geom/curve/SegCut.h"
#include "geom/segment/BaseSegment.h"
#include "mesh/curs/Cur.h"
#include "mesh/curs/Curs.h"
#include "mesh/polys/BEvent.h"
#include "mesh/polys/Elements.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/PolNormal.h"
#include "mesh/polys/ShpInst.h"
#include "mesh/polys/Surf.h"
#include "options/Opt.h"
#include "options/SnapOpt.h"
#include "options/SnapOptions.h"
#include "scene/Constr.h"
#include "scene/Hnd.h"
#include "scene/Ucs.h"
#include "snap/CSnap.h"
#include "snap/SnapGrid.h"

#include <cmath>

namespace {

// An index of -1 in best stands for no choice, so both the list and the index are tested before
// any caller reads cands[best].
bool SnapModesHasBest(SnapRes const& r) {
    return !r.cands.empty() && r.best >= 0;
}

// The foot of p on the line through the frame's origin along its first (i) or second (j)
// axis; a zero axis gives the origin.
Vec3<double> SnapModesAxisFoot(CSys<double> const& cs, bool second, Vec3<double> const& p) {
    Vec3<double> const& d = second ? cs.j : cs.i;
    // The parameter from ProjPntToLineNorm counts in lengths of d, which need not be a unit
    // vector. With the origin at zero, d = (2, 0, 0) and p = (6, 5, 0) it is 3 and the foot is (6,
    // 0, 0). A zero d has no such parameter, hence the early return.
    if (d.LengthSq() == 0.0) return cs.origin;
    return cs.origin + d * ProjPntToLineNorm(p, cs.origin, d);
}

// The line from a ray's origin to twice the parameter of p's foot on it.
void SnapModesDoubleFoot(Vec3<double>& a, Vec3<double>& b, Vec3<double> const& o,
                         Vec3<double> const& d, Vec3<double> const& p) {
    a = o;
    // Doubling puts p's foot in the middle of the piece, so crossings close to p fall inside it
    // and not at an end. A foot at parameter 5 gives a piece from 0 to 10; a foot at -5 gives one
    // from 0 to -10, on the other side of o.
    b = o + d * (2.0 * ProjPntToLineNorm(p, o, d));
}

} // namespace

// Prepares the result (work plane, projection rays, near lists), runs the enabled modes until one
// succeeds, then tries the fall-backs. The return value tells whether a best candidate exists, not
// whether the event point moved: both the projection onto the plane and the angle fall-back move
// it without adding a candidate.
bool CSnap::SnapPoint(BEvent& event, SSlave<Hnd>& hnd, Ucs* ucs) {
    SNAP_OPTIONS& o = m_res.snapOpts;
    m_res.Reset();
    CopyAngleToSnapData();
    if (event.m_snap != this) event.m_snap = this;

    Hnd* const h = hnd.GetObj();
    Ucs* work = ucs;
    // A work plane passed by the caller wins; the handle is asked for its own only when ucs is
    // null. The cast relies on the IsCsHnd test before it.
    if (work == nullptr && h != nullptr && h->IsCsHnd()) work = static_cast<CsHnd*>(h)->WorkUcs();
    Constr const* const constr = h != nullptr ? h->ConstrC() : nullptr;

    if (work != nullptr) {
        // The event point goes onto the plane along the event ray's direction.
        CSys<double> const& cs = work->m_cs;
        Vec3<double> const& d = event.EventRay().direction;
        double const den = d.Dot(cs.k);
        // A ray parallel to the plane gives den = 0 and the event point stays where it is.
        // Otherwise, for a plane through the origin with k = (0, 0, 1), the point (1, 2, 10) and
        // the direction (0, 0, -1), den is -1, the factor is -10 / -1 = 10 and the point lands on
        // (1, 2, 0).
        if (den != 0.0 && std::isfinite(den)) {
            Vec3<double> const& p = event.EventPnt();
            event.SetEventPnt(p + d * ((cs.origin - p).Dot(cs.k) / den));
        }
    }
    // These three calls take the event, so they come after its point has been put on the plane.
    // The modes below read the rays and near lists held in the members, so they must come after
    // these calls.
    m_res.InitializeWorkplane(event, work, work != nullptr, constr);
    m_res.CalculateProjRays(event, *this);
    AllocBH(event, true, true, true);

    // The snap field is the master switch for the modes. With it at 0 no mode runs, but the
    // constraint, Ctrl and grid fall-backs further down can still act.
    if (o.snap != 0) {
        struct Mode {
            int SNAP_OPTIONS::*on;
            bool (CSnap::*run)(BEvent&);
            char const* comment; // null: the mode sets its own
            bool needsPivot;
        };
        // The row order is the priority: the first mode that returns true ends the loop, so an
        // intersection is taken before an end point even if the end point is nearer. A new mode
        // needs its option flag, its method and a place in this order.
        static Mode const modes[] = {
            {&SNAP_OPTIONS::snap_inst, &CSnap::SnapToINST, "inst", false},
            {&SNAP_OPTIONS::snap_int, &CSnap::SnapToINT, "int", false},
            {&SNAP_OPTIONS::snap_end, &CSnap::SnapToENDS, "end", false},
            {&SNAP_OPTIONS::snap_perp, &CSnap::SnapToPERP, "perp", true},
            {&SNAP_OPTIONS::snap_tan, &CSnap::SnapToTAN, "tan", true},
            {&SNAP_OPTIONS::snap_cent, &CSnap::SnapToCENT, "cent", false},
            {&SNAP_OPTIONS::snap_pnt, &CSnap::SnapToPOINTS, "pnt", false},
            {&SNAP_OPTIONS::snap_proj, &CSnap::SnapToPROJ, nullptr, false},
            {&SNAP_OPTIONS::snap_axis, &CSnap::SnapToAXIS, "axis", false},
            {&SNAP_OPTIONS::snap_near, &CSnap::SnapToNEAR, nullptr, false},
        };
        for (Mode const& m : modes) {
            if (o.*m.on == 0) continue;
            // The perpendicular and tangent modes measure from the pivot, so without one they are
            // passed over and the search goes on with the next row.
            if (m.needsPivot && m_res.pivot == nullptr) continue;
            if ((this->*m.run)(event)) {
                if (m.comment != nullptr) m_res.SetSnapComment(m.comment);
                break;
            }
        }
    }

    // The fall-backs exclude one another: a candidate from the modes comes first, then the
    // constraint ray, then the angle constraint, then the grid. A constraint ray therefore shuts
    // out the last two even if its point is not stored.
    if (SnapModesHasBest(m_res)) {
        event.SetEventPnt(m_res.cands[size_t(m_res.best)]->pos);
    } else if (m_res.constrRay != nullptr) {
        m_res.CalculateConstraintEvent(event);
        m_res.AddSnapPoint(event, event.EventPnt(), e_SnapStoreIt, nullptr);
    } else if (constr != nullptr && work != nullptr &&
               (event.IsCtrl() || (o.snap != 0 && o.snap_angle != 0))) {
        // Ctrl alone is enough to enter this branch, even with snapping switched off; otherwise
        // both snap and snap_angle must be on. Only the event point changes here, so SnapPoint
        // returns false.
        Vec3<double> p;
        if (constr->CalcPoint(p, event.EventRay(), event.IsCtrl(), &work->m_cs))
            event.SetEventPnt(p);
    } else if (work != nullptr && o.snap_grid_mode == 2) {
        // The rounding works on a copy, and the event takes it over only when CalculateGridEvent
        // succeeds.
        Vec3<double> p = event.EventPnt();
        if (m_res.CalculateGridEvent(p)) {
            event.SetEventPnt(p);
            m_res.AddSnapPoint(event, p, e_SnapStoreIt, nullptr);
        }
    }
    return SnapModesHasBest(m_res);
}

void CSnap::CopyAngleToSnapData() {
    if (g_opt.m_obj == nullptr) return;
    SnapOpt* so = g_opt.m_obj->TagAs<SnapOpt>(Opt::e_SnapData);
    if (so == nullptr) return;
    // A cell list too short to hold e_AngleVal is left alone, since the reads below would run past
    // its end.
    SNAP_OPTIONS const& o = m_res.snapOpts;
    // Written only when they differ, so that an unchanged cell is not marked at every event.
    if (so->TagCount() <= SnapOpt::e_AngleVal) return;
    // The two options are folded into a plain 0 or 1 before the comparison, so that a change from
    // one non-zero value to another does not count as a difference.
    int const ctrl = o.snap != 0 && o.snap_angle != 0 ? 1 : 0;
    if (so->IntAt(SnapOpt::e_AngleCtrl) != ctrl)
        if (int* slot = so->TagM(SnapOpt::e_AngleCtrl).IntDirt()) *slot = ctrl;
    if (so->DblAt(SnapOpt::e_AngleVal) != o.snap_angle_value) {
        // The type of the cell is checked before the cast, because the list itself does not
        // guarantee a DblCell in this place.
        Cell* value = so->TagM(SnapOpt::e_AngleVal).GetDirt();
        if (value != nullptr && value->IsInherited(DblCell::c_skey))
            static_cast<DblCell*>(value)->Ini(o.snap_angle_value);
    }
}

bool CSnap::SnapToINST(BEvent& event) {
    // Instance points are fixed positions that need not lie on the constraint ray, so the mode
    // steps aside when there is one. The other modes that open with this test do so for the same
    // reason.
    if (m_res.constrRay != nullptr) return false;
    VectorArray<Vec3<double>, double> pts;
    for (int i = 0; i < m_polys.m_shpInsts.Length(); ++i) {
        ShpInst const* inst = m_polys.m_shpInsts[i];
        if (inst == nullptr) continue;
        // The array is reused for each instance; without the reset the points of earlier instances
        // would be offered again.
        pts.Reset();
        inst->CalcSnapPnt(pts);
        for (int k = 0; k < pts.Length(); ++k)
            m_res.AddSnapPoint(event, pts[k], e_SnapStoreIt, nullptr);
    }
    return SnapModesHasBest(m_res);
}

// Gathers everything that can cross into one private curve set (near curves, polygons, surface
// loops, projection rays and work-plane axes), cuts the set once and offers each cut as a
// candidate.
bool CSnap::SnapToINT(BEvent& event) {
    if (m_res.constrRay != nullptr) return false;
    int const pAxis = event.PAxis();
    CSys<double> const* cs = m_res.ucs != nullptr ? &m_res.ucs->m_cs : nullptr;
    int cutAxis = pAxis;
    // Crossings are judged as seen along one axis. An axis view supplies it; any other view needs
    // the work-plane normal, and without a work plane the mode gives up. A normal of (0.1, -0.9,
    // 0.4) gives axis 1, the largest component by absolute value.
    if (!IsOrthoPAxis(pAxis)) {
        if (cs == nullptr) return false;
        cutAxis = SnapGrid::CutAxis(pAxis, cs->k);
    }
    Vec3<double> const& e = event.EventPnt();

    Curs curs;
    for (int i = 0; i < m_nearCurs.Length(); ++i) {
        if (!IsCurveNear(event, i, e_SnapSkip, e_SnapTest)) continue;
        Cur const* cur = m_curs.m_curs[m_nearCurs[i]];
        if (cur != nullptr) curs.AddCurEx(curs.m_pnts, *cur, 4);
    }
    for (int i = 0; i < m_nearPols.Length(); ++i) {
        if (!IsPolNear(event, i, e_SnapSkip, e_SnapTest, e_SnapSkip)) continue;
        Pol const* pol = m_polys.m_pols[m_nearPols[i]];
        if (pol == nullptr || pol->m_points == nullptr) continue;
        VectorArray<Vec3<double>, double> ring;
        for (int k = 0; k < pol->m_polPnt.Length(); ++k)
            ring.Add(pol->m_points->m_pnts[pol->m_polPnt[k]].m_pos, 8);
        curs.AddPolyLine(ring, true, -1, 4);
    }
    for (int i = 0; i < m_nearSurfs.Length(); ++i) {
        if (!IsSurfNear(event, i, e_SnapSkip, e_SnapTest, e_SnapSkip, e_SnapSkip)) continue;
        Surf const* surf = m_polys.m_surfs[m_nearSurfs[i]];
        if (surf == nullptr) continue;
        for (int ih = 0; ih < surf->IhCount(); ++ih) {
            Container<BaseSegment<double>> const& loop = (*surf)[ih];
            Cur loopCur(m_polys.m_pnts, -1, -1);
            for (int k = 0; k < loop.Length(); ++k)
                if (loop[k] != nullptr) {
                    // The surface keeps its own segment and the private curve receives a clone, so
                    // nothing done to the temporary set reaches the model.
                    BaseSegment<double>* copy = loop[k]->Clone();
                    if (copy == nullptr) continue;
                    Container<BaseSegment<double>>& segs = loopCur.SegM();
                    segs.m_items =
                        MoveItemToCont(segs.m_items, segs.m_count, segs.m_capacity, copy, 4);
                }
            if (loopCur.SegCount() > 0) curs.AddCurEx(curs.m_pnts, loopCur, 4);
        }
    }
    // The projection rays as lines, remembered by their private index.
    std::vector<int> rayOfCurve;
    for (size_t r = 0; r < m_res.projRays.size(); ++r) {
        Vec3<double> a;
        Vec3<double> b;
        SnapModesDoubleFoot(a, b, m_res.projRays[r]->origin, m_res.projRays[r]->direction, e);
        int const c = curs.AddLine(a, b, -1, 4);
        if (c < 0) continue;
        // The table is indexed by curve number in curs, with -1 for curves that are not rays. If
        // the first two rays become curves 5 and 6, it grows to six entries with entry 5 set to 0,
        // then to seven with entry 6 set to 1.
        if (rayOfCurve.size() <= size_t(c)) rayOfCurve.resize(size_t(c) + 1, -1);
        rayOfCurve[size_t(c)] = int(r);
    }
    SNAP_OPTIONS const& o = m_res.snapOpts;
    if (o.snap != 0 && o.snap_axis != 0 && cs != nullptr) {
        // The axes are added after the rays and not entered in rayOfCurve. Their indices fall
        // beyond its end or on a -1, so a cut with an axis is not mistaken for one with a ray.
        for (int second = 0; second < 2; ++second) {
            Vec3<double> a;
            Vec3<double> b;
            SnapModesDoubleFoot(a, b, cs->origin, second != 0 ? cs->j : cs->i, e);
            curs.AddLine(a, b, -1, 4);
        }
    }
    if (curs.m_curs.Length() == 0) return false;

    Container<Index> cuts;
    curs.CutCurs(cuts, event.ViewThresh(), static_cast<e_PAxis>(cutAxis));
    VectorArray<Vec3<double>, double> points;
    Container<CurPick<double>> picks;
    curs.ExportCutPoints(points, &picks);
    // Points and picks are read by the same index, so the shorter of the two arrays sets the
    // limit.
    int const n = std::min(points.Length(), picks.Length());
    auto rayIndex = [&](int curve) {
        return curve >= 0 && size_t(curve) < rayOfCurve.size() ? rayOfCurve[size_t(curve)] : -1;
    };
    DynamicArray<int> list;
    for (int k = 0; k < n; ++k) {
        CurPick<double> const* pk = picks[k];
        // The list is emptied for each cut. It stays empty when the pick is not on a ray, and the
        // candidate then carries no ray indices.
        list.Reset();
        if (pk != nullptr && rayIndex(pk->m_item) >= 0) {
            // The rays that meet in this cut, by their index among the projection rays.
            for (int m = 0; m < n; ++m) {
                CurPick<double> const* pm = picks[m];
                // Picks with the same m_edgPnt belong to the same cut. If rays 0 and 2 meet there,
                // both picks match and the list becomes {0, 2}; the seen test keeps a ray from
                // being entered twice when several of its picks share the cut.
                if (pm == nullptr || pm->m_edgPnt != pk->m_edgPnt) continue;
                int const r = rayIndex(pm->m_item);
                bool seen = false;
                for (int q = 0; q < list.Length(); ++q) seen = seen || list[q] == r;
                if (r >= 0 && !seen) list.Add(r, 4);
            }
        }
        int const idx = m_res.AddSnapPoint(event, points[k], e_SnapStoreIt, &list);
        // A negative index means that no candidate was stored for this cut, so there is nothing to
        // flag.
        if (idx >= 0) m_res.cands[size_t(idx)]->flags |= f_SnapPntInt;
    }
    m_res.StoreBestSnapAsProjPnt();
    return SnapModesHasBest(m_res);
}

// Calls f(curve index, segment index, segment) for each near segment of the near curves.
template <class F>
void SnapModesEachNearSeg(CSnap const& snap, F&& f) {
    // Entry i of m_nearSegs lists the near segments of curve m_nearCurs[i], so the two arrays are
    // walked together and the walk stops at the shorter one. The callback receives the curve's
    // index in m_curs, not its position in the near list.
    for (int i = 0; i < snap.m_nearCurs.Length() && size_t(i) < snap.m_nearSegs.size(); ++i) {
        int const c = snap.m_nearCurs[i];
        Cur const* cur = snap.m_curs.m_curs[c];
        if (cur == nullptr) continue;
        DynamicArray<int> const& segs = snap.m_nearSegs[size_t(i)];
        for (int n = 0; n < segs.Length(); ++n)
            if (BaseSegment<double> const* seg = cur->Seg()[segs[n]]) f(c, segs[n], *seg);
    }
}

// Curve ends come first, and polygon vertices are tried only when those gave no best candidate.
// Surface edge ends are offered in either case and compete with what is already stored.
bool CSnap::SnapToENDS(BEvent& event) {
    if (m_res.constrRay != nullptr) return false;
    SnapModesEachNearSeg(*this, [&](int c, int s, BaseSegment<double> const& seg) {
        // A closed segment has no ends to offer, and one without control points has nothing to
        // read.
        if (seg.m_closed || seg.Count() < 1) return;
        int const last = seg.Count() - 1;
        Vec3<double> p;
        seg.CalcCp(p, 0);
        // The index returned by AddSnapPoint goes straight on, so that the candidate is tied to
        // its curve, segment, control point and parameter. The call for the last control point
        // works the same way.
        m_res.SetGeomSnapCur(m_res.AddSnapPoint(event, p, e_SnapStoreIt, nullptr), c, s, 0,
                             seg.StartT());
        seg.CalcCp(p, last);
        m_res.SetGeomSnapCur(m_res.AddSnapPoint(event, p, e_SnapStoreIt, nullptr), c, s, last,
                             seg.EndT());
    });
    if (!SnapModesHasBest(m_res)) {
        for (int i = 0; i < m_nearPols.Length(); ++i) {
            int const pi = m_nearPols[i];
            Pol const* pol = m_polys.m_pols[pi];
            if (pol == nullptr || pol->m_points == nullptr || pol->m_polPnt.Length() < 2) continue;
            for (int k = 0; k < pol->m_polPnt.Length(); ++k) {
                Vec3<double> const& p = pol->m_points->m_pnts[pol->m_polPnt[k]].m_pos;
                // The pick names vertex k itself, so the parameter along an edge is marked as
                // unset.
                m_res.SetGeomSnapPol(m_res.AddSnapPoint(event, p, e_SnapStoreIt, nullptr), pi, k,
                                     c_pick_unset<double>);
            }
        }
    }
    for (int i = 0; i < m_nearSurfs.Length() && size_t(i) < m_nearEdgs.size(); ++i) {
        int const si = m_nearSurfs[i];
        Surf const* surf = m_polys.m_surfs[si];
        if (surf == nullptr) continue;
        // The nesting is near surface, then loop, then a list of edge numbers. ih and k therefore
        // index the surface's own loops and edges directly, while i is only the position in the
        // near list.
        auto const& loops = m_nearEdgs[size_t(i)];
        for (size_t ih = 0; ih < loops.size(); ++ih) {
            Container<BaseSegment<double>> const& edges = (*surf)[int(ih)];
            for (int n = 0; n < loops[ih].Length(); ++n) {
                int const k = loops[ih][n];
                BaseSegment<double> const* seg = edges[k];
                // An edge must pass both tests: it counts as outer and not singular, and it is not
                // singular by the surface's separate check.
                if (seg == nullptr || !surf->IsEdgOuterNotSing(int(ih), k) ||
                    surf->IsEdgSingular(int(ih), k))
                    continue;
                double const ts[2] = {seg->StartT(), seg->EndT()};
                for (double t : ts) {
                    Vec3<double> p;
                    seg->CalcPnt(p, t);
                    m_res.SetGeomSnapSurf(m_res.AddSnapPoint(event, p, e_SnapStoreIt, nullptr), si,
                                          int(ih), k, t);
                }
            }
        }
    }
    m_res.StoreBestSnapAsProjPnt();
    return SnapModesHasBest(m_res);
}

// Offers the feet of perpendiculars from the pivot: on near curve segments, then on polygon edges
// and polygon planes if the curves gave nothing, then on surface edges and the work-plane axes.
bool CSnap::SnapToPERP(BEvent& event) {
    if (m_res.constrRay != nullptr || m_res.pivot == nullptr) return false;
    Vec3<double> const pv = *m_res.pivot;
    int const pAxis = event.PAxis();
    bool const persp = !IsOrthoPAxis(pAxis);
    DynamicArray<SegCut<double, Vec3<double>>> feet;
    SnapModesEachNearSeg(*this, [&](int c, int s, BaseSegment<double> const& seg) {
        // The feet are collected per segment; leftovers from the previous one would be recorded
        // under the wrong segment number.
        feet.Reset();
        seg.IteratePerp(feet, pv, static_cast<e_PAxis>(pAxis));
        for (int k = 0; k < feet.Length(); ++k)
            m_res.SetGeomSnapCur(m_res.AddSnapPoint(event, feet[k].pos, e_SnapStoreIt, nullptr), c,
                                 s, -1, feet[k].t);
    });
    if (!SnapModesHasBest(m_res)) {
        for (int i = 0; i < m_nearPols.Length(); ++i) {
            int const pi = m_nearPols[i];
            Pol const* pol = m_polys.m_pols[pi];
            if (pol == nullptr || pol->m_points == nullptr) continue;
            int const nv = pol->m_polPnt.Length();
            if (nv < 2) continue;
            for (int j = 0; j < nv; ++j) {
                Vec3<double> a = pol->m_points->m_pnts[pol->m_polPnt[j]].m_pos;
                // The remainder closes the ring: with four vertices, edge 3 runs from vertex 3
                // back to vertex 0.
                Vec3<double> b = pol->m_points->m_pnts[pol->m_polPnt[(j + 1) % nv]].m_pos;
                if (!persp) {
                    // In an axis view both ends take the pivot's depth, so the foot is
                    // perpendicular as seen on screen. In view 5 (w = 2), the edge (0, 0, 0) to
                    // (10, 0, 10) and the pivot (4, 3, 7) give t = 0.4 and the foot (4, 0, 7);
                    // without the flattening t would be 0.55.
                    int const w = pAxis % 3;
                    a[w] = pv[w];
                    b[w] = pv[w];
                }
                double const t = ProjPntToLineNorm(pv, a, b - a);
                Vec3<double> const foot = a + (b - a) * t;
                m_res.SetGeomSnapPol(m_res.AddSnapPoint(event, foot, e_SnapStoreIt, nullptr), pi, j,
                                     t);
            }
        }
        // This second pass drops a perpendicular from the pivot onto the polygon's plane. Outside
        // an axis view it runs in addition to the edge feet, in an axis view only when these gave
        // no best candidate.
        if (persp || !SnapModesHasBest(m_res)) {
            for (int i = 0; i < m_nearPols.Length(); ++i) {
                int const pi = m_nearPols[i];
                Pol const* pol = m_polys.m_pols[pi];
                if (pol == nullptr || pol->m_points == nullptr || pol->m_polPnt.Length() <= 2)
                    continue;
                Vec3<double> nrm;
                // A polygon for which no normal can be computed has no direction to drop the
                // perpendicular along, so it is skipped.
                if (!PolNormal(*pol->m_points, pol->m_polPnt, nrm)) continue;
                Vec3<double> hit;
                if (pol->IntersectPolygonAxis(hit, pv, nrm, 1e-10))
                    m_res.SetGeomSnapPol(m_res.AddSnapPoint(event, hit, e_SnapStoreIt, nullptr), pi,
                                         hit);
            }
        }
    }
    for (int i = 0; i < m_nearSurfs.Length(); ++i) {
        if (!IsSurfNear(event, i, e_SnapSkip, e_SnapTest, e_SnapSkip, e_SnapSkip)) continue;
        SurfEdgeFeet(event, i, pv, false);
    }
    SNAP_OPTIONS const& o = m_res.snapOpts;
    if (o.snap != 0 && o.snap_axis != 0 && m_res.ucs != nullptr) {
        CSys<double> const& cs = m_res.ucs->m_cs;
        m_res.AddSnapPoint(event, SnapModesAxisFoot(cs, false, pv), e_SnapStoreIt, nullptr);
        // The test looks at the whole result, so a foot found earlier on a curve, polygon or
        // surface also ends the mode here, before the second axis is tried.
        if (SnapModesHasBest(m_res)) return true;
        m_res.AddSnapPoint(event, SnapModesAxisFoot(cs, true, pv), e_SnapStoreIt, nullptr);
        if (SnapModesHasBest(m_res)) return true;
    }
    m_res.StoreBestSnapAsProjPnt();
    return SnapModesHasBest(m_res);
}

// Shared by the perpendicular and tangent modes, with tangent choosing which points are computed.
// i is a position in m_nearSurfs, not a surface number; one outside the near lists adds nothing.
void CSnap::SurfEdgeFeet(BEvent const& event, int i, Vec3<double> const& pv, bool tangent) {
    if (i < 0 || i >= m_nearSurfs.Length() || size_t(i) >= m_nearEdgs.size()) return;
    int const si = m_nearSurfs[i];
    Surf const* surf = m_polys.m_surfs[si];
    if (surf == nullptr) return;
    e_PAxis const axis = event.PAxis();
    DynamicArray<SegCut<double, Vec3<double>>> feet;
    auto const& loops = m_nearEdgs[size_t(i)];
    for (size_t ih = 0; ih < loops.size(); ++ih) {
        Container<BaseSegment<double>> const& edges = (*surf)[int(ih)];
        for (int n = 0; n < loops[ih].Length(); ++n) {
            int const k = loops[ih][n];
            BaseSegment<double> const* seg = edges[k];
            if (seg == nullptr || !surf->IsEdgOuterNotSing(int(ih), k) ||
                surf->IsEdgSingular(int(ih), k))
                continue;
            feet.Reset();
            if (tangent)
                seg->IterateTan(feet, pv, axis);
            else
                seg->IteratePerp(feet, pv, axis);
            for (int f = 0; f < feet.Length(); ++f)
                m_res.SetGeomSnapSurf(
                    m_res.AddSnapPoint(event, feet[f].pos, e_SnapStoreIt, nullptr), si, int(ih), k,
                    feet[f].t);
        }
    }
}

// Works like the perpendicular mode but only on near curve segments and surface edges: polygon
// edges are straight, so they have no tangent points to offer.
bool CSnap::SnapToTAN(BEvent& event) {
    if (m_res.constrRay != nullptr || m_res.pivot == nullptr) return false;
    Vec3<double> const pv = *m_res.pivot;
    DynamicArray<SegCut<double, Vec3<double>>> pts;
    SnapModesEachNearSeg(*this, [&](int c, int s, BaseSegment<double> const& seg) {
        pts.Reset();
        seg.IterateTan(pts, pv, event.PAxis());
        for (int k = 0; k < pts.Length(); ++k)
            m_res.SetGeomSnapCur(m_res.AddSnapPoint(event, pts[k].pos, e_SnapStoreIt, nullptr), c,
                                 s, -1, pts[k].t);
    });
    for (int i = 0; i < m_nearSurfs.Length(); ++i) {
        if (!IsSurfNear(event, i, e_SnapSkip, e_SnapTest, e_SnapSkip, e_SnapSkip)) continue;
        SurfEdgeFeet(event, i, pv, true);
    }
    m_res.StoreBestSnapAsProjPnt();
    return SnapModesHasBest(m_res);
}

// Works in two steps: the near test first stores a candidate on the closest geometry, then that
// candidate's position is replaced by the centre of the segment or polygon it was found on. The
// distance to the event thus decides by the outline, not by the centre.
bool CSnap::SnapToCENT(BEvent& event) {
    if (m_res.constrRay != nullptr) return false;
    double const tol = event.ViewThresh();
    // The plane filter applies only while snapping is on the work plane. With cs null, every near
    // curve and polygon is admitted.
    CSys<double> const* cs = m_res.onWorkplane && m_res.ucs != nullptr ? &m_res.ucs->m_cs : nullptr;
    for (int i = 0; i < m_nearCurs.Length(); ++i) {
        Cur const* cur = m_curs.m_curs[m_nearCurs[i]];
        if (cur == nullptr) continue;
        if (cs != nullptr && !cur->IsCurveOnCS(*cs, tol)) continue;
        // The return value is not needed: the call is made for the candidate it stores, which
        // IsCurSegSnap looks at afterwards.
        IsCurveNear(event, i, e_SnapSkip, e_SnapStoreIt);
    }
    if (m_res.IsCurSegSnap()) {
        SnapPnt& b = *m_res.cands[size_t(m_res.best)];
        Cur const* cur = m_curs.m_curs[b.pick->ItemI()];
        BaseSegment<double> const* seg = cur != nullptr ? cur->Seg()[b.pick->EdgI()] : nullptr;
        // The position is overwritten in place, so the candidate's pick and its index in best stay
        // valid and SnapPoint moves the event to the centre.
        if (seg != nullptr) seg->CalcCenter(b.pos, m_curs.m_pnts, tol);
        return true;
    }
    // Reached only when no curve segment was the best hit, so curves take precedence over
    // polygons.
    for (int i = 0; i < m_nearPols.Length(); ++i) {
        Pol const* pol = m_polys.m_pols[m_nearPols[i]];
        if (pol == nullptr) continue;
        if (cs != nullptr && !pol->IsPolOnCS(*cs, tol)) continue;
        IsPolNear(event, i, e_SnapSkip, e_SnapStoreIt, e_SnapSkip);
    }
    if (m_res.IsPolEdgSnap()) {
        SnapPnt& b = *m_res.cands[size_t(m_res.best)];
        Pol const* pol = m_polys.m_pols[b.pick->ItemI()];
        if (pol != nullptr) pol->CalculatePolCenter(b.pos);
        return true;
    }
    m_res.StoreBestSnapAsProjPnt();
    return false;
}

bool CSnap::SnapToPOINTS(BEvent& event) {
    if (m_res.constrRay != nullptr || m_elems == nullptr) return false;
    for (int k = 0; k < m_elems->m_inPnts.Length(); ++k)
        m_res.SetGeomSnapPnt(
            m_res.AddSnapPoint(event, m_elems->m_inPnts[k], e_SnapStoreIt, nullptr), k);
    return SnapModesHasBest(m_res);
}

// This mode has no test for a constraint ray and so runs with one too. It offers the event point's
// foot on each projection ray, then lets the ruler or the constraint and grid adjust it.
bool CSnap::SnapToPROJ(BEvent& event) {
    Vec3<double> const& e = event.EventPnt();
    DynamicArray<int> list;
    for (size_t i = 0; i < m_res.projRays.size(); ++i) {
        ProjRay<double> const& ray = *m_res.projRays[i];
        Vec3<double> const foot =
            ray.origin + ray.direction * ProjPntToLineNorm(e, ray.origin, ray.direction);
        list.Reset();
        list.Add(int(i), 1);
        // A ray whose foot was not stored must not reach the adjustments below, which would
        // otherwise act for a ray that is not in play.
        if (m_res.AddSnapPoint(event, foot, e_SnapStoreIt, &list) < 0) continue;
        // The ruler has precedence; the constraint and grid step runs only when the ruler does not
        // apply. With several rays stored, the comment is that of the last one.
        if (m_res.SetProjRulerSnap(ray, event)) {
            m_res.SetSnapComment("rul");
        } else {
            m_res.SetProjConstGridSnap(ray, event);
            m_res.SetSnapComment("proj");
        }
    }
    return SnapModesHasBest(m_res);
}

bool CSnap::SnapToAXIS(BEvent& event) {
    if (!m_res.onWorkplane || m_res.ucs == nullptr) return false;
    CSys<double> const& cs = m_res.ucs->m_cs;
    Vec3<double> p = event.EventPnt();
    // In grid mode 2 the feet are taken from the grid-adjusted point. Only the local copy is
    // handed over, so the event keeps its own point for the distance comparison further down.
    if (m_res.snapOpts.snap_grid_mode == 2) m_res.CalculateGridEvent(p);
    Vec3<double> const fx = SnapModesAxisFoot(cs, false, p);
    Vec3<double> const fy = SnapModesAxisFoot(cs, true, p);
    if (m_res.constrRay == nullptr) {
        m_res.AddSnapPoint(event, fx, e_SnapStoreIt, nullptr);
        // Without a constraint the first axis wins whenever its foot is accepted, even if the
        // second axis is nearer.
        if (SnapModesHasBest(m_res)) return true;
        m_res.AddSnapPoint(event, fy, e_SnapStoreIt, nullptr);
        return SnapModesHasBest(m_res);
    }
    // Passing e_PAxisNone makes the work-plane normal decide the cut axis, whatever the view is.
    int const cut = SnapGrid::CutAxis(static_cast<int>(e_PAxisNone), cs.k);
    BRay<double> const& cr = *m_res.constrRay;
    Vec3<double> hit;
    auto tryAxis = [&](Vec3<double> const& f, Vec3<double> const& d) {
        if (!SnapGrid::CrossLines(hit, cr, BRay<double>(cs.origin, d), cut,
                                  SnapGrid::c_parallel_eps_f))
            return;
        // Nearness is tested with the foot on the axis, but the point stored is the crossing with
        // the constraint ray. The test call stores nothing, so c_snap_not_stored also counts as a
        // pass.
        int const r = m_res.AddSnapPoint(event, f, e_SnapTest, nullptr);
        if (r >= 0 || r == c_snap_not_stored)
            m_res.AddSnapPoint(event, hit, e_SnapStoreIt, nullptr);
    };
    Vec3<double> const& e = event.EventPnt();
    // Only the nearer axis is tried, the second one on equal distances. If that axis is parallel
    // to the constraint ray, the other is not used in its place.
    if (e.DistSq(fx) < e.DistSq(fy))
        tryAxis(fx, cs.i);
    else
        tryAxis(fy, cs.j);
    return SnapModesHasBest(m_res);
}

bool CSnap::SnapToNEAR(BEvent& event) {
    // Curves, polygons and surfaces all store into the same result before anything is decided, so
    // the best candidate is chosen across the three kinds.
    for (int i = 0; i < m_nearCurs.Length(); ++i) IsCurveNear(event, i, e_SnapSkip, e_SnapStoreIt);
    for (int i = 0; i < m_nearPols.Length(); ++i)
        IsPolNear(event, i, e_SnapSkip, e_SnapStoreIt, e_SnapStoreIt);
    for (int i = 0; i < m_nearSurfs.Length(); ++i)
        IsSurfNear(event, i, e_SnapSkip, e_SnapStoreIt, e_SnapStoreIt, e_SnapStoreIt);
    // The ruler and grid steps work on the geometry named by the pick, so a best candidate without
    // one cannot be used.
    if (!SnapModesHasBest(m_res) || m_res.cands[size_t(m_res.best)]->pick == nullptr) return false;
    SNAP_OPTIONS const& o = m_res.snapOpts;
    bool const grid = m_res.IsGridOn();
    if (m_res.constrRay == nullptr && !grid) {
        if (o.snap != 0 && o.snap_ruler != 0) {
            m_res.SetNearRulerSnap(*this, event);
            // The comment is chosen after the ruler step, since only then is it known whether the
            // ruler took effect.
            m_res.SetSnapComment(m_res.IsGeomRulerSnap() ? "rul" : "near");
        } else {
            m_res.SetSnapComment("near");
        }
        return true;
    }
    if (m_res.SetNearConstGridSnap(*this, event)) {
        m_res.SetSnapComment("near");
        return true;
    }
    // The near candidates must be wiped when they cannot be brought onto the constraint or grid.
    // As this is the last mode, SnapPoint would otherwise take the leftover best as its result and
    // skip the fall-backs. The list, the index, the comment and the ray indices are cleared
    // together so that they agree.
    m_res.cands.clear();
    m_res.best = -1;
    m_res.SetSnapComment("");
    m_res.indexArray.Reset();
    return false;
}
