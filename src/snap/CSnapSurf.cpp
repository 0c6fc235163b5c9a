// The surface near test: control points, edges, iso-curves and (in perspective views) the
// interior of NURBS and flat surfaces. The first stage with a hit ends the test.

#include "snap/CSnap.h"

#include "base/BRay.h"
#include "base/CSys.h"
#include "geom/curve/SegCutLeg.h"
#include "geom/knot/BKnot.h"
#include "geom/surface/NurbsSurface.h"
#include "geom/surface/SurFoot.h"
#include "mesh/polys/BEvent.h"
#include "mesh/polys/FSurf.h"
#include "mesh/polys/NSurf.h"
#include "mesh/polys/Surf.h"
#include "options/SnapOptions.h"

#include <cmath>
#include <limits>

namespace {

// Feet closer than this to the event ray pierce the surface.
constexpr double c_surf_pierce = 1e-10;

// Axis values 0 to 5 are the orthographic views; anything else, such as -1 or 6, counts as
// perspective.
bool SurfSnapIsPersp(BEvent const& event) {
    int const a = event.PAxis();
    return a < 0 || a > 5;
}

// A knot direction is closed (periodic) when its first knot differs from the knot at the
// degree's position.
bool SurfSnapIsClosed(BKnot<double> const& k) {
    // With degree 3, knots starting 0 0 0 0 are open, while -3 -2 -1 0 are closed. The count test
    // keeps k[p] inside the array.
    int const p = k.Degree();
    if (k.Count() <= p || p < 0) return false;
    return k[0] != k[p];
}

// The number of iso lines of a knot direction: one per distinct control point.
int SurfSnapIsoCount(BKnot<double> const& k, bool closed) {
    // Open, 8 knots of degree 3 give 8 - 1 - 3 = 4 lines. Closed, the last control points repeat
    // the first, so the degree is taken off again: 11 knots give 11 - 1 - 3 - 3 = 4. Too few knots
    // give 0 rather than a negative count.
    int const n = k.Count() - 1 - k.Degree() - (closed ? k.Degree() : 0);
    return n > 0 ? n : 0;
}

} // namespace

// Here i is a position in m_nearSurfs, not a surface index, and m_nearEdgs is read at the same
// position. The stage methods below rely on the checks made here and use the surface pointer
// without testing it. A stage set to e_SnapSkip is passed over, and the interior is tried in
// perspective views only.
bool CSnap::IsSurfNear(BEvent const& event, int i, e_SnapStore ctrl, e_SnapStore edge,
                       e_SnapStore iso, e_SnapStore interior) {
    if (i < 0 || i >= m_nearSurfs.Length() || size_t(i) >= m_nearEdgs.size()) return false;
    if (m_polys.m_surfs[m_nearSurfs[i]] == nullptr) return false;
    if (ctrl != e_SnapSkip && IsSurfNearCp(event, i, ctrl)) return true;
    if (edge != e_SnapSkip && IsSurfNearEdg(event, i, edge)) return true;
    if (iso != e_SnapSkip && IsSurfNearIso(event, i, iso)) return true;
    if (interior != e_SnapSkip && SurfSnapIsPersp(event) && IsSurfNearInterior(event, i, interior))
        return true;
    return false;
}

// A flat surface offers the control points of its near edges, a NURBS surface its whole control
// net. AddSnapPoint answers in three ways: out of reach is no hit, another negative value is a hit
// that was not stored, and 0 or more is the index to which the pick is attached.
bool CSnap::IsSurfNearCp(BEvent const& event, int i, e_SnapStore ctrl) {
    int const s = m_nearSurfs[i];
    Surf* surf = m_polys.m_surfs[s];
    bool hit = false;
    if (surf->IsFSurf()) {
        std::vector<DynamicArray<int>> const& loops = m_nearEdgs[size_t(i)];
        for (int ih = 0; ih < int(loops.size()) && ih < surf->IhCount(); ++ih) {
            Container<BaseSegment<double>> const& edges = (*surf)[ih];
            for (int n = 0; n < loops[size_t(ih)].Length(); ++n) {
                int const e = loops[size_t(ih)][n];
                BaseSegment<double> const* seg = edges[e];
                if (seg == nullptr || !surf->IsEdgOuterNotSing(ih, e) || surf->IsEdgSingular(ih, e))
                    continue;
                for (int k = 0; k < seg->Count(); ++k) {
                    int const r = m_res.AddSnapPoint(event, seg->PC(k).CalcCp(), ctrl, nullptr);
                    // This test has to come before the one for r < 0, which treats the point as a
                    // hit.
                    if (r == c_snap_out_of_reach) continue;
                    hit = true;
                    // A hit that was not stored hides the rest of this edge's points.
                    if (r < 0) break;
                    m_res.SetGeomSnapSurf(r, s, ih, e, k);
                }
            }
        }
        return hit;
    }
    if (!surf->IsNSurf()) return false;
    NurbsSurface<double> const& ns = static_cast<NSurf*>(surf)->Nurbs();
    int const nu = ns.CountU();
    int const nv = ns.CountV();
    for (int u = 0; u < nu; ++u) {
        for (int v = 0; v < nv; ++v) {
            Vec3<double> p;
            GP gp;
            gp.m_u = u;
            gp.m_v = v;
            ns.Cp(p, gp);
            int const r = m_res.AddSnapPoint(event, p, ctrl, nullptr);
            if (r == c_snap_out_of_reach) continue;
            hit = true;
            // Leaves only the current row of v; the next u still gets its turn.
            if (r < 0) break;
            m_res.SetGeomSnapSurfCP(r, s, u, v);
        }
    }
    return hit;
}

