// The read-only geometric questions of one polygon: nearest point and edge, centre and corner,
// edge directions, plane distances, inside / on-plane / on-edge tests, line and segment hits
// and the crossing count of an open segment.

#include "base/BRay.h"
#include "base/CSys.h"
#include "base/Line.h"
#include "base/VectorArray.h"
#include "geom/elem/Points.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/PolChain.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace {

// The angle tolerance of normals and of "parallel to the plane".
constexpr double c_angTol = 0.001;

using pol_chain::ChainOk;
using pol_chain::Proj;

// Whether a and b coincide within tol on every axis (a box test).
bool QueryCoincide(Vec3<double> const& a, Vec3<double> const& b, double tol) {
    // The comparison is strict, so a difference of exactly tol on one axis already separates the
    // points, and with tol 0 even identical points do not coincide.
    return std::abs(a.x - b.x) < tol && std::abs(a.y - b.y) < tol && std::abs(a.z - b.z) < tol;
}

// Closes the chain: the corner after n - 1 is corner 0, so edge k runs from corner k to
// QueryNext(k, n) and a polygon has as many edges as corners.
int QueryNext(int k, int n) {
    return k + 1 < n ? k + 1 : 0;
}

} // namespace

// The result is a position in m_polPnt, not an index into the point store; p is read but not
// changed.
int Pol::CalcNearestPntI(Vec3<double>& p) const {
    if (m_points == nullptr) return -1;
    return CalculateNearestPnt3D(*m_points, m_polPnt, p);
}

// Entries of idx outside the store are skipped but still count in the numbering, so the result can
// index idx directly. At equal distance the earlier entry wins; -1 means that idx is empty or
// names no stored point. Squared distances are enough here because they are only compared.
int Pol::CalculateNearestPnt3D(Points<double> const& pts, DynamicArray<int> const& idx,
                               Vec3<double> const& p) {
    int best = -1;
    double bestD = 0.0;
    for (int m = 0; m < idx.Length(); ++m) {
        int const i = idx[m];
        if (i < 0 || i >= pts.Length()) continue;
        double const d = pts.m_pnts[i].m_pos.DistSq(p);
        if (best < 0 || d < bestD) {
            best = m;
            bestD = d;
        }
    }
    return best;
}

int Pol::calculateNearestEdgIndex(Vec3<double>& p) const {
    int const n = m_polPnt.Length();
    if (n == 0 || !ChainOk(*this)) return -1;
    // Of edges at the same distance the first in chain order wins.
    int best = -1;
    double bestD = 0.0;
    for (int k = 0; k < n; ++k) {
        double const d = DistPntEdg(p, Pos(k), Pos(QueryNext(k, n)));
        if (best < 0 || d < bestD) {
            best = k;
            bestD = d;
        }
    }
    return best;
}

// This is the mean of the corners, not the centroid of the area, so extra points on a side pull it
// over. For (0,0), (1,0), (2,0), (2,2), (0,2) it gives (1, 0.8), while the square's middle is (1,
// 1). out keeps its old value when there are no corners or the chain is not usable.
void Pol::CalculatePolCenter(Vec3<double>& out) const {
    int const n = m_polPnt.Length();
    if (n == 0 || !ChainOk(*this)) return;
    static VectorArray<Vec3<double>, double> s_pos;
    s_pos.Reset();
    for (int k = 0; k < n; ++k) s_pos.Add(Pos(k), n);
    Vec3<double> sum(0.0, 0.0, 0.0);
    for (int k = 0; k < n; ++k) sum += s_pos[k];
    out = sum / static_cast<double>(n);
}

// Picks the corner that lies furthest back along the frame's diagonal i + j. With unit axes at the
// origin, d = (1,1,0) and dd = 2: corner (3,1,0) gives t = 2, corner (0,2,0) gives t = 1, and the
// second wins. Equal values keep the earlier corner, and a zero diagonal makes every t 0, which
// selects corner 0.
bool Pol::CalculatePolCorner(Vec3<double>& out, CSys<double> const& frame) const {
    int const n = m_polPnt.Length();
    if (n == 0 || !ChainOk(*this)) return false;
    Vec3<double> const d = frame.i + frame.j;
    double const dd = d.LengthSq();
    int best = 0;
    double bestT = 0.0;
    for (int k = 0; k < n; ++k) {
        double const t = dd == 0.0 ? 0.0 : (Pos(k) - frame.origin).Dot(d) / dd;
        if (k == 0 || t < bestT) {
            best = k;
            bestT = t;
        }
    }
    out = Pos(best);
    return true;
}

