/*
 * Supplies the arithmetic that moves a point onto grid nodes, ruler marks, constraint lines and
 * line crossings, and reads the geometry a pick refers to. Positions are rounded in the frame of a
 * coordinate system, and lines are crossed in two chosen coordinates while the third follows from
 * one of the lines. The pick functions check the indices of a pick against the object and hand out
 * copies of segments, so their results do not depend on the object afterwards. The code keeps no
 * state between calls.
 */
#include "snap/SnapGrid.h"

#include "base/ClampNumber.h"
#include "base/WrapIndex.h"
#include "geom/elem/GeomPick.h"
#include "geom/elem/PolPick.h"
#include "geom/segment/BaseSegment.h"
#include "geom/segment/LineSegment.h"
#include "geom/surface/SurPick.h"
#include "mesh/curs/Cur.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Surf.h"
#include "objbase/GObj.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Zero, negative, infinite and NaN steps all fail; the callers then leave the value or point as it
// was, or report failure.
bool SnapGrid::IsStep(double step) {
    return step > 0.0 && std::isfinite(step);
}

double SnapGrid::StepRound(double x, double step) {
    if (!IsStep(step) || !std::isfinite(x)) return x;
    double const h = step * 0.5;
    // The count stays a double: a 32-bit count overflows for a far point over a fine step.
    double const n = x > 0.0 ? std::floor((x + h) / step) : std::ceil((x - h) / step);
    double const r = n * step;
    // The division can round across a whole number and leave the result one step off; a remainder
    // above half a step shows this, and one step puts it right.
    if (x - r > h) return r + step;
    if (x - r < -h) return r - step;
    return r;
}

// An orthographic view cuts along its own axis. Otherwise the largest component of k decides, so
// (0.2, -0.9, 0.3) gives 1; at a tie the later axis wins.
int SnapGrid::CutAxis(int pAxis, Vec3<double> const& k) {
    if (IsOrthoPAxis(pAxis)) return pAxis;
    int m = 0;
    if (std::fabs(k.y) >= std::fabs(k.x)) m = 1;
    if (std::fabs(k.z) >= std::fabs(k[m])) m = 2;
    return m;
}

// Opposite views share a pair of coordinates, so axes 3 to 5 are wrapped to 0 to 2 before the
// lookup.
void SnapGrid::CutCoords(int& u, int& v, int axis) {
    int const m = WrapIndex(axis, 3);
    u = s_xpaxis[m];
    v = s_ypaxis[m];
}

// Crosses two lines as seen in the two cut coordinates. The result lies on line a, including its
// depth, and need not touch b in space, so the order of the arguments matters. On failure out is
// unchanged.
bool SnapGrid::CrossLines(Vec3<double>& out, BRay<double> const& a, BRay<double> const& b, int axis,
                          double eps) {
    int u = 0;
    int v = 0;
    CutCoords(u, v, axis);
    Vec3<double> const w = b.origin - a.origin;
    double const den = a.direction[u] * b.direction[v] - a.direction[v] * b.direction[u];
    // The determinant is near 0 for parallel lines. It grows with the lengths of both directions,
    // so eps measures the angle only for unit directions. The negated test also turns away NaN.
    if (!(std::fabs(den) > eps)) return false;
    // In cut coordinates, a from (0, 0) along (1, 0) and b from (3, 5) along (0, 1) give den = 1
    // and t = 3 * 1 - 5 * 0 = 3.
    double const t = (w[u] * b.direction[v] - w[v] * b.direction[u]) / den;
    out = a.origin + a.direction * t;
    return true;
}

Vec3<double> SnapGrid::GridNode(CSys<double> const& cs, Vec3<double> const& p, double step) {
    if (!IsStep(step)) return p;
    Vec3<double> l;
    cs.CalcPntWorldToCs(l, p);
    l = Vec3<double>(StepRound(l.x, step), StepRound(l.y, step), StepRound(l.z, step));
    Vec3<double> out;
    cs.CalcPntCsToWorld(out, l);
    return out;
}

