/*
 * Cuts one polygon with an in-plane segment or with a plane, and answers two questions about the
 * resulting cut records: whether a chord between two of them starts into the polygon, and which
 * edge they share. Each member that reads geometry first obtains the projection checked against
 * the current chain and returns false without it. Edge k runs from chain entry k to the entry
 * after it, cyclically, and all edge parameters follow that direction. The segment query finds
 * candidate parameters in 2-D and hands them to one routine that applies the ranges, snaps to
 * vertices and drops duplicates; the plane query writes its records directly from signed
 * distances.
 */
#include "mesh/polys/PolCut.h"
#include "mesh/polys/PolChain.h"

#include "base/CSys.h"
#include "geom/elem/Points.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using pol_chain::ChainOk;

// The projection built for the current chain, with the chain's points in the store; null
// otherwise.
Pol::Pol2D const* PolCutProj(Pol const& pol) {
    // Both checks are needed: the first keeps Pos(k) inside the point store, the second guarantees
    // one projected point and one edge box per entry. Past this, callers index all three for any k
    // below the chain length, which is then at least 1.
    return ChainOk(pol) ? pol_chain::Proj(pol) : nullptr;
}

// Compares per axis and strictly, so the tolerance region is a cube, and a tolerance of 0 matches
// nothing, not even equal points.
bool Coincide(Vec3<double> const& a, Vec3<double> const& b, double tol) {
    return std::abs(a.x - b.x) < tol && std::abs(a.y - b.y) < tol && std::abs(a.z - b.z) < tol;
}

bool Coincide2(Vec2<double> const& a, Vec2<double> const& b, double tol) {
    return std::abs(a.x - b.x) < tol && std::abs(a.y - b.y) < tol;
}

int Next(int k, int n) {
    return k + 1 < n ? k + 1 : 0;
}
int Prev(int k, int n) {
    return k > 0 ? k - 1 : n - 1;
}

// Parameter of p's foot on the line a + t·(b - a); 0 for a = b.
double Foot(Vec2<double> const& p, Vec2<double> const& a, Vec2<double> const& b) {
    // The parameter is not clamped: for a = (0,0), b = (4,0), p = (6,3) it is 24 / 16 = 1.5,
    // beyond b. Callers rely on this to tell on which side of the edge a point falls.
    Vec2<double> const d = b - a;
    double const dd = d.Dot(d);
    return dd == 0.0 ? 0.0 : (p - a).Dot(d) / dd;
}

// Distance of p from the line through a and b (from a when they coincide).
double LineDist(Vec2<double> const& p, Vec2<double> const& a, Vec2<double> const& b) {
    Vec2<double> const d = b - a;
    double const len = d.Length();
    if (len == 0.0) return p.Dist(a);
    return std::abs(d.Cross(p - a)) / len;
}

// Unit vector of v; zero when shorter than 1e-10 of size, the extent of the polygon it lies
// in: a fixed length would be a fair share of a polygon 1e-5 m wide.
Vec2<double> Unit2(Vec2<double> const& v, double size) {
    double const len = v.Length();
    // The negated comparison also turns a NaN length into the zero vector. The separate test for 0
    // matters when size is 0, where 0 >= 0 would otherwise lead to a division by zero.
    return !(len >= 1e-10 * size) || len == 0.0 ? Vec2<double>(0.0, 0.0) : v / len;
}

// The larger side of the projection's box.
double ProjSize(Pol::Pol2D const& proj) {
    return std::max(proj.box.max.x - proj.box.min.x, proj.box.max.y - proj.box.min.y);
}

// The angle from `from` to `to` in [0, 2·pi): the unsigned angle, taken the other way round
// when the turn runs against the projection's orientation. -1 for a zero vector.
double TurnAngle(Vec2<double> const& from, Vec2<double> const& to, bool acw) {
    double a = from.Angle(to);
    if (a < 0.0) return a;
    double const cr = from.Cross(to);
    // For acw the angle is counted clockwise, so it sweeps the interior from the previous edge to
    // the next. From (0,1) to (1,0) the cross product is -1 and the angle stays pi/2; from (0,1)
    // to (-1,0) it is +1 and becomes 3·pi/2.
    if (acw ? cr > 0.0 : cr < 0.0) a = 2.0 * std::numbers::pi - a;
    return a;
}

} // namespace