// A result of 0 does not prove flatness: it also stands for an unusable chain and for a first
// corner that gives no normal.
double Pol::CalcPlanarDist() const {
    int const n = m_polPnt.Length();
    if (n <= 3 || !ChainOk(*this)) return 0.0;
    Vec3<double> nrm(0.0, 0.0, 0.0);
    if (!CalcSurfNormFnc(*m_points, m_polPnt, nrm, c_angTol)) return 0.0;
    Vec3<double> const& p0 = Pos(0);
    double worst = 0.0;
    // The normal comes from corners 0, 1 and n - 1, which therefore lie in the plane already. The
    // corners left to measure are 2 to n - 2, just corner 2 in a quad.
    for (int k = 2; k <= n - 2; ++k) {
        double const d = std::abs((Pos(k) - p0).Dot(nrm));
        if (d > worst) worst = d;
    }
    return worst;
}

// Snaps p to an end of edge k. The start corner is tested first and wins when both ends are within
// tol. pnt receives the index in the point store and pos the position in the chain; both stay as
// they were when the result is false.
bool Pol::roundPntToEdgePoints(int& pnt, int& pos, Vec3<double>*, Vec3<double>& p, int k,
                               double tol) const {
    int const n = m_polPnt.Length();
    if (k < 0 || k >= n || !ChainOk(*this)) return false;
    if (QueryCoincide(p, Pos(k), tol)) {
        pnt = m_polPnt[k];
        pos = k;
        return true;
    }
    int const k1 = QueryNext(k, n);
    if (QueryCoincide(p, Pos(k1), tol)) {
        pnt = m_polPnt[k1];
        pos = k1;
        return true;
    }
    return false;
}

bool Pol::CalcEdgTan(Vec3<double>& out, int k) const {
    // Cleared before any check, so that every false return leaves the zero vector and not a stale
    // direction.
    out = Vec3<double>(0.0, 0.0, 0.0);
    int const n = m_polPnt.Length();
    if (k < 0 || k >= n || !ChainOk(*this)) return false;
    Vec3<double> const d = Pos(QueryNext(k, n)) - Pos(k);
    double const len = d.Length();
    if (len == 0.0) return false;
    out = d / len;
    return true;
}

// A bad edge index or an unusable chain leaves out unchanged, with no sign to the caller.
void Pol::CalcEdgCent(int k, Vec3<double>& out) const {
    int const n = m_polPnt.Length();
    if (k < 0 || k >= n || !ChainOk(*this)) return;
    out = (Pos(k) + Pos(QueryNext(k, n))) * 0.5;
}

void Pol::CalcEdgPerpOut(BRay<double>& ray, int k, double t) const {
    Pol2D const* proj = Proj(*this);
    int const n = m_polPnt.Length();
    if (proj == nullptr || k < 0 || k >= n || !ChainOk(*this)) return;
    Vec3<double> tan;
    CalcEdgTan(tan, k);
    Vec3<double> const& nrm = proj->frame.k;
    // The projection's frames make its 2-D coordinates left- or right-handed by the corner
    // the normal came from; its orientation flag tells which side is out.
    ray.direction = proj->acw ? nrm.Cross(tan).Unit() : tan.Cross(nrm).Unit();
    Vec3<double> const& a = Pos(k);
    // t is a fraction of the edge and is not clamped: 0 is the start corner, 0.5 the middle, and
    // values outside 0 to 1 put the origin on the edge's extension.
    ray.origin = a + (Pos(QueryNext(k, n)) - a) * t;
}

// Gives the place of p's foot on edge k as a fraction, clamped to the edge. For an edge from
// (0,0,0) to (4,0,0), p = (1,5,0) gives 4 / 16 = 0.25, and p = (6,0,0) gives 24 / 16 = 1.5,
// returned as 1. An edge of zero length gives 0, which avoids the division by dd.
double Pol::CalculateEdg_t(int k, Vec3<double> const& p) const {
    int const n = m_polPnt.Length();
    if (k < 0 || k >= n || !ChainOk(*this)) return 0.0;
    Vec3<double> const& a = Pos(k);
    Vec3<double> const d = Pos(QueryNext(k, n)) - a;
    double const dd = d.LengthSq();
    if (dd == 0.0) return 0.0;
    double const t = (p - a).Dot(d) / dd;
    return t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
}

// Appends edge k itself and the edges that IsJumperEdg pairs with it, in ascending order. out is
// not emptied first.
void Pol::GetEdgMultiEdg(DynamicArray<int>& out, int k) const {
    int const n = m_polPnt.Length();
    if (k < 0 || k >= n) return;
    for (int m = 0; m < n; ++m)
        if (m == k || IsJumperEdg(k, m)) out.Add(m, 4);
}

