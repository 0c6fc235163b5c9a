/*
 * Casts nine rays from the window rectangle into the volumes and keeps what they meet: the wall
 * depth, the front and back polygons, and an edge normal for each side that has one. The
 * constructor does the measuring and leaves its results in the public fields. BuildCorners later
 * reads the edge flag and normal of one side and shifts the points near that side by an amount
 * that depends on their depth. It changes the caller's point store in place, then refreshes the
 * surfaces that use it.
 */
#include "objects/arch/WallDepthEdge.h"

#include "base/BRay.h"
#include "base/Sort.h"
#include "geom/segment/BaseSegment.h"
#include "mesh/boolean/CRay.h"
#include "mesh/boolean/CVolumes.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/Surf.h"
#include "objects/arch/WindowOpt.h"
#include "options/RectToolSize.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// A hit face is the front or back face when its normal lies this close to the window normal.
constexpr double c_wdeFaceAngle = 0.001;
// The builders' size threshold: the single-precision 1e-5 compared in double.
constexpr double c_wdeBand = static_cast<double>(1e-5f);
// A moved point slides along an edge that leaves X by more than this.
constexpr double c_wdeSlideAngle = 0.017453292519943295; // 1 degree
// Guards two divisors, the edge's component along the window normal and the X component of a slide
// direction. The slide direction is not normalised, so there the limit is a length.
constexpr double c_wdeParallel = 1e-10;

// The nine ray origins in the rectangle: bottom row, middle row, top row, left to right.
constexpr double c_wdeGrid[9][2] = {{-0.5, -0.5}, {0, -0.5},   {0.5, -0.5}, {-0.5, 0}, {0, 0},
                                    {0.5, 0},     {-0.5, 0.5}, {0, 0.5},    {0.5, 0.5}};
// These index c_wdeGrid: entries 3 and 5 are the ends of the middle row, at half height.
// Reordering the table means changing them too.
constexpr int c_wdeLeftRay = 3;
constexpr int c_wdeRightRay = 5;

Vec3<double> WdeToWindow(Vec3<double> const& n, CSys<double> const& f) {
    return Vec3<double>(n.Dot(f.i), n.Dot(f.j), -n.Dot(f.k));
}

} // namespace

WallDepthEdge::WallDepthEdge(CVolumes& volumes, CSys<double> const& frame, WindowObjOpt const& opt,
                             RectToolSize const& size, double tol) {
    double const x = size.X();
    double const y = size.Y();
    // Normalised so that a scaled frame does not scale the ray direction, along which hit.t is
    // measured and compared with tol.
    Vec3<double> k = frame.k;
    k.Normalize();
    Vec3<double> const into = k * -1.0;

    // The rays outlive the loop because the two middle side rays are needed again for the edge
    // normals.
    std::vector<std::unique_ptr<CRay>> rays;
    int frontElem = -1;
    int backElem = -1;
    double backT = 0.0;
    bool backFound = false;
    for (auto const& g : c_wdeGrid) {
        Vec3<double> o;
        frame.CalcPntCsToWorld(o, g[0] * x, g[1] * y, 0.0);
        rays.push_back(std::make_unique<CRay>(o, into));
        CRay& ray = *rays.back();
        ray.CutRay(volumes, tol);
        if (ray.cuts.Length() > 1) SortArray(ray.cuts.m_buffer, 0, ray.cuts.Length() - 1);
        for (int h = 0; h < ray.cuts.Length(); ++h) {
            RayObjCut const& hit = ray.cuts[h];
            double const toFront = hit.normal.Angle(k);
            double const toBack = hit.normal.Angle(into);
            // Where several hits qualify as the front face, the last one met stays. The lower
            // bound on the angle rejects a negative result.
            if (toFront >= 0.0 && toFront <= c_wdeFaceAngle && hit.t < tol) frontElem = hit.elemId;
            // The nearest back face over the nine rays wins, so hits at 0.3 and 0.25 give a depth
            // of 0.25.
            if (toBack >= 0.0 && toBack <= c_wdeFaceAngle && hit.t > 0.0 &&
                (!backFound || hit.t < backT)) {
                backFound = true;
                backT = hit.t;
                backElem = hit.elemId;
            }
        }
    }

    // The mode affects the depth alone; polygons and edges are measured in every mode.
    switch (opt.DrillMode()) {
    case 1:
        depth = backFound ? backT : 0.0;
        break;
    case 2:
        depth = opt.DrillDepth();
        break;
    default:
        depth = 0.0;
        break;
    }

    if (frontElem >= 0) volumes.LocateElemPol(frontObject, frontPolygon, frontElem);
    if (backElem >= 0) volumes.LocateElemPol(backObject, backPolygon, backElem);
    // An object index without a polygon is dropped, so that the pair is either complete or -1 in
    // both parts.
    if (frontPolygon < 0) frontObject = -1;
    if (backPolygon < 0) backObject = -1;

    Vec3<double> n;
    CRay const& left = *rays[c_wdeLeftRay];
    CRay const& right = *rays[c_wdeRightRay];
    // The normal is read only after a successful call, which is why both sides can share n.
    leftEdge =
        CRay::CalcEdgeNorm(n, volumes, frontObject, frontPolygon, backPolygon, left, left, left);
    if (leftEdge) leftNormal = WdeToWindow(n, frame);
    rightEdge =
        CRay::CalcEdgeNorm(n, volumes, frontObject, frontPolygon, backPolygon, right, right, right);
    if (rightEdge) rightNormal = WdeToWindow(n, frame);
}