bool intersectLines2D_inside(double& s, double& t, Vec2<double> const& a, Vec2<double> const& b,
                             Vec2<double> const& p, Vec2<double> const& q, double st, double et) {
    Vec2<double> const d = b - a;
    Vec2<double> const e = q - p;
    double const den = d.Cross(e);
    if (den == 0.0) return false;
    Vec2<double> const ap = p - a;
    // From a + s·d = p + t·e, crossing with e removes t and crossing with d removes s. With a =
    // (0,0), b = (4,0), p = (1,-1), q = (1,3): den = 16, s = 4 / 16 = 0.25, t = 4 / 16 = 0.25, the
    // point (1,0).
    s = ap.Cross(e) / den;
    t = ap.Cross(d) / den;
    return -st <= s && s <= 1.0 + st && -et <= t && t <= 1.0 + et;
}

bool intersectPolygonEdge_template_addCut(DynamicArray<PNTEDGPARAMPARAM>& cuts, Pol const& pol,
                                          int k, double edgT, double segT, double st, double et) {
    int const n = pol.m_polPnt.Length();
    if (k < 0 || k >= n) return false;
    // Written as negated ranges so that a NaN parameter is rejected too.
    if (!(-st <= segT && segT <= 1.0 + st)) return false;
    if (!(-et <= edgT && edgT <= 1.0 + et)) return false;
    PNTEDGPARAMPARAM c;
    c.edg = k;
    c.edgT = edgT;
    c.segT = segT;
    int vertex = -1;
    if (std::abs(edgT) <= et)
        vertex = k;
    else if (std::abs(edgT - 1.0) <= et)
        vertex = Next(k, n);
    // Neighbouring edges both reach their common vertex, one at parameter 1 and the other at 0.
    // The first one to report it keeps the record, including its edge and segT.
    if (vertex >= 0) {
        for (int m = 0; m < cuts.Length(); ++m)
            if (cuts[m].polPos == vertex) return false;
        c.pnt = pol.m_polPnt[vertex];
        c.polPos = vertex;
        c.pos = pol.Pos(vertex);
    } else {
        Vec3<double> const& p = pol.Pos(k);
        c.pos = p + (pol.Pos(Next(k, n)) - p) * edgT;
    }
    cuts.Add(c, 8);
    return true;
}