Vec3<double> SnapGrid::GridNodeXY(CSys<double> const& cs, Vec3<double> const& p, double step) {
    if (!IsStep(step)) return p;
    Vec3<double> l;
    cs.CalcPntWorldToCs(l, p);
    // The local height stays as it is, unlike in GridNode: with step 1 the local point (2.6, 1.2,
    // 0.4) becomes (3, 1, 0.4) here and (3, 1, 0) there.
    l = Vec3<double>(StepRound(l.x, step), StepRound(l.y, step), l.z);
    Vec3<double> out;
    cs.CalcPntCsToWorld(out, l);
    return out;
}

// An orthographic view ignores the depth, so two points behind one another are the same. The
// comparison is exact, without a tolerance.
bool SnapGrid::IsSameInView(Vec3<double> const& a, Vec3<double> const& b, int pAxis) {
    if (!IsOrthoPAxis(pAxis)) return a == b;
    return a[s_xpaxis[pAxis]] == b[s_xpaxis[pAxis]] && a[s_ypaxis[pAxis]] == b[s_ypaxis[pAxis]];
}

void SnapGrid::MovePos(Vec3<double>& pos, Vec3<double> const& np, int pAxis) {
    if (!IsOrthoPAxis(pAxis)) {
        pos = np;
        return;
    }
    // Only the two coordinates visible in the view move; the point keeps its depth.
    pos[s_xpaxis[pAxis]] = np[s_xpaxis[pAxis]];
    pos[s_ypaxis[pAxis]] = np[s_ypaxis[pAxis]];
}

// Rounds the length from the chosen end to a multiple of step and returns the parameter there.
// Measured from the far end of a segment 10 long with step 4, a point at length 3 is 7 away,
// rounds to 8 and lands at length 2.
double SnapGrid::RulerAbsT(BaseSegment<double> const& seg, double t, bool fromEnd, double step) {
    if (!IsStep(step)) return t;
    double const len = seg.CalcLength();
    double const at = seg.CalcLength(t);
    double const s = fromEnd ? len - at : at;
    double r = StepRound(s, step);
    // A step past the far end would ask for a parameter outside the segment.
    if (r > len) r -= step;
    if (r < 0.0) r = 0.0;
    return seg.CalcLengthT(fromEnd ? len - r : r);
}

double SnapGrid::RulerRelSegT(BaseSegment<double> const& seg, double t, int n) {
    if (n < 1) return t;
    double const len = seg.CalcLength();
    if (!(len > 0.0)) return t;
    // The step is a fraction of the length: with length 10 and n = 4 it is 2.5, and a point at 6
    // goes to 5. The far end is itself a mark here, so an overshoot from rounding is cut to len
    // and not stepped back.
    double r = StepRound(seg.CalcLength(t), len / n);
    if (r > len) r = len;
    if (r < 0.0) r = 0.0;
    return seg.CalcLengthT(r);
}

double SnapGrid::RulerRelEdgeT(double t, int n) {
    if (n < 1 || !std::isfinite(t)) return t;
    // Works on a parameter running from 0 to 1, without measuring length: t = 0.4 with n = 4 gives
    // floor(2.1) / 4 = 0.5.
    double r = std::floor(t * n + 0.5) / n;
    if (r < 0.0) r = 0.0;
    if (r > 1.0) r = 1.0;
    return r;
}

bool SnapGrid::ProjRulerPos(Vec3<double>& out, BRay<double> const& ray, Vec3<double> const& pos,
                            int pAxis, double step) {
    if (!IsStep(step)) return false;
    Vec3<double> o = ray.origin;
    Vec3<double> d = ray.direction;
    if (IsOrthoPAxis(pAxis)) {
        int const w = pAxis % 3;
        // In an orthographic view the distance is measured as it is seen, so the depth is removed
        // from origin, direction and, further down, the point. A ray pointing straight along the
        // view has no length left and gives no position.
        o[w] = 0.0;
        d[w] = 0.0;
        if (!d.Normalize()) return false;
    }
    double const dd = d.Dot(d);
    if (!(dd > 0.0)) return false;
    Vec3<double> q = pos;
    if (IsOrthoPAxis(pAxis)) q[pAxis % 3] = 0.0;
    double const t = StepRound((q - o).Dot(d) / dd, step);
    out = ray.origin + ray.direction * t;
    return true;
}

