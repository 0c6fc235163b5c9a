// Curs builders: new curves (lines, polylines, polygons, NURBS and interpolated curves, arcs,
// circles, ellipses, spirals) and the segment appenders that extend a curve of the set.
//
// The NURBS each builder makes is part of its contract (control points, their order, weights,
// degree, start and direction): callers measure, cut and join the results relying on it.

#include "mesh/curs/Curs.h"

#include "base/Line.h"
#include "geom/knot/BKnot.h"
#include "geom/segment/BSplineSegment.h"
#include "geom/segment/NurbsSegment.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double c_zero = 1e-10;         // coincident points (per axis), smallest radius and angle
constexpr int c_pntStep = 16;            // least growth step of the store for single new points
constexpr int c_maxArcPieces = 1 << 16;  // more pieces than any drawable arc needs
constexpr int c_maxSpiralQuarters = 256; // 64 turns; the fit grows with the cube of the count
constexpr double c_cos45 = 0.7071067811865476;

// The growth step of the store for a single new point: a fixed step would copy the whole store
// every few points when many curves are added one by one (quadratic in the count); a step of
// half the store keeps the copying linear.
int PntStep(Points<double> const& store) {
    return std::max(c_pntStep, store.Length() / 2);
}

bool IsSamePos(Vec3<double> const& a, Vec3<double> const& b) {
    return std::fabs(a.x - b.x) < c_zero && std::fabs(a.y - b.y) < c_zero &&
           std::fabs(a.z - b.z) < c_zero;
}

bool BuildIsFinite(Vec3<double> const& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// The curve's last control point as a stored point, for continuation; -1 when the curve has
// no last point. A last point without a stored point is entered into the store first, so that
// the new segment still shares the joint.
int LastPntStored(Cur& cur, Points<double>& store) {
    if (!cur.IsCurveLastPntValid()) return -1;
    BaseSegment<double>& seg = *cur.SegM()[cur.SegCount() - 1];
    PRef<double>& ref = seg.PM(seg.Count() - 1);
    if (ref.m_pnt >= 0 && ref.m_pnt < store.Length()) return ref.m_pnt;
    Vec3<double> const p = ref.CalcCp();
    int const i = store.AddPoint(p, PntStep(store));
    ref.ChangeCpPnt(p, i);
    return i;
}

// The position the continuation would start at: the last control point's, or fallback.
Vec3<double> LastPos(Cur const& cur, Points<double> const& store, Vec3<double> const& fallback) {
    if (!cur.IsCurveLastPntValid()) return fallback;
    BaseSegment<double> const& seg = *cur.Seg()[cur.SegCount() - 1];
    int const i = seg.Pnt(seg.Count() - 1);
    if (i >= 0 && i < store.Length()) return store.m_pnts[i].m_pos;
    return seg.PC(seg.Count() - 1).CalcCp();
}

// The middle control point and weight of the quadratic arc piece of radius r about the origin
// in the XY plane from angle a0 to angle a1 (points a and b): the crossing of the two tangents
// and the cosine of the angle between the chord and the leg to it (half the sweep).
void ArcPieceMid(Vec3<double>& q, double& w, Vec3<double> const& a, Vec3<double> const& b, double r,
                 double a0, double a1) {
    Vec3<double> const ta = a + Vec3<double>(a.y, -a.x, a.z);
    Vec3<double> const tb = b + Vec3<double>(b.y, -b.x, b.z);
    double const half = 0.5 * (a1 - a0);
    // The line crossing gives up on nearly parallel tangents (a short or small arc): the
    // crossing then lies on the bisector at r / cos(half).
    if (!intersectStraightLinesAxis(q, a, ta, b, tb, 2)) {
        double const mid = 0.5 * (a0 + a1);
        double const d = r / std::cos(half);
        q = Vec3<double>(d * std::cos(mid), d * std::sin(mid), 0.0);
    }
    Vec3<double> const chord = b - a;
    Vec3<double> const leg = q - a;
    double const len = chord.Length() * leg.Length();
    if (!(len > 0.0)) {
        w = std::cos(half);
        return;
    }
    double c = chord.Dot(leg) / len;
    if (c > 1.0) c = 1.0;
    if (c < -1.0) c = -1.0;
    w = c;
}

} // namespace

// ---- Segment appenders -------------------------------------------------------------------------

int Curs::AddLineSeg(int i, Vec3<double> p0, Vec3<double> p1, int growth) {
    if (i < 0 || i >= CurCount() || m_curs[i] == nullptr) return -1;
    Cur& cur = *m_curs[i];
    int a = LastPntStored(cur, m_pnts);
    if (a < 0) a = m_pnts.AddPoint(p0, PntStep(m_pnts));
    int const b = m_pnts.AddPoint(p1, PntStep(m_pnts));
    return cur.AddLineSeg(a, b, growth);
}

