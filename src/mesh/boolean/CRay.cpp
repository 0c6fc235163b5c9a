/*
 * Intersects a line with polygons and gathers the hits in one list, which later queries search by
 * object and polygon index. Both kinds of cast end in Cast, where the tests run from cheap to
 * costly: bounding sphere, normal, ray parameter, then the polygon itself. Nothing here empties
 * cuts, so hits add up over several casts. CalcEdgeNorm reads such a list and needs its ray to
 * have been cast beforehand.
 */
#include "mesh/boolean/CRay.h"

#include "base/Line.h"
#include "geom/elem/Points.h"
#include "mesh/boolean/CVolumes.h"
#include "mesh/boolean/PolNormal.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"

#include <cmath>
#include <limits>

int CRay::Cast(int k, Polys& s, double tol, bool wholeLine) {
    double const dirLen = dir.Length();
    // Written so that a NaN length is refused along with a zero one; the hits found so far stay.
    if (!(dirLen > 0.0)) return cuts.Length();
    Container<Pol>& pols = s.m_pols;
    for (int i = 0; i < pols.Length(); ++i) {
        Pol* pol = pols[i];
        if (pol == nullptr || pol->Length() < 3) continue;
        // Cheap rejection first: the polygon's bubble against the line.
        double const reach = wholeLine ? pol->m_bubble.radius : pol->m_bubble.radius + tol;
        if (!(DistPntLineNorm(pol->m_bubble.centre, origin, dir) < reach)) continue;
        // The side the polygon faces, also for a concave one whatever corner it starts at.
        Vec3<double> n;
        if (!PolNormal(s.m_pnts, pol->m_polPnt, n)) continue;
        // Drops polygons whose normal is within 0.0001 radians of square to the line, where t
        // would come from dividing by a tiny d.
        if (wholeLine) {
            double const a = n.Angle(dir);
            if (a > 1.5706963267948966 && a < 1.5708963267948965) continue;
        }
        double const d = n.Dot(dir);
        // A polygon parallel to the ray keeps this lowest value, so the test against -tol drops it
        // without a division by zero.
        double t = -std::numeric_limits<double>::max();
        if (d != 0.0) t = n.Dot(pol->Pos(0) - origin) / d;
        if (!wholeLine && !(t > -tol)) continue;
        if (wholeLine && d == 0.0) continue;
        Vec3<double> const hit = origin + dir * t;
        if (pol->m_pol2d.m_obj == nullptr) pol->Alloc2d();
        int edge = -1;
        double edgeT = -1.0;
        // The border is tested first so that a hit there keeps its edge and parameter; only other
        // hits need the inside test.
        if (!pol->IsPntOnEdgePolygon(hit, edge, edgeT, tol)) {
            edge = -1;
            edgeT = -1.0;
            if (!pol->IsPntInsidePolygon(hit, tol)) continue;
        }
        RayObjCut c;
        c.obj = wholeLine ? -1 : k;
        c.pol = i;
        c.edge = edge;
        c.edgeT = edgeT;
        c.elemId = pol->m_elemI;
        c.normal = n;
        c.t = t;
        cuts.Add(c, pols.Length() > 0 ? pols.Length() : 1);
    }
    return cuts.Length();
}

void CRay::CutRay(CVolumes& set, double tol) {
    for (int j = 0; j < set.objects.Length(); ++j)
        if (set.objects[j] != nullptr) CutRay(j, *set.objects[j], tol);
}

int CRay::CutRay(int k, Polys& s, double tol) {
    return Cast(k, s, tol, false);
}

int CRay::CutAxis(Polys& s, double tol) {
    return Cast(-1, s, tol, true);
}

bool CRay::FindPolEdge(TEdgI<double>& out, int k, int p) const {
    if (k == -1 || p == -1) return false;
    for (int c = 0; c < cuts.Length(); ++c) {
        RayObjCut const& h = cuts[c];
        if (h.obj == k && h.pol == p && h.edge != -1) {
            out.edge = h.edge;
            out.t = h.edgeT;
            return true;
        }
    }
    return false;
}

bool CRay::CalcEdgeNorm(Vec3<double>& out, CVolumes const& set, int k, int p, int q, CRay const&,
                        CRay const& ray2, CRay const&) {
    if (k == -1 || p == -1) return false;
    if (k < 0 || k >= set.objects.Length() || set.objects[k] == nullptr) return false;
    CutEdgLeg const& obj = *set.objects[k];
    if (p < 0 || p >= obj.m_pols.Length() || obj.m_pols[p] == nullptr) return false;
    TEdgI<double> e;
    e.t = std::numeric_limits<double>::max();
    // k and p must number the same objects and polygons as when ray2 was cast.
    if (!ray2.FindPolEdge(e, k, p)) return false;
    PE at;
    at.m_pol = p;
    at.m_edg = e.edge;
    int const m = obj.m_polTopo.PolEdgIncidPol(at);
    if (m == -1) return false;
    // A negative q gives r = -1 whatever the neighbour is.
    int const r = (q >= 0 && obj.m_polTopo.IsPolConnectedPol(m, q)) ? m : -1;
    return obj.CalcEdgeScaleNormal(out, p, e.edge, r);
}