bool Pol::intersectPolygonEdge(DynamicArray<PNTEDGPARAMPARAM>& cuts, Vec3<double> const& a,
                               Vec3<double> const& b, double tol) const {
    // Earlier content is discarded even when the query then fails. New cuts arrive in edge order,
    // not in order along the segment; segT gives the latter.
    cuts.Reset();
    Pol2D const* proj = PolCutProj(*this);
    if (proj == nullptr) return false;
    double const slen = (b - a).Length();
    // A segment without length has no direction to cut along.
    if (slen == 0.0) return false;
    // Converts the length tolerance to a parameter tolerance: tol 0.01 on a segment of length 2
    // gives 0.005. The same is done per edge for et.
    double const st = tol / slen;
    Vec2<double> a2;
    Vec2<double> b2;
    proj->frame._TRANSF_XY(a2, a);
    proj->frame._TRANSF_XY(b2, b);
    BBox2D<double> segBox;
    segBox.Set2Pnt(a2, b2);
    Vec2<double> const sd = b2 - a2;
    double const size = ProjSize(*proj);

    int const n = m_polPnt.Length();
    for (int k = 0; k < n; ++k) {
        if (!proj->edgeBoxes[k].IsBoxOverlap(segBox, 11.0 * tol)) continue;
        int const k1 = Next(k, n);
        double const elen = Pos(k1).Dist(Pos(k));
        // A zero-length edge is no edge to cut; its ends are cut through their other edges.
        if (elen == 0.0) continue;
        double const et = tol / elen;
        Vec2<double> const& P = proj->points[k];
        Vec2<double> const& Q = proj->points[k1];
        // Feet are taken both ways: ta and tb place the segment's ends on the edge, sP and sQ
        // place the edge's ends on the segment. The latter supply segT when a cut falls on an edge
        // end.
        double const ta = Foot(a2, P, Q);
        double const tb = Foot(b2, P, Q);
        double const sP = Foot(P, a2, b2);
        double const sQ = Foot(Q, a2, b2);
        bool const ina = -et <= ta && ta <= 1.0 + et;
        bool const inb = -et <= tb && tb <= 1.0 + et;

        double const ang = Unit2(Q - P, size).Angle(Unit2(sd, size));
        double da = 0.0;
        double db = 0.0;
        // A direction too short to normalise gives the angle -1 and so takes the near-parallel
        // branches below.
        if (ang > 0.01 && ang < std::numbers::pi - 0.01) {
            da = LineDist(a2, P, Q);
            db = LineDist(b2, P, Q);
        } else if (!ina && !inb) {
            da = LineDist(P, a2, b2);
            db = LineDist(Q, a2, b2);
        } else {
            // For near-parallel lines the distance is measured where the two pieces overlap. An
            // end beyond the edge is replaced by the edge end on its side, since its own distance
            // would grow with the overshoot even at a tiny slant.
            da = ina ? LineDist(a2, P, Q) : LineDist(ta < 0.0 ? P : Q, a2, b2);
            db = inb ? LineDist(b2, P, Q) : LineDist(tb < 0.0 ? P : Q, a2, b2);
        }

        if (da <= tol && db <= tol) {
            // The segment lies along the edge.
            if (ina && inb) {
                intersectPolygonEdge_template_addCut(cuts, *this, k, ta, 0.0, st, et);
                intersectPolygonEdge_template_addCut(cuts, *this, k, tb, 1.0, st, et);
            } else if (!ina && !inb) {
                // With both ends outside, the segment covers the edge only if they lie on opposite
                // sides; then both edge ends are cuts. With both on one side the pieces are
                // disjoint and nothing is added.
                if ((ta < -et && tb > 1.0 + et) || (ta > 1.0 + et && tb < -et)) {
                    intersectPolygonEdge_template_addCut(cuts, *this, k, 0.0, sP, st, et);
                    intersectPolygonEdge_template_addCut(cuts, *this, k, 1.0, sQ, st, et);
                }
            } else {
                // One end lies in the edge, the other beyond one of its ends.
                double const tIn = inb ? tb : ta;
                double const tOut = inb ? ta : tb;
                double const sIn = inb ? 1.0 : 0.0;
                Vec3<double> const& pIn = inb ? b : a;
                // The overlap runs from the inner end to the edge end the segment leaves by. If
                // those two coincide it has shrunk to a point, and this edge adds no cut for it.
                if (tOut < -et && !Coincide(pIn, Pos(k), tol)) {
                    intersectPolygonEdge_template_addCut(cuts, *this, k, tIn, sIn, st, et);
                    intersectPolygonEdge_template_addCut(cuts, *this, k, 0.0, sP, st, et);
                } else if (tOut > 1.0 + et && !Coincide(pIn, Pos(k1), tol)) {
                    intersectPolygonEdge_template_addCut(cuts, *this, k, tIn, sIn, st, et);
                    intersectPolygonEdge_template_addCut(cuts, *this, k, 1.0, sQ, st, et);
                }
            }
            continue;
        }

        // Not along the edge: an end of the segment on the edge's line, else the crossing.
        if (LineDist(a2, P, Q) <= tol) {
            // Matching an edge end in 3-D passes exactly 0 or 1 instead of the computed foot, so
            // the cut is sure to snap to that vertex.
            if (Coincide(a, Pos(k), tol))
                intersectPolygonEdge_template_addCut(cuts, *this, k, 0.0, 0.0, st, et);
            else if (Coincide(a, Pos(k1), tol))
                intersectPolygonEdge_template_addCut(cuts, *this, k, 1.0, 0.0, st, et);
            else if (ina)
                intersectPolygonEdge_template_addCut(cuts, *this, k, ta, 0.0, st, et);
        } else if (LineDist(b2, P, Q) <= tol) {
            if (Coincide(b, Pos(k), tol))
                intersectPolygonEdge_template_addCut(cuts, *this, k, 0.0, 1.0, st, et);
            else if (Coincide(b, Pos(k1), tol))
                intersectPolygonEdge_template_addCut(cuts, *this, k, 1.0, 1.0, st, et);
            else if (inb)
                intersectPolygonEdge_template_addCut(cuts, *this, k, tb, 1.0, st, et);
        } else {
            double s = 0.0;
            double t = 0.0;
            if (intersectLines2D_inside(s, t, a2, b2, P, Q, st, et))
                intersectPolygonEdge_template_addCut(cuts, *this, k, t, s, st, et);
        }
    }
    return cuts.Length() > 0;
}