int Curs::AddLineSeg(int i, Vec3<double> p, int growth) {
    if (i < 0 || i >= CurCount() || m_curs[i] == nullptr) return -1;
    Cur& cur = *m_curs[i];
    int const d = m_pnts.AddPoint(p, PntStep(m_pnts));
    int e = LastPntStored(cur, m_pnts);
    if (e < 0) e = d;
    // The one-point placeholder of a chain drawn point by point gives way to the first line.
    if (cur.SegCount() == 1 && cur.Seg()[0] != nullptr && cur.Seg()[0]->IsSingularPnt())
        cur.SegM().DeleteLast();
    return cur.AddLineSeg(e, d, growth);
}

int Curs::AddNCur2Seg(int i, VectorArray<Vec3<double>, double> const& pts,
                      DynamicArray<double> const* weights, e_p degree, bool closed, int growth) {
    if (i < 0 || i >= CurCount() || m_curs[i] == nullptr) return -1;
    int const n = pts.Length();
    if (n <= 0) return -1;
    Cur& cur = *m_curs[i];
    DynamicArray<int> idx;
    idx.ReAllocMem(n);
    int const first = LastPntStored(cur, m_pnts);
    if (first >= 0) idx.Add(first, n);
    for (int k = first >= 0 ? 1 : 0; k < n; ++k) idx.Add(m_pnts.AddPoint(pts[k], n), n);
    return cur.AddCurSeg(idx, weights, degree, closed, growth);
}

int Curs::AddArcSeg(int i, Vec3<double> p0, Vec3<double> corner, Vec3<double> p2, int growth) {
    if (i < 0 || i >= CurCount() || m_curs[i] == nullptr) return -1;
    Cur& cur = *m_curs[i];
    // An arc that cannot be made adds nothing: try it on free points first.
    Vec3<double> const start = LastPos(cur, m_pnts, p0);
    NurbsSegment<double> probe;
    if (!probe.AllocArc(start, corner, p2, -1, -1, -1)) return -1;
    int s = LastPntStored(cur, m_pnts);
    if (s < 0) s = m_pnts.AddPoint(p0, PntStep(m_pnts));
    int const c = m_pnts.AddPoint(corner, PntStep(m_pnts));
    int const e = m_pnts.AddPoint(p2, PntStep(m_pnts));
    auto* const seg = new NurbsSegment<double>();
    seg->AllocArc(start, corner, p2, s, c, e);
    cur.MoveSegBB(seg, growth);
    return 1;
}

int Curs::AddCurSeg(int i, int k, int s, int growth) {
    if (i < 0 || i >= CurCount() || m_curs[i] == nullptr) return -1;
    if (k < 0 || k >= CurCount() || m_curs[k] == nullptr) return -1;
    return m_curs[i]->AddExCurSeg(*m_curs[k], s, growth);
}

int Curs::AddCurSeg(int i, Curs const& src, int k, int s, bool reversed, int growth) {
    if (i < 0 || i >= CurCount() || m_curs[i] == nullptr) return -1;
    if (k < 0 || k >= src.CurCount() || src.m_curs[k] == nullptr) return -1;
    Cur const& from = *src.m_curs[k];
    if (s < 0 || s >= from.SegCount() || from.Seg()[s] == nullptr) return -1;
    BaseSegment<double>* const seg = from.Seg()[s]->Clone();
    if (seg == nullptr) return -1;
    if (reversed) seg->Reverse();
    Cur& cur = *m_curs[i];
    int const n = seg->Count();
    // Control points that referred to one source point keep sharing one new point (the
    // overlap points of a closed segment, the two ends of a locked one). The pairs of a
    // segment of few control points stay on the stack: curve groups copy segments by the
    // thousand.
    constexpr int c_fewCps = 16;
    int srcFew[c_fewCps];
    int newFew[c_fewCps];
    std::vector<int> srcMany;
    std::vector<int> newMany;
    if (n > c_fewCps) {
        srcMany.resize(n);
        newMany.resize(n);
    }
    int* const srcIdx = n > c_fewCps ? srcMany.data() : srcFew;
    int* const newIdx = n > c_fewCps ? newMany.data() : newFew;
    int pairs = 0;
    int const cont = LastPntStored(cur, m_pnts);
    for (int j = 0; j < n; ++j) {
        PRef<double>& ref = seg->PM(j);
        int const si = ref.m_pnt;
        bool const stored = si >= 0 && si < src.m_pnts.Length();
        Vec3<double> p = stored ? src.m_pnts.m_pnts[si].m_pos : ref.CalcCp();
        int target = -1;
        if (j == 0 && cont >= 0) {
            target = cont;
            p = m_pnts.m_pnts[cont].m_pos;
        } else if (stored) {
            for (int m = 0; m < pairs; ++m)
                if (srcIdx[m] == si) target = newIdx[m];
        }
        // The store grows by half its length at the least: curve groups copy segments by the
        // thousand, one at a time.
        if (target < 0) target = m_pnts.AddPoint(p, std::max(n, m_pnts.Length() / 2));
        if (stored) {
            srcIdx[pairs] = si;
            newIdx[pairs] = target;
            ++pairs;
        }
        ref.ChangeCpPnt(p, target);
    }
    seg->RefreshBox();
    return cur.MoveSegBB(seg, growth);
}