namespace {

// Whether every coordinate of p lies within the longest length the module builds with: a view
// ray running nearly along the constraint line meets it at any parameter, up to 1e16 and more.
bool SnapGridInRange(Vec3<double> const& p) {
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(p[i]) <= c_typedLengthMax)) return false;
    return true;
}

} // namespace

Vec3<double> SnapGrid::ConstraintPoint(BRay<double> const& constr, BRay<double> const& eventRay,
                                       Vec3<double> const& fallback) {
    double const t = constr.ProjectRayToRay(eventRay);
    // The largest double is the mark for parallel rays. It is a finite number, so isfinite alone
    // would let it through.
    if (t != std::numeric_limits<double>::max() && std::isfinite(t)) {
        Vec3<double> const p = constr.origin + constr.direction * t;
        if (SnapGridInRange(p)) return p;
    }
    // Parallel, or so nearly that the nearest point lies out of range: the event point's foot,
    // and where that is out of range too, the constraint's own origin.
    Vec3<double> foot;
    constr.ProjPntToRayNorm(foot, fallback);
    return SnapGridInRange(foot) ? foot : constr.origin;
}

// Takes the grid node nearest to p and crosses the constraint with the two grid lines through it;
// of two crossings the one closer to p wins. The constraint is the first argument of CrossLines,
// so the result stays on it. If it crosses neither line, p comes back unchanged.
Vec3<double> SnapGrid::ConstraintGridPoint(BRay<double> const& constr, Vec3<double> const& p,
                                           CSys<double> const& cs, double step, int cutAxis) {
    Vec3<double> const g = GridNodeXY(cs, p, step);
    Vec3<double> onI;
    Vec3<double> onJ;
    bool const hitI = CrossLines(onI, constr, BRay<double>(g, cs.i), cutAxis, c_parallel_eps_f);
    bool const hitJ = CrossLines(onJ, constr, BRay<double>(g, cs.j), cutAxis, c_parallel_eps_f);
    if (hitI && hitJ) return p.DistSq(onI) < p.DistSq(onJ) ? onI : onJ;
    if (hitI) return onI;
    if (hitJ) return onJ;
    return p;
}

// Finds where ray crosses the two grid lines through the node g and keeps the crossing closer to
// near. Without a crossing it returns false and does not write out.
bool SnapGrid::ProjGridPos(Vec3<double>& out, BRay<double> const& ray, Vec3<double> const& g,
                           CSys<double> const& cs, Vec3<double> const& near, int cutAxis) {
    Vec3<double> onI;
    Vec3<double> onJ;
    bool const hitI = CrossLines(onI, ray, BRay<double>(g, cs.i), cutAxis, c_parallel_eps);
    bool const hitJ = CrossLines(onJ, ray, BRay<double>(g, cs.j), cutAxis, c_parallel_eps);
    if (hitI && hitJ)
        out = near.DistSq(onI) <= near.DistSq(onJ) ? onI : onJ;
    else if (hitI)
        out = onI;
    else if (hitJ)
        out = onJ;
    else
        return false;
    return true;
}

namespace {

// Signed distance, in the two cut coordinates, of the segment's point at t from the line
// through a with unit normal (nu, nv).
double SnapGridSide(BaseSegment<double> const& seg, double t, Vec3<double> const& a, int u, int v,
                    double nu, double nv) {
    Vec3<double> p;
    seg.CalcPnt(p, t);
    return (p[u] - a[u]) * nu + (p[v] - a[v]) * nv;
}

} // namespace