bool Pol::intersectPolygonPlanePrecise(DynamicArray<PNTEDGPARAMPARAM>& cuts,
                                       CSys<double> const& frame, double tol) const {
    cuts.Reset();
    Pol2D const* proj = PolCutProj(*this);
    if (proj == nullptr) return false;
    int const n = m_polPnt.Length();
    double const klen = frame.k.Length();
    DynamicArray<double> dist(n);
    // Dividing by the length lets frame.k be of any length. A zero normal makes every distance 0,
    // so with a positive tol each vertex is reported as lying on the plane.
    for (int m = 0; m < n; ++m)
        dist[m] = klen == 0.0 ? 0.0 : (Pos(m) - frame.origin).Dot(frame.k) / klen;

    for (int k = 0; k < n; ++k) {
        int const k1 = Next(k, n);
        double const m0 = dist[k];
        double const m1 = dist[k1];
        PNTEDGPARAMPARAM c;
        c.edg = k;
        // A vertex on the plane is recorded only by the edge that starts there, which yields one
        // cut per chain entry without a duplicate search.
        if (std::abs(m0) < tol) {
            c.pnt = m_polPnt[k];
            c.polPos = k;
            c.pos = Pos(k);
            c.edgT = 0.0;
        } else if (std::abs(m1) < tol) {
            continue; // the end is the next edge's start
        } else if (m0 * m1 < 0.0) {
            // Opposite signs: the ends differ, so the edge is not parallel to the plane.
            double const t = m0 / (m0 - m1);
            // The distances are linear along the edge: m0 = 3 and m1 = -1 give t = 3 / 4 = 0.75.
            Vec3<double> const& p = Pos(k);
            c.pos = p + (Pos(k1) - p) * t;
            c.edgT = t;
        } else {
            continue;
        }
        cuts.Add(c, 8);
    }
    if (cuts.Length() == 0) return false;

    // Both planes contain this direction. Here segT is a signed distance along it from the first
    // cut, not a 0 to 1 fraction, and may be negative; it is 0 throughout when the planes are
    // parallel.
    Vec3<double> const line = frame.k.Cross(proj->frame.k).Unit();
    double const ll = line.LengthSq();
    Vec3<double> const first = cuts[0].pos;
    for (int m = 0; m < cuts.Length(); ++m)
        cuts[m].segT = ll == 0.0 ? 0.0 : (cuts[m].pos - first).Dot(line) / ll;
    return true;
}