// Finds the nearest point on each near edge and offers it as a snap point, so several edges of one
// surface can hit in one call. Orthographic views measure from the event point along the view
// axis, perspective views from the event ray.
bool CSnap::IsSurfNearEdg(BEvent const& event, int i, e_SnapStore edge) {
    int const s = m_nearSurfs[i];
    Surf* surf = m_polys.m_surfs[s];
    bool const persp = SurfSnapIsPersp(event);
    double const pix = double(m_res.snapOpts.snap_pixels);
    double const f = OrthoThresh(event);
    e_PAxis const axP = static_cast<e_PAxis>(6);
    bool hit = false;
    std::vector<DynamicArray<int>> const& loops = m_nearEdgs[size_t(i)];
    for (int ih = 0; ih < int(loops.size()) && ih < surf->IhCount(); ++ih) {
        Container<BaseSegment<double>>& edges = (*surf)[ih];
        for (int n = 0; n < loops[size_t(ih)].Length(); ++n) {
            int const e = loops[size_t(ih)][n];
            BaseSegment<double>* seg = edges[e];
            if (seg == nullptr || !surf->IsEdgOuterNotSing(ih, e) || surf->IsEdgSingular(ih, e))
                continue;
            SegCutLeg<double> cut;
            if (persp) {
                // In perspective a pixel covers more length the farther away it is, so the pixel
                // tolerance is converted at the centre of this edge's own bounds.
                BBubble<double> const& b = surf->BubbleDEFER(ih, e, axP);
                seg->IterateRayLeg(cut, event.EventRay(), event.CalcSnapThreshPersp(pix, b.centre),
                                   0.0);
            } else {
                seg->IteratePntAxis(cut, event.EventPnt(), event.PAxis(), f, 0.0);
            }
            if (cut.pos.m_obj == nullptr) continue;
            int const r = m_res.AddSnapPoint(event, *cut.pos.m_obj, edge, nullptr);
            if (r == c_snap_out_of_reach) continue;
            hit = true;
            // An unstored hit still counts for the result, but there is no stored entry to attach
            // the edge and its parameter to.
            if (r >= 0) m_res.SetGeomSnapSurf(r, s, ih, e, cut.t);
        }
    }
    return hit;
}

// Tries every iso line of a NURBS surface in both directions. Each line is searched span by span
// and offers at most one snap point, its nearest.
bool CSnap::IsSurfNearIso(BEvent const& event, int i, e_SnapStore iso) {
    int const s = m_nearSurfs[i];
    Surf* surf = m_polys.m_surfs[s];
    if (!surf->IsNSurf()) return false;
    GridSurface<double> const& gs = static_cast<NSurf*>(surf)->Nurbs();
    bool const persp = SurfSnapIsPersp(event);
    double const f = OrthoThresh(event);
    double const pix = double(m_res.snapOpts.snap_pixels);
    double const tp =
        persp ? event.CalcSnapThreshPersp(pix, surf->BubbleDEFER(static_cast<e_PAxis>(6)).centre)
              : f;
    bool hit = false;
    DynamicArray<double> div;
    for (int dir = 0; dir < 2; ++dir) {
        // In the first pass u is held fixed and the search runs along v; in the second the roles
        // swap. kIso supplies the fixed values, kRun the spans.
        BKnot<double> const& kIso = dir == 0 ? gs.m_knot_u : gs.m_knot_v;
        BKnot<double> const& kRun = dir == 0 ? gs.m_knot_v : gs.m_knot_u;
        bool const closedIso = SurfSnapIsClosed(kIso);
        bool const closedRun = SurfSnapIsClosed(kRun);
        // The array is shared by both passes, so the parameters of the first must be cleared.
        div.Reset();
        kRun.Calc5IsoT(div, 0, closedRun, e_IsoRangeAll);
        // One span needs two parameters.
        if (div.Length() < 2) continue;
        int const count = SurfSnapIsoCount(kIso, closedIso);
        for (int h = 0; h < count; ++h) {
            double const t = kIso.CalcFastIsoT(h, closedIso);
            SegCutLeg<double> best;
            for (int k = 0; k + 1 < div.Length(); ++k) {
                SegCutLeg<double> cut;
                double const a = div[k];
                double const b = div[k + 1];
                bool found;
                if (dir == 0)
                    found = persp ? gs.IterateFootPntIsoU(cut, event.EventRay(), a, b, t, tp)
                                  : gs.IterateFootPntAxisIsoU(cut, event.EventPnt(), event.PAxis(),
                                                              a, b, t, f);
                else
                    found = persp ? gs.IterateFootPntIsoV(cut, event.EventRay(), a, b, t, tp)
                                  : gs.IterateFootPntAxisIsoV(cut, event.EventPnt(), event.PAxis(),
                                                              a, b, t, f);
                if (!found || cut.pos.m_obj == nullptr) continue;
                // The nearest foot over all spans wins, and at equal distance the earlier span
                // keeps it. An empty best is tested first because its distance means nothing yet.
                if (best.pos.m_obj == nullptr || cut.dist < best.dist)
                    best.Set(*cut.pos.m_obj, cut.t, cut.dist);
            }
            if (best.pos.m_obj == nullptr) continue;
            int const r = m_res.AddSnapPoint(event, *best.pos.m_obj, iso, nullptr);
            if (r == c_snap_out_of_reach) continue;
            hit = true;
            if (r < 0) continue;
            // Both setters take the surface parameters in the order u, v, so the fixed value t
            // comes first for a u line and last for a v line.
            if (dir == 0)
                m_res.SetGeomSnapSurfIsoU(r, s, h, t, best.t);
            else
                m_res.SetGeomSnapSurfIsoV(r, s, h, best.t, t);
        }
    }
    return hit;
}