void WallDepthEdge::BuildCorners(Polys& polys, double x, e_lrc side) const {
    bool found = false;
    Vec3<double> nrm;
    double xs = 0.0;
    double s = 0.0;
    if (side == e_left) {
        found = leftEdge;
        nrm = leftNormal;
        xs = -x / 2;
        s = 1.0;
    } else if (side == e_right) {
        found = rightEdge;
        nrm = rightNormal;
        xs = x / 2;
        s = -1.0;
    }
    if (!found) return;

    // Only the x and z parts count, as the shear works in plan. (cx, cy) is the normal's plan
    // direction turned by a quarter, and a normal without a plan part leaves both at 0, which ends
    // the method below.
    double const len = std::sqrt(nrm.x * nrm.x + nrm.z * nrm.z);
    double const cx = len > 1e-10 ? -nrm.z / len : 0.0;
    double const cy = len > 1e-10 ? nrm.x / len : 0.0;
    // An edge with no component along the window normal runs parallel to the window plane:
    // the shear is undefined and the side is left as it is.
    if (std::fabs(s * cx) < c_wdeParallel) return;

    // The edge segments and the point-to-surface table must match the current points before
    // PntIncidEdgSeg is asked for the edges at a point.
    for (int i = 0; i < polys.m_surfs.Length(); ++i)
        if (Surf* sf = polys.m_surfs.m_items[i]) sf->ReAllocEdgSeg();
    Points<double>& store = polys.m_pnts;
    int const count = store.m_pnts.Length();
    if (polys.m_surfTopo.m_pntSurfI.Length() != count) {
        polys.m_surfTopo.m_surfs = &polys.m_surfs;
        polys.m_surfTopo.m_pnts = &store;
        polys.m_surfTopo.AllocPntSurfI();
    }

    // Band selection: the points nearest the side, as wide as the farthest one that must move.
    std::vector<char> moved(count, 0);
    std::vector<Vec3<double>> target(count);
    double band = 0.0;
    for (int i = 0; i < count;) {
        Vec3<double> const p = store.m_pnts[i].m_pos;
        // q is the x at depth p.z on the line through (xs, 0) along the normal's plan direction.
        // With xs = -0.5, a normal of equal x and z parts and p.z = 0.2, q is -0.3, so a point on
        // the left side moves inward by 0.2.
        double const t = (cx * (xs - p.x) - cy * p.z) / (s * cx);
        double const q = p.x + s * t;
        double const a = s * (p.x - xs);
        double const b = s * (q - xs);
        double const e = s * (p.x - q);
        // A point moves when it lies on or outside that line, or no deeper inward than one that
        // already moves. Each move can widen the band, so the scan restarts to catch points passed
        // over earlier; it ends because every restart marks a new point.
        if (!moved[i] && (e <= 0.0 || a < band + c_wdeBand)) {
            moved[i] = 1;
            target[i] = Vec3<double>(p.x + s * b, p.y, p.z);
            band = std::max(band, a);
            i = 0;
            continue;
        }
        ++i;
    }

    // Points on sloped edges slide along them instead of moving straight.
    Vec3<double> const xAxis(1.0, 0.0, 0.0);
    for (int i = 0; i < count; ++i) {
        if (!moved[i]) continue;
        Container<BaseSegment<double>> edges;
        polys.m_surfTopo.PntIncidEdgSeg(i, edges);
        double best = -1.0;
        Vec3<double> bestDir(0.0, 0.0, 0.0);
        for (int k = 0; k < edges.Length(); ++k) {
            BaseSegment<double> const& seg = *edges[k];
            if (seg.Count() < 2) continue;
            Vec3<double> a;
            Vec3<double> b;
            seg.CalcCp(a, 0);
            seg.CalcCp(b, 1);
            Vec3<double> const dir = b - a;
            double ang = dir.Angle(xAxis);
            if (ang < 0.0) continue;
            // Folds the angle so that the edge's sense does not matter: 150 degrees counts as 30.
            // The edge closest to X is the one followed.
            if (ang > 1.5707963267948966) ang = 3.141592653589793 - ang;
            if (best < 0.0 || ang < best) {
                best = ang;
                bestDir = dir;
            }
        }
        if (best > c_wdeSlideAngle && std::fabs(bestDir.x) > c_wdeParallel) {
            Vec3<double> const p = store.m_pnts[i].m_pos;
            // Keeps the target x and lets the other coordinates follow the edge: with direction
            // (2, 0, 1) and 0.4 to go in x, t is 0.2 and z changes by 0.2.
            double const t = (target[i].x - p.x) / bestDir.x;
            target[i] = p + bestDir * t;
        }
    }

    // Positions are written only once every target is known, so the slide step above works from
    // unmoved points whatever their order.
    for (int i = 0; i < count; ++i)
        if (moved[i]) store.m_pnts[i].m_pos = target[i];
    for (int i = 0; i < polys.m_surfs.Length(); ++i)
        if (Surf* sf = polys.m_surfs.m_items[i]) {
            sf->RefreshP();
            sf->RefreshBoxRecur();
        }
}