bool Pol::IsCutEdgInsidePolygon(PNTEDGPARAMPARAM const& c1, PNTEDGPARAMPARAM const& c2,
                                double tol) const {
    Pol2D const* proj = PolCutProj(*this);
    if (proj == nullptr) return false;
    int const n = m_polPnt.Length();
    auto inChain = [&](int pnt) {
        for (int m = 0; m < n; ++m)
            if (m_polPnt[m] == pnt) return m;
        return -1;
    };
    auto foreign = [&](PNTEDGPARAMPARAM const& c) {
        // A foreign cut names no position or edge here, and its point is not in the chain either,
        // so only its location can be used.
        return c.polPos == -1 && c.edg == -1 && (c.pnt < 0 || inChain(c.pnt) < 0);
    };
    bool const f1 = foreign(c1);
    bool const f2 = foreign(c2);
    if (f1 && f2) return false;
    if (f1 && IsJumperEdg(c2.edg)) return true;
    if (f2 && IsJumperEdg(c1.edg)) return true;

    // The angle test is done at one cut only, the first unless it is foreign. It tells how the
    // chord leaves that cut, not whether it meets other edges further on.
    PNTEDGPARAMPARAM const& anchor = f1 ? c2 : c1;
    PNTEDGPARAMPARAM const& far = f1 ? c1 : c2;
    auto at2d = [&](PNTEDGPARAMPARAM const& c) {
        if (c.polPos >= 0 && c.polPos < n) return proj->points[c.polPos];
        Vec2<double> p;
        proj->frame._TRANSF_XY(p, c.pos);
        return p;
    };
    Vec2<double> const farP = at2d(far);

    Vec2<double> anc;
    Vec2<double> prev;
    Vec2<double> next;
    int vertex = anchor.polPos;
    if (vertex < 0 || vertex >= n) {
        // A vertex given only by its point index counts as that vertex.
        if (anchor.edg < 0 || anchor.edg >= n)
            vertex = anchor.pnt >= 0 ? inChain(anchor.pnt) : -1;
        else
            vertex = -1;
    }
    if (vertex >= 0) {
        int const pv = Prev(vertex, n);
        int const nx = Next(vertex, n);
        // A spike or the end of a bridge: both neighbours are one point.
        if (m_polPnt[pv] == m_polPnt[nx]) return true;
        anc = proj->points[vertex];
        prev = proj->points[pv];
        next = proj->points[nx];
    } else if (anchor.edg >= 0 && anchor.edg < n) {
        // Inside an edge the edge's own ends act as the neighbours, so the sector tested is the
        // half plane on the interior side.
        proj->frame._TRANSF_XY(anc, anchor.pos);
        prev = proj->points[anchor.edg];
        next = proj->points[Next(anchor.edg, n)];
    } else {
        return false; // a cut that names neither a vertex nor an edge of this polygon
    }

    double const size = ProjSize(*proj);
    // A neighbour within tol of the anchor gives no reliable direction, so the line between both
    // neighbours stands in for it.
    Vec2<double> const dPrev = Unit2(Coincide2(prev, anc, tol) ? prev - next : prev - anc, size);
    Vec2<double> const dChord = Unit2(farP - anc, size);
    Vec2<double> const dNext = Unit2(Coincide2(next, anc, tol) ? next - prev : next - anc, size);

    double aChord = TurnAngle(dPrev, dChord, proj->acw);
    double const aNext = TurnAngle(dPrev, dNext, proj->acw);
    // Rounding can turn a chord along the previous edge into almost a full turn; it is wrapped to
    // 0 to count as inside. A chord without length has angle -1 and fails the test below.
    if (aChord > 2.0 * std::numbers::pi - 1e-10) aChord = 0.0;
    return -1e-10 < aChord && aChord < aNext + 1e-10;
}

int Pol::checkPointsEdge(PNTEDGPARAMPARAM& c1, PNTEDGPARAMPARAM& c2) const {
    int const n = m_polPnt.Length();
    if (n == 0) return -1;
    auto set = [n](int v) { return v >= 0 && v < n; };
    int const p1 = c1.polPos;
    int const p2 = c2.polPos;
    int const e1 = c1.edg;
    int const e2 = c2.edg;
    if (set(p1)) {
        // Two adjacent vertices share the edge that starts at the earlier one. With 5 entries,
        // positions 4 and 0 give edge 4 in either order.
        if (set(p2) && p2 == Next(p1, n)) return p1;
        if (set(p2) && p2 == Prev(p1, n)) return p2;
        // A vertex ends two edges, the one it starts and the one before it, so the other cut may
        // lie on either.
        if (set(e2) && (e2 == p1 || e2 == Prev(p1, n))) return e2;
    }
    if (set(e1)) {
        if (set(p2) && (p2 == e1 || e1 == Prev(p2, n))) return e1;
        if (set(e2) && e2 == e1) return e1;
    }
    return -1;
}
