// Snapping on the plain polygons of a polygon set: points, edges and faces under the cursor
// become snap candidates of the scene event, which ranks them.

#include "base/CSys.h"
#include "base/Line.h"
#include "base/PlanarPolygon.h"
#include "geom/elem/PolPick.h"
#include "mesh/polys/BEvent.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/SnapData.h"
#include "mesh/polys/WrapPick.h"

#include <cmath>

namespace {

// Culls each polygon against the cursor by its bounding bubble, then tests the survivors in three
// passes that run from corners to edges to the face. The order matters: a corner near the cursor
// suppresses the edges that meet there, and a near corner or edge suppresses the face. Distances
// are compared in viewport coordinates against one squared radius, while the positions and normals
// offered are in world space. Polygons are handled independently of each other, so neighbours
// sharing a point each offer it.
constexpr unsigned c_kinds = f_SnapPolygon | f_SnapPolEdge | f_SnapPolVertex;
// A normal closer than this to the ray's direction (2/pi rad) faces away from the viewer.
constexpr double c_backAngle = 0.6366197723675814;

// Axis 6 projects in perspective and 7 isometrically; every other value goes to the orthographic
// projection, which also needs the axis itself.
void ToVpt(BEvent const& ev, e_PAxis axis, Vec2<double>& out, Vec3<double> const& w) {
    if (axis == 6)
        ev.CalcPerspPntVpt(out, w);
    else if (axis == 7)
        ev.CalcIsoPntVpt(out, w);
    else
        ev.CalcOrthoPntVpt(out, w, axis);
}

// Left squared so that callers compare with rSq and need no root: offsets 3 and 4 give 25, which
// is within a radius of 5.
double DistSq(Vec2<double> const& a, Vec2<double> const& b) {
    double const dx = a.x - b.x;
    double const dy = a.y - b.y;
    return dx * dx + dy * dy;
}

void Offer(BEvent& ev, SSlave<Hnd> const& hnd, SSlave<Wrap>& wrap, f_SnapMask kind,
           PolPick<double> const& pick, Vec3<double> const& pnt, Vec3<double> const& norm) {
    ev.AddSnapPnt(hnd, kind, new WrapPick(pick, wrap), pnt, norm);
}

// The candidates of polygon j (see Polys::CalcNearSnap).
void SnapPol(Pol const& pol, Points<double> const& pnts, BEvent& ev, SSlave<Hnd> const& hnd,
             SSlave<Wrap>& wrap, CSys<double> const& frame, int j, f_SnapMask mask, double rSq) {
    int const n = pol.Length();
    int const np = pnts.Length();
    if (n < 2) return;
    // Checked for the whole chain before any work, because the passes below index the point store
    // without further tests.
    for (int k = 0; k < n; ++k)
        if (pol.m_polPnt[k] < 0 || pol.m_polPnt[k] >= np) return; // a damaged chain offers nothing
    e_PAxis const axis = ev.PAxis();
    Vec2<double> const& cur = ev.EventVpt();
    BRay<double> const& ray = ev.EventRay();

    // Each entry is projected once and reused by all three passes.
    DynamicArray<Vec3<double>> world(n);
    DynamicArray<Vec2<double>> vpt(n);
    for (int k = 0; k < n; ++k) {
        frame.CalcPntCsToWorld(world[k], pnts.m_pnts[pol.m_polPnt[k]].m_pos);
        ToVpt(ev, axis, vpt[k], world[k]);
    }

    // Stays zero for a two-point chain, whose corners and edges are then offered with a zero
    // normal.
    Vec3<double> norm(0, 0, 0);
    if (n >= 3) {
        Vec3<double> local(0, 0, 0);
        CalcSurfNormFnc(pnts, pol.m_polPnt, local, 0.001);
        frame.CalcVectorCsToWorld(norm, local);
        double const ln = norm.Length();
        double const ld = ray.direction.Length();
        if (ln > 0.0 && ld > 0.0) {
            double c = norm.Dot(ray.direction) / (ln * ld);
            // Rounding can push the cosine slightly past 1 or -1, where acos would return NaN.
            c = c > 1.0 ? 1.0 : (c < -1.0 ? -1.0 : c);
            if (std::acos(c) < c_backAngle) norm = -norm;
        }
    }

    // Points.
    DynamicArray<int> near(n, ReserveMem{});
    if ((mask & f_SnapPolVertex) != 0) {
        // Holds positions in the chain, not point indices, so the edge pass can compare them with
        // its own k and m.
        for (int k = 0; k < n; ++k)
            if (DistSq(vpt[k], cur) <= rSq) near.Add(k, n);
        for (int q = 0; q < near.Length(); ++q) {
            int const k = near[q];
            int const idx = pol.m_polPnt[k];
            // A point the chain names twice is offered once, at its last near position: with
            // entries 4, 7, 4 all near, position 0 is skipped and positions 1 and 2 are offered.
            bool later = false;
            for (int s = q + 1; s < near.Length() && !later; ++s)
                later = pol.m_polPnt[near[s]] == idx;
            if (later || idx == -1) continue;
            Offer(ev, hnd, wrap, f_SnapPolVertex,
                  PolPick<double>(j, 0, k, 0, c_pick_unset<double>,
                                  Vec3<double>(c_pick_unset<double>, c_pick_unset<double>,
                                               c_pick_unset<double>)),
                  world[k], norm);
        }
    }
    // Finds nothing when corners were not asked for, since the list is then empty; edges are then
    // offered right up to their ends.
    auto isNear = [&near](int k) {
        for (int q = 0; q < near.Length(); ++q)
            if (near[q] == k) return true;
        return false;
    };

    // Edges.
    DynamicArray<int> edgK(n, ReserveMem{});
    DynamicArray<double> edgT(n, ReserveMem{});
    if ((mask & f_SnapPolEdge) != 0) {
        for (int k = 0; k < n; ++k) {
            // Wraps the last edge back to the first corner: with n = 4, k = 3 gives m = 0.
            int const m = (k + 1) % n;
            double const t = ray.ProjectRayToEdge(world[k], world[m]);
            // The ends belong to the corner pass. Written as a negation so that a NaN parameter is
            // rejected too.
            if (!(t > 0.0 && t < 1.0)) continue;
            Vec3<double> on;
            on.EvalOnEdge(world[k], world[m], t);
            Vec2<double> v;
            ToVpt(ev, axis, v, on);
            // The parameter was found in space, so the point must be projected before its distance
            // to the cursor can be judged.
            if (DistSq(v, cur) > rSq || isNear(k) || isNear(m)) continue;
            edgK.Add(k, n);
            edgT.Add(t, n);
        }
        for (int q = 0; q < edgK.Length(); ++q) {
            int const k = edgK[q];
            Vec3<double> local;
            // Evaluated between the stored points with the same parameter, then carried to world
            // through the frame.
            local.EvalOnEdge(pnts.m_pnts[pol.m_polPnt[k]].m_pos,
                             pnts.m_pnts[pol.m_polPnt[(k + 1) % n]].m_pos, edgT[q]);
            Vec3<double> w;
            frame.CalcPntCsToWorld(w, local);
            Offer(ev, hnd, wrap, f_SnapPolEdge,
                  PolPick<double>(j, 0, k, -1, edgT[q],
                                  Vec3<double>(c_pick_unset<double>, c_pick_unset<double>,
                                               c_pick_unset<double>)),
                  w, norm);
        }
    }

    // Face.
    if ((mask & f_SnapPolygon) != 0 && near.Length() == 0 && edgK.Length() == 0 && n >= 3) {
        // The inside test runs on the projected outline, whereas the offered position comes from
        // meeting the ray with the plane through the first corner.
        if (IsPntInPolygonFnc(cur, vpt, 1e-10) != e_InOutEdgeIn) return;
        Vec3<double> hit;
        if (!ray.IntersectRayPlane(hit, world[0], norm)) return;
        Offer(ev, hnd, wrap, f_SnapPolygon,
              PolPick<double>(j, -1, -1, -1, c_pick_unset<double>, hit), hit, norm);
    }
}

} // namespace