// ---- New curves --------------------------------------------------------------------------------

int Curs::AddLine(Vec3<double> const& p0, Vec3<double> const& p1, int sketch, int growth) {
    if (IsSamePos(p0, p1)) return -1;
    int const c = AddEmptyCur(sketch, -1, growth);
    AddLineSeg(c, p0, p1, 1);
    return c;
}

int Curs::AddPolyLine(VectorArray<Vec3<double>, double> const& pts, bool closed, int sketch,
                      int growth) {
    int const c = AddEmptyCur(sketch, -1, growth);
    Cur& cur = *m_curs[c];
    int const n = pts.Length();
    int const base = m_pnts.Length();
    m_pnts.AddPntPos(pts);
    for (int k = 0; k + 1 < n; ++k) cur.AddLineSeg(base + k, base + k + 1, n);
    if (closed) cur.CloseCurve();
    return c;
}

int Curs::AddPolygon(VectorArray<Vec3<double>, double> const& pts, DynamicArray<int> const& order,
                     bool lock, int sketch, int growth) {
    int const m = order.Length();
    if (m <= 0) return -1;
    for (int k = 0; k < m; ++k)
        if (order[k] < 0 || order[k] >= pts.Length()) return -1;
    int const c = AddEmptyCur(sketch, -1, growth);
    Cur& cur = *m_curs[c];
    int const base = m_pnts.Length();
    m_pnts.AddPntPos(pts, order);
    for (int k = 0; k < m; ++k) cur.AddLineSeg(base + k, base + (k + 1) % m, m);
    if (lock) cur.LockCurve();
    return c;
}

int Curs::AddNCur2(VectorArray<Vec3<double>, double> const& pts, DynamicArray<double>* weights,
                   e_p degree, bool closed, int sketch, int growth) {
    int const c = AddEmptyCur(sketch, -1, growth);
    AddNCur2Seg(c, pts, weights, degree, closed, 1);
    return c;
}

int Curs::AddGICur2(VectorArray<Vec3<double>, double>& pts, int degree, bool closed, int sketch,
                    int /*growth*/) {
    if (pts.Length() < 2 || degree < 1) return -1;
    for (int k = 0; k < pts.Length(); ++k)
        if (!BuildIsFinite(pts[k])) return -1;
    auto* const seg = new BSplineSegment<double>(pts, closed, degree, nullptr);
    // No curve could be made through the positions: nothing is added.
    if (seg->Count() < 2) {
        delete seg;
        return -1;
    }
    Cur* const cur = new Cur(m_pnts, seg, sketch);
    m_curs.m_items = MoveItemToCont(m_curs.m_items, m_curs.m_count, m_curs.m_capacity, cur, 1);
    return m_curs.Length() - 1;
}

int Curs::AddArc(Vec3<double> const& p0, Vec3<double> const& corner, Vec3<double> const& p2,
                 int sketch, int growth) {
    if (IsSamePos(p0, corner)) return -1;
    // A new curve has no last point: the arc starts at p0. One that cannot be made adds nothing.
    NurbsSegment<double> probe;
    if (!probe.AllocArc(p0, corner, p2, -1, -1, -1)) return -1;
    int const c = AddEmptyCur(sketch, -1, growth);
    AddArcSeg(c, p0, corner, p2, 1);
    return c;
}