// Reports where the event ray pierces the surface. A NURBS surface is searched patch by patch
// between neighbouring iso parameters; a flat one is cut as a plane and the point then tested
// against its outline. A surface of any other kind gives no hit.
bool CSnap::IsSurfNearInterior(BEvent const& event, int i, e_SnapStore interior) {
    int const s = m_nearSurfs[i];
    Surf* surf = m_polys.m_surfs[s];
    BRay<double> const& ray = event.EventRay();
    if (surf->IsNSurf()) {
        GridSurface<double> const& gs = static_cast<NSurf*>(surf)->Nurbs();
        DynamicArray<double> tu;
        DynamicArray<double> tv;
        gs.m_knot_u.Calc5IsoT(tu, 0, SurfSnapIsClosed(gs.m_knot_u), e_IsoRangeAll);
        gs.m_knot_v.Calc5IsoT(tv, 0, SurfSnapIsClosed(gs.m_knot_v), e_IsoRangeAll);
        SurFoot<double, Vec3<double>> best;
        // Starting at the largest double lets the first foot found replace it, and also makes the
        // test after the loops fail when no patch gave one.
        best.m_dist = std::numeric_limits<double>::max();
        for (int a = 0; a + 1 < tu.Length(); ++a) {
            for (int b = 0; b + 1 < tv.Length(); ++b) {
                SurFoot<double, Vec3<double>> rec;
                rec.m_dist = std::numeric_limits<double>::max();
                Vec2<double> const lo(tu[a], tv[b]);
                Vec2<double> const hi(tu[a + 1], tv[b + 1]);
                if (!IterateSurfRayFnc<double, GridSurface<double>>(rec, ray, gs, lo, hi,
                                                                    c_surf_pierce))
                    continue;
                if (rec.m_dist < best.m_dist) best = rec;
            }
        }
        // Near is not enough here: the foot must lie on the ray within the piercing tolerance.
        // Written as a negation, the test also rejects NaN.
        if (!(best.m_dist < c_surf_pierce)) return false;
        int const r = m_res.AddSnapPoint(event, best.m_pnt, interior, nullptr);
        if (r == c_snap_out_of_reach) return false;
        if (r >= 0) m_res.SetGeomSnapSurf(r, s, Vec2<double>(best.m_u, best.m_v));
        return true;
    }
    if (!surf->IsFSurf()) return false;
    FSurf const& fs = *static_cast<FSurf*>(surf);
    CSys<double> frame;
    if (!fs.CalcCSys(frame)) return false;
    Vec3<double> p = ray.origin;
    frame.IntersectEventCSys(p, ray);
    Vec3<double> const& n = frame.k;
    // Picks the axis along which the plane's normal is largest: a normal of (0.1, 0.9, 0.4) gives
    // 1. Seen along that axis the outline cannot collapse into a line. A tie goes to the later
    // axis.
    int axis = 2;
    if (std::fabs(n.x) > std::fabs(n.y) && std::fabs(n.x) > std::fabs(n.z))
        axis = 0;
    else if (std::fabs(n.y) > std::fabs(n.z))
        axis = 1;
    if (!fs.IsPntInsideFSurf(p, static_cast<e_PAxis>(axis), c_surf_pierce)) return false;
    int const r = m_res.AddSnapPoint(event, p, interior, nullptr);
    if (r == c_snap_out_of_reach) return false;
    if (r >= 0) m_res.SetGeomSnapSurf(r, s, p);
    return true;
}