void Polys::CalcNearSnap(BEvent& ev, SSlave<Hnd> const& hnd, SSlave<Wrap>& wrap,
                         CSys<double> const& frame, f_SnapMask mask) const {
    if ((mask & c_kinds) == 0 || m_pols.Length() == 0) return;
    BaseViewport<double> const* vp = ev.VptC();
    if (vp == nullptr) return;
    // Turns the snap distance from pixels into viewport units: a pixel size of 0.5 and 10 pixels
    // give r = 5 and rSq = 25.
    double const r = vp->PixSize() * SnapData::Cur().snapPix;
    double const rSq = r * r;
    e_PAxis const axis = ev.PAxis();
    bool const ortho = axis >= 0 && axis <= 5;
    for (int j = 0; j < m_pols.Length(); ++j) {
        Pol const* pol = m_pols[j];
        if (pol == nullptr) continue;
        BBubble<double> bubble = pol->m_bubble;
        // Only the centre is carried to world; the radius is used as stored, so this test relies
        // on a frame that keeps lengths.
        frame.CalcPntCsToWorld(bubble.centre, pol->m_bubble.centre);
        bool hit = false;
        if (ortho) {
            int const u = s_xpaxis[axis];
            int const v = s_ypaxis[axis];
            BBox2D<double> box;
            box.valid = true;
            // The square around the bubble in the two axes the view shows: centre (10, 4) with
            // radius 3 spans (7, 1) to (13, 7).
            box.min =
                Vec2<double>(bubble.centre[u] - bubble.radius, bubble.centre[v] - bubble.radius);
            box.max =
                Vec2<double>(bubble.centre[u] + bubble.radius, bubble.centre[v] + bubble.radius);
            hit = ev.IsIntersectBox2D(box, r);
        } else {
            hit = ev.IsIntersectInPersp(bubble, nullptr, r);
        }
        // The index j goes into every pick, so it must remain the polygon's position in m_pols.
        if (hit) SnapPol(*pol, m_pnts, ev, hnd, wrap, frame, j, mask, rSq);
    }
}