// Appends the crossings of the line from a to b with seg, as seen in the two cut coordinates.
// Entries are added in pairs: onSeg holds the point on the segment and onLine the matching point
// on the line, which may differ in depth. Existing entries stay.
void SnapGrid::CutLineSeg(DynamicArray<Vec3<double>>& onSeg, DynamicArray<Vec3<double>>& onLine,
                          Vec3<double> const& a, Vec3<double> const& b,
                          BaseSegment<double> const& seg, int axis, double tol) {
    int u = 0;
    int v = 0;
    CutCoords(u, v, axis);
    double const du = b[u] - a[u];
    double const dv = b[v] - a[v];
    double const len2 = du * du + dv * dv;
    // A line seen end-on has no direction in the cut coordinates, and its normal would be a
    // division by zero.
    if (!(len2 > 0.0)) return;
    double const len = std::sqrt(len2);
    double const nu = -dv / len;
    double const nv = du / len;
    double const t0 = seg.StartT();
    double const t1 = seg.EndT();
    if (!(t1 > t0)) return;
    // Enough samples that a segment crosses a line at most once between two of them.
    int const n = std::max(32, 16 * std::max(1, seg.Count()));
    double const dt = (t1 - t0) / n;
    double lastRoot = -std::numeric_limits<double>::max();
    auto accept = [&](double t) {
        // Roots less than half a sample apart are the same crossing found twice. Samples
        // themselves are a full dt apart, so a segment lying along the line gives a hit at each
        // sample within the line's extent.
        if (t - lastRoot < dt * 0.5) return;
        Vec3<double> p;
        seg.CalcPnt(p, t);
        double const s = ((p[u] - a[u]) * du + (p[v] - a[v]) * dv) / len2;
        double const slack = tol / len;
        if (s < -slack || s > 1.0 + slack) return;
        lastRoot = t;
        onSeg.Add(p, 4);
        onLine.Add(a + (b - a) * s, 4);
    };
    double ta = t0;
    double fa = SnapGridSide(seg, ta, a, u, v, nu, nv);
    for (int k = 1; k <= n; ++k) {
        // The last sample is t1 itself, as t0 + dt * n could miss it by rounding.
        double const tb = k == n ? t1 : t0 + dt * k;
        double const fb = SnapGridSide(seg, tb, a, u, v, nu, nv);
        if (std::fabs(fa) <= tol) {
            // A sample already on the line is taken directly. When it is the far sample that
            // touches, the sign test leaves it alone, and the next round finds it as its near
            // sample.
            accept(ta);
        } else if ((fa < 0.0) != (fb < 0.0) && std::fabs(fb) > tol) {
            // A sign change: bisect down to the precision of the parameter.
            double lo = ta;
            double hi = tb;
            double flo = fa;
            // Each round halves the interval and keeps the half where the sign changes. The fixed
            // limit ends the loop even if the interval stops shrinking.
            for (int it = 0; it < 80 && hi - lo > 1e-15 * (1.0 + std::fabs(hi)); ++it) {
                double const mid = 0.5 * (lo + hi);
                double const fm = SnapGridSide(seg, mid, a, u, v, nu, nv);
                if ((fm < 0.0) == (flo < 0.0)) {
                    lo = mid;
                    flo = fm;
                } else {
                    hi = mid;
                }
            }
            accept(0.5 * (lo + hi));
        }
        ta = tb;
        fa = fb;
    }
    // The loop accepts only the near sample of each interval, so the segment's end needs its own
    // test.
    if (std::fabs(fa) <= tol) accept(ta);
}

// ---- Geometry of picks ---------------------------------------------------------------------