int Curs::AddArc(double radius, double angle, int sketch, int growth) {
    if (!std::isfinite(radius) || !std::isfinite(angle)) return -1;
    if (radius < c_zero || std::fabs(angle) < c_zero) return -1;
    double const pi = std::numbers::pi;
    if (std::fabs(std::fabs(angle) - 2.0 * pi) < c_zero) return AddCircle(radius, sketch, growth);
    // Whole half turns, counted in single precision.
    float const halves = static_cast<float>(std::fabs(angle) / pi);
    if (!(halves < static_cast<float>(c_maxArcPieces))) return -1;
    int const k = static_cast<int>(std::floor(halves));
    int const pieces = k + 1;
    double const sweep = angle / pieces;
    auto angleOf = [&](int j) { return j == pieces ? angle : j * sweep; };
    auto point = [&](int j) {
        double const a = angleOf(j);
        return Vec3<double>(radius * std::cos(a), radius * std::sin(a), 0.0);
    };
    int const c = AddEmptyCur(sketch, -1, growth);
    // One three-point and one three-weight buffer serve every piece.
    VectorArray<Vec3<double>, double> pts;
    pts.ReAlloc(3);
    DynamicArray<double> ws;
    ws.ReAlloc(3);
    ws[0] = ws[2] = 1.0;
    for (int j = 0; j < pieces; ++j) {
        Vec3<double> const a = point(j);
        Vec3<double> const b = point(j + 1);
        Vec3<double> q;
        double w = 1.0;
        ArcPieceMid(q, w, a, b, radius, angleOf(j), angleOf(j + 1));
        pts[0] = a;
        pts[1] = q;
        pts[2] = b;
        ws[1] = w;
        AddNCur2Seg(c, pts, &ws, e_p(2), false, 4);
    }
    return c;
}

int Curs::AddCircle(double radius, int sketch, int growth) {
    if (!std::isfinite(radius) || radius < c_zero) return -1;
    return AddEllipse(radius, radius, sketch, growth);
}

int Curs::AddEllipse(double rx, double ry, int sketch, int growth) {
    if (!std::isfinite(rx) || !std::isfinite(ry)) return -1;
    int const c = AddEmptyCur(sketch, -1, growth);
    // Anticlockwise from the bottom, one quarter per piece: start, corner, end.
    Vec3<double> const quarter[4][3] = {
        {Vec3<double>(0, -ry, 0), Vec3<double>(rx, -ry, 0), Vec3<double>(rx, 0, 0)},
        {Vec3<double>(rx, 0, 0), Vec3<double>(rx, ry, 0), Vec3<double>(0, ry, 0)},
        {Vec3<double>(0, ry, 0), Vec3<double>(-rx, ry, 0), Vec3<double>(-rx, 0, 0)},
        {Vec3<double>(-rx, 0, 0), Vec3<double>(-rx, -ry, 0), Vec3<double>(0, -ry, 0)},
    };
    VectorArray<Vec3<double>, double> pts;
    pts.ReAlloc(3);
    DynamicArray<double> ws;
    ws.ReAlloc(3);
    ws[0] = ws[2] = 1.0;
    ws[1] = c_cos45;
    for (auto const& piece : quarter) {
        for (int k = 0; k < 3; ++k) pts[k] = piece[k];
        AddNCur2Seg(c, pts, &ws, e_p(2), false, 4);
    }
    m_curs[c]->LockCurve();
    return c;
}

int Curs::AddEllipseSection(double rx, double ry, double /*a*/, double /*b*/, int sketch,
                            int growth) {
    return AddEllipse(rx, ry, sketch, growth);
}

int Curs::AddSpiral(double r0, double r1, double sweep, double height, int sketch, int growth) {
    if (!std::isfinite(r0) || !std::isfinite(r1) || !std::isfinite(sweep) || !std::isfinite(height))
        return -1;
    if (r0 < c_zero || std::fabs(sweep) < c_zero) return -1;
    // Whole quarter turns, counted in single precision.
    float const quarters = static_cast<float>(std::fabs(sweep) / (std::numbers::pi / 2.0));
    if (!(quarters <= static_cast<float>(c_maxSpiralQuarters))) return -1;
    int const f = static_cast<int>(std::floor(quarters));
    int const g = 8 * f + 8;
    DynamicArray<Vec3<double>> samples;
    samples.ReAllocMem(g + 1);
    for (int j = 0; j <= g; ++j) {
        double const r = r0 + j * (r1 - r0) / g;
        double const a = j * sweep / g;
        samples.Add(Vec3<double>(r * std::cos(a), r * std::sin(a), j * height / g), g + 1);
    }
    auto* const seg = new NurbsSegment<double>();
    DynamicArray<double> params;
    if (!seg->AllocAprox(params, samples, 3, 4 * f + 5) || seg->Count() < 2) {
        delete seg;
        return -1;
    }
    int const c = AddEmptyCur(sketch, -1, growth);
    Cur& cur = *m_curs[c];
    cur.MoveSegBB(seg, 1);
    cur.m_closed = false;
    BaseSegment<double>::RefreshNoPntCur(m_pnts, cur.SegM(), false);
    return c;
}