// Measures two points against one plane so that the normal is computed once. The distances are
// absolute: they do not tell whether a and b lie on the same side.
void Pol::CalculatePnt2PolDist(double& da, double& db, Vec3<double> const& a,
                               Vec3<double> const& b) const {
    da = 0.0;
    db = 0.0;
    if (m_polPnt.Length() < 3 || !ChainOk(*this)) return;
    Vec3<double> nrm(0.0, 0.0, 0.0);
    // Without a normal there is no plane: both distances stay 0.
    if (!CalcSurfNormFnc(*m_points, m_polPnt, nrm, c_angTol)) return;
    Vec3<double> const& p0 = Pos(0);
    da = std::abs((a - p0).Dot(nrm));
    db = std::abs((b - p0).Dot(nrm));
}

// p is flattened into the projection's frame first, so its height over the plane has no influence:
// a point far above the interior counts as inside. IsPntOnPolygonCS covers the height.
bool Pol::IsPntInsidePolygon(Vec3<double> const& p, double tol) const {
    Pol2D const* proj = Proj(*this);
    if (proj == nullptr) return false;
    Vec2<double> p2;
    proj->frame._TRANSF_XY(p2, p);
    return proj->IsPntInsidePolygon2D(p2, tol);
}

// Tests the plane alone, not the outline. Dividing by the length of k makes the result a true
// distance even when the axis is not a unit vector.
bool Pol::IsPntOnPolygonCS(Vec3<double> const& p, double tol) const {
    Pol2D const* proj = Proj(*this);
    if (proj == nullptr) return false;
    Vec3<double> const& k = proj->frame.k;
    double const len = k.Length();
    if (len == 0.0) return false;
    return std::abs((p - proj->frame.origin).Dot(k)) / len < tol;
}

bool Pol::IsPolOnCS(CSys<double> const& frame, double tol) const {
    if (!ChainOk(*this)) return false;
    double const len = frame.k.Length();
    // A frame without a normal has no plane to lie on.
    if (len == 0.0) return false;
    for (int m = 0; m < m_polPnt.Length(); ++m)
        if (std::abs((Pos(m) - frame.origin).Dot(frame.k)) / len > tol) return false;
    return true;
}

bool Pol::IsPolEdgOnLine(int k, Vec3<double> const& a, Vec3<double> const& b, double tol) const {
    int const n = m_polPnt.Length();
    if (k < 0 || k >= n || !ChainOk(*this)) return false;
    Vec3<double> const d = b - a;
    auto dist = [&](Vec3<double> const& p) {
        // A line through two equal points is that point.
        return d.LengthSq() == 0.0 ? p.Dist(a) : DistPntLineNorm(p, a, d);
    };
    // Distance to a straight line is largest at one end of an edge, so two ends within tol put the
    // whole edge within tol. The line is not limited to the stretch between a and b.
    return dist(Pos(k)) < tol && dist(Pos(QueryNext(k, n))) < tol;
}

bool Pol::IsPntOnEdgePolygon(Vec3<double> const& p, double tol) const {
    int edge = -1;
    double t = -1.0;
    return IsPntOnEdgePolygon(p, edge, t, tol);
}

// Reports the first edge in chain order that lies within tol. A point on corner 2 of a square is
// thus reported as edge 1 with t = 1, while corner 0 comes out as edge 0 with t = 0. On false,
// edge and t are both -1.
bool Pol::IsPntOnEdgePolygon(Vec3<double> const& p, int& edge, double& t, double tol) const {
    edge = -1;
    t = -1.0;
    int const n = m_polPnt.Length();
    if (n == 0 || !ChainOk(*this)) return false;
    for (int k = 0; k < n; ++k) {
        Vec3<double> const& a = Pos(k);
        Vec3<double> const& b = Pos(QueryNext(k, n));
        if (!(DistPntEdg(p, a, b) < tol)) continue;
        edge = k;
        t = CalculateEdg_t(k, p);
        if (QueryCoincide(p, a, tol)) t = 0.0;
        // Tested after the start, so on an edge so short that p coincides with both ends, t
        // becomes 1.
        if (QueryCoincide(p, b, tol)) t = 1.0;
        return true;
    }
    return false;
}

// Cuts the endless line through p with the polygon's plane, so hits behind p count too. hit is
// written before the inside test and can hold a point outside the outline when the result is
// false.
bool Pol::IntersectPolygonAxis(Vec3<double>& hit, Vec3<double> const& p, Vec3<double> const& dir,
                               double tol) const {
    Pol2D const* proj = Proj(*this);
    if (proj == nullptr || !ChainOk(*this)) return false;
    Vec3<double> const& k = proj->frame.k;
    double const ang = dir.Angle(k);
    if (ang < 0.0) return false; // a zero direction or normal
    if (std::abs(ang - std::numbers::pi / 2) <= c_angTol) return false;
    double const den = dir.Dot(k);
    if (den == 0.0) return false;
    // The lengths of dir and k need not be 1, as they cancel out in hit. For the plane z = 0, p =
    // (0,0,5) and dir = (0,0,-2), s = -5 / -2 = 2.5 and hit is the origin.
    double const s = (Pos(0) - p).Dot(k) / den;
    hit = p + dir * s;
    return IsPntInsidePolygon(hit, tol);
}