namespace {

Cur const* SnapGridCur(GObj const& obj, int i) {
    if (i < 0 || i >= obj.m_curs.m_curs.Length()) return nullptr;
    return obj.m_curs.m_curs[i];
}

// A polygon with fewer than two points has no edge and counts as missing, so callers can read its
// points without further tests.
Pol const* SnapGridPol(GObj const& obj, int i) {
    if (i < 0 || i >= obj.m_polys.m_pols.Length()) return nullptr;
    Pol const* pol = obj.m_polys.m_pols[i];
    if (pol == nullptr || pol->m_points == nullptr || pol->m_polPnt.Length() < 2) return nullptr;
    return pol;
}

Vec3<double> SnapGridPolPnt(Pol const& pol, int k) {
    int const n = pol.m_polPnt.Length();
    // Wrapping closes the polygon: with 4 points, index 4 reads point 0 and -1 reads point 3.
    int const idx = pol.m_polPnt[WrapIndex(k, n)];
    return pol.m_points->m_pnts[idx].m_pos;
}

BaseSegment<double> const* SnapGridSurfEdge(GObj const& obj, ESurPick<double> const& pick) {
    int const i = pick.m_item;
    if (i < 0 || i >= obj.m_polys.m_surfs.Length()) return nullptr;
    Surf const* surf = obj.m_polys.m_surfs[i];
    if (surf == nullptr || pick.m_ih < 0 || pick.m_ih >= surf->IhCount()) return nullptr;
    Container<BaseSegment<double>> const& loop = (*surf)[pick.m_ih];
    if (pick.m_edg < 0 || pick.m_edg >= loop.Length()) return nullptr;
    return loop[pick.m_edg];
}

void SnapGridAddUnit(DynamicArray<Vec3<double>>& out, Vec3<double> d, int pAxis) {
    // The depth goes before normalising, so the direction has length one as seen in the view. The
    // tangents from SnapGridAddTan are not flattened this way.
    if (IsOrthoPAxis(pAxis)) d[pAxis % 3] = 0.0;
    d.Normalize();
    out.Add(d, 4);
}

void SnapGridAddTan(DynamicArray<Vec3<double>>& out, BaseSegment<double> const& seg, double t) {
    Vec3<double> d;
    seg.CalcTan(d, t);
    d.Normalize();
    out.Add(d, 4);
}

void SnapGridAddClone(std::vector<std::unique_ptr<BaseSegment<double>>>& out,
                      BaseSegment<double> const* seg) {
    if (seg == nullptr) return;
    BaseSegment<double>* copy = seg->Clone();
    if (copy != nullptr) out.emplace_back(copy);
}

} // namespace

// Returns the single segment a pick refers to, as a copy the caller owns. The result is null when
// an index is out of range or the pick names no edge.
std::unique_ptr<BaseSegment<double>> SnapGrid::PickSegment(GObj const& obj,
                                                           GeomPick<double> const& pick) {
    if (pick.IsCurPick()) {
        Cur const* cur = SnapGridCur(obj, pick.ItemI());
        int const s = pick.EdgI();
        if (cur == nullptr || s < 0 || s >= cur->SegCount()) return nullptr;
        BaseSegment<double> const* seg = cur->Seg()[s];
        if (seg == nullptr) return nullptr;
        return std::unique_ptr<BaseSegment<double>>(seg->Clone());
    }
    if (pick.IsPolPick()) {
        Pol const* pol = SnapGridPol(obj, pick.ItemI());
        int const e = pick.EdgI();
        if (pol == nullptr || e < 0 || e >= pol->m_polPnt.Length()) return nullptr;
        // A polygon stores points and no segments, so the edge is built from two neighbouring
        // points; the last edge runs back to the first point.
        return std::make_unique<LineSegment<double>>(SnapGridPolPnt(*pol, e),
                                                     SnapGridPolPnt(*pol, e + 1));
    }
    if (pick.IsESurfPick()) {
        BaseSegment<double> const* seg =
            SnapGridSurfEdge(obj, static_cast<ESurPick<double> const&>(pick));
        if (seg == nullptr) return nullptr;
        return std::unique_ptr<BaseSegment<double>>(seg->Clone());
    }
    return nullptr;
}