bool Pol::intersectPolygonAbscissa(Vec3<double>& hit, Vec3<double> const& a, Vec3<double> const& b,
                                   double tol) const {
    Pol2D const* proj = Proj(*this);
    if (proj == nullptr || !ChainOk(*this)) return false;
    Vec3<double> const& k = proj->frame.k;
    Vec3<double> const d = b - a;
    double const ang = d.Unit().Angle(k);
    if (ang < 0.0) return false;
    if (std::abs(ang - std::numbers::pi / 2) <= c_angTol) return false;
    double const den = d.Dot(k);
    if (den == 0.0) return false;
    // d keeps its full length, so s is a fraction of the way from a to b: heights 4 and -4 over
    // the plane give s = 0.5.
    double const s = (Pos(0) - a).Dot(k) / den;
    hit = a + d * s;
    // The start point itself never counts, the end point does.
    if (!(1e-10 < s && s <= 1.0)) return false;
    return IsPntInsidePolygon(hit, tol);
}

int Pol::intersectPolygonOpenEdge(Vec3<double> const& a, Vec3<double> const& b, double tol) const {
    Pol2D const* proj = Proj(*this);
    if (proj == nullptr) return 0;
    double const len = (b - a).Length();
    if (len == 0.0) return 0;
    Vec2<double> a2;
    Vec2<double> b2;
    proj->frame._TRANSF_XY(a2, a);
    proj->frame._TRANSF_XY(b2, b);
    // Turns tol into a fraction of the segment, which the projection leaves unchanged. With a
    // length of 10 and tol 0.01, crossings count from 0.001 to 0.999, which keeps hits at the
    // segment's own ends out.
    return intersectPolygonOpenEdge2D(a2, b2, tol / len, tol);
}

// Counts crossings so that one through a shared vertex counts once. For the square (0,0), (2,0),
// (2,2), (0,2) and the segment (-1,-1) to (3,3), edge 0 counts at its start, edge 1 at its end,
// edge 2 is skipped because edge 1 took that vertex, and edge 3 counts at its end. That makes 3,
// and the closing correction for vertex 0 brings it to 2.
int Pol::intersectPolygonOpenEdge2D(Vec2<double> const& a, Vec2<double> const& b, double rt,
                                    double tol) const {
    Pol2D const* proj = Proj(*this);
    if (proj == nullptr || !ChainOk(*this)) return 0;
    int const n = m_polPnt.Length();
    BBox2D<double> seg;
    seg.Set2Pnt(a, b);
    Vec2<double> const d = b - a;

    int count = 0;
    bool prevEnd = false;      // the previous edge's crossing lay at its end
    bool firstAtStart = false; // edge 0 counted a crossing at its start vertex
    for (int k = 0; k < n; ++k) {
        bool const afterEnd = prevEnd;
        // Cleared before the tests below, so an edge that is skipped cannot pass an older hit on
        // to its successor.
        prevEnd = false;
        if (!proj->edgeBoxes[k].IsBoxOverlap(seg, 2.0 * tol)) continue;
        int const k1 = QueryNext(k, n);
        Vec2<double> const& p = proj->points[k];
        Vec2<double> const e = proj->points[k1] - p;
        double const den = d.Cross(e);
        // An edge of zero length also ends here, since its cross product is 0.
        if (std::abs(den) < 1e-10) continue; // parallel to the segment
        Vec2<double> const ap = p - a;
        // Solves a + d * w = p + e * v; the cross product with e removes v, and the one with d
        // removes w.
        double const w = ap.Cross(e) / den; // along a-b
        double const v = ap.Cross(d) / den; // along the edge
        if (!(rt <= w && w <= 1.0 - rt && 0.0 <= v && v <= 1.0)) continue;
        double const elen = Pos(k1).Dist(Pos(k));
        // The tolerance becomes a fraction of this edge, so the vertex zone has the same length on
        // long and short edges.
        double const et = elen > 0.0 ? tol / elen : 0.0;
        if (v <= et) {
            // Through the start vertex: the previous edge counted it at its end already.
            if (afterEnd) continue;
            ++count;
            if (k == 0) firstAtStart = true;
        } else {
            ++count;
            prevEnd = v >= 1.0 - et;
        }
    }
    // Edge n-1 precedes edge 0: a crossing through vertex 0 was counted by both.
    if (prevEnd && firstAtStart) --count;
    return count;
}