// Appends copies of all segments of the picked element, whichever edge was picked: the whole
// curve, the closed outline of the polygon, or every loop of the surface.
void SnapGrid::PickElementSegments(std::vector<std::unique_ptr<BaseSegment<double>>>& out,
                                   GObj const& obj, GeomPick<double> const& pick) {
    if (pick.IsCurPick()) {
        Cur const* cur = SnapGridCur(obj, pick.ItemI());
        if (cur == nullptr) return;
        for (int s = 0; s < cur->SegCount(); ++s) SnapGridAddClone(out, cur->Seg()[s]);
        return;
    }
    if (pick.IsPolPick()) {
        Pol const* pol = SnapGridPol(obj, pick.ItemI());
        if (pol == nullptr) return;
        int const n = pol->m_polPnt.Length();
        for (int e = 0; e < n; ++e)
            out.push_back(std::make_unique<LineSegment<double>>(SnapGridPolPnt(*pol, e),
                                                                SnapGridPolPnt(*pol, e + 1)));
        return;
    }
    if (pick.IsESurfPick()) {
        int const i = pick.ItemI();
        if (i < 0 || i >= obj.m_polys.m_surfs.Length()) return;
        Surf const* surf = obj.m_polys.m_surfs[i];
        if (surf == nullptr) return;
        for (int ih = 0; ih < surf->IhCount(); ++ih) {
            Container<BaseSegment<double>> const& loop = (*surf)[ih];
            for (int e = 0; e < loop.Length(); ++e) SnapGridAddClone(out, loop[e]);
        }
    }
}

// Appends the directions that matter at the picked point p. A curve gives its tangent, or two
// tangents where segments meet; a polygon gives the directions from p to the neighbouring points.
// Surface picks add nothing.
void SnapGrid::PickDirections(DynamicArray<Vec3<double>>& out, GObj const& obj,
                              GeomPick<double> const& pick, Vec3<double> const& p, int pAxis) {
    if (pick.IsCurPick()) {
        Cur const* cur = SnapGridCur(obj, pick.ItemI());
        int const s = pick.EdgI();
        if (cur == nullptr || s < 0 || s >= cur->SegCount() || cur->Seg()[s] == nullptr) return;
        int const n = cur->SegCount();
        bool const closed = cur->m_closed; // the chain closes: the last segment meets the first
        BaseSegment<double> const& seg = *cur->Seg()[s];
        bool atStart = false;
        bool atEnd = false;
        double t = pick.EdgT();
        if (pick.IsEdgT()) {
            // The comparison is exact, so a parameter merely close to an end counts as inside and
            // gives one tangent.
            atStart = t == seg.StartT();
            atEnd = t == seg.EndT();
        } else if (pick.IsEdgStartPntI()) {
            atStart = true;
            t = seg.StartT();
        } else if (pick.IsEdgEndPntI(seg.Count())) {
            atEnd = true;
            t = seg.EndT();
        } else {
            return;
        }
        if (atStart) {
            SnapGridAddTan(out, seg, seg.StartT());
            // On a closed curve of 3 segments, segment 0 is preceded by segment 2; on an open one
            // it has no predecessor and only its own tangent is added.
            int const prev = s > 0 ? s - 1 : (closed ? n - 1 : -1);
            if (prev >= 0 && cur->Seg()[prev] != nullptr)
                SnapGridAddTan(out, *cur->Seg()[prev], cur->Seg()[prev]->EndT());
        } else if (atEnd) {
            SnapGridAddTan(out, seg, seg.EndT());
            // The same at the other end: after the last segment a closed curve goes on with
            // segment 0.
            int const next = s + 1 < n ? s + 1 : (closed ? 0 : -1);
            if (next >= 0 && cur->Seg()[next] != nullptr)
                SnapGridAddTan(out, *cur->Seg()[next], cur->Seg()[next]->StartT());
        } else {
            SnapGridAddTan(out, seg, t);
        }
        return;
    }
    if (pick.IsPolPick()) {
        Pol const* pol = SnapGridPol(obj, pick.ItemI());
        int const e = pick.EdgI();
        if (pol == nullptr || e < 0 || e >= pol->m_polPnt.Length()) return;
        // Inside an edge the two directions lead to that edge's own end points.
        if (pick.IsPolEdgT()) {
            SnapGridAddUnit(out, SnapGridPolPnt(*pol, e) - p, pAxis);
            SnapGridAddUnit(out, SnapGridPolPnt(*pol, e + 1) - p, pAxis);
        } else if (pick.IsPolEdgPntI()) {
            // A vertex: its two neighbours along the polygon.
            SnapGridAddUnit(out, SnapGridPolPnt(*pol, e - 1) - p, pAxis);
            SnapGridAddUnit(out, SnapGridPolPnt(*pol, e + 1) - p, pAxis);
        }
    }
}
