// Builders of NURBS segments: exact arcs, circles and ellipses, rounded polylines, point lists
// and least-squares fits, and the unification of a chain to one kind and one knot vector.
//
// Every circular piece is exact: a rational quadratic of three control points over (0, 0, 0,
// 1, 1, 1) with weights (1, w, 1), w the cosine of half the piece's sweep. Only AllocArc exists
// for float as well; the rest is instanced for double alone.

#include "base/Line.h"
#include "geom/knot/CurveAprox.h"
#include "geom/knot/KnotInsert.h"
#include "geom/segment/BSplineSegment.h"
#include "geom/segment/NurbsSegment.h"

#include <cmath>
#include <numbers>

namespace {

// Appends a new segment to a chain, which owns it from now on; a full chain grows by step.
template <class T>
void BuildAppendSeg(Container<BaseSegment<T>>& chain, BaseSegment<T>* seg, int step) {
    chain.m_items = MoveItemToCont(chain.m_items, chain.m_count, chain.m_capacity, seg, step);
}

// The corner of the arc piece from q0 to q1 about the origin of the XY plane: the crossing of
// the two tangent lines. False when they do not cross (the piece sweeps no angle).
bool ArcCorner(Vec3<double>& k, Vec3<double> const& q0, Vec3<double> const& q1) {
    Vec3<double> const t0(q0.y, -q0.x, q0.z);
    Vec3<double> const t1(q1.y, -q1.x, q1.z);
    return intersectStraightLinesAxis(k, q0, q0 + t0, q1, q1 + t1, 2);
}

// The weighted references of one arc piece: (q0, 1), (k, w), (q1, 1), all detached.
void ArcPieceRefs(ObjectArray<PntPw<double>>& refs, Vec3<double> const& q0, Vec3<double> const& k,
                  Vec3<double> const& q1) {
    double const w = std::cos((q1 - q0).Angle(k - q0));
    refs.ReAlloc(3);
    refs[0].AllocCp(q0);
    refs[1].AllocCp(k);
    refs[1].ChangeWeight(w);
    refs[2].AllocCp(q1);
}

// The knot vector (0, 0, 0, 1, 1, 1) of every arc piece.
BKnot<double> const& ArcKnot() {
    static BKnot<double> const s_knot = [] {
        BKnot<double> k;
        k.AllocDefKnot(e_p2, false, 3);
        return k;
    }();
    return s_knot;
}

// A sweep cut into more pieces than this is refused rather than allocated (a runaway sweep
// value would otherwise ask for billions of segments).
constexpr double s_maxArcPieces = 1e6;

} // namespace

// ---- Arcs and circles --------------------------------------------------------------------------

template <class T>
bool NurbsSegment<T>::AllocArc(Vec3<T> const& s, Vec3<T> const& c, Vec3<T> const& e, int iS, int iC,
                               int iE) {
    // The angle at s between the chord and the leg to the corner is half the sweep of the arc.
    // Coincident points answer -1; from a right angle on, no arc has its tangents meet at c.
    T const angle = (e - s).Angle(c - s);
    if (!(angle >= T(0)) || !(angle < std::numbers::pi_v<T> / T(2))) return false;
    T const w = std::cos(angle);
    m_cp.Reset();
    m_cp.ReAlloc(3);
    m_cp[0].AllocCpPnt(s, iS);
    m_cp[1].AllocCpPnt(c, iC);
    m_cp[1].ChangeWeight(w);
    m_cp[2].AllocCpPnt(e, iE);
    m_knot.AllocDefKnot(e_p2, false, 3);
    this->m_box.Set2Pnt(s, c);
    this->m_box.AddPnt(e);
    return true;
}

template <class T>
NurbsSegment<T>* NurbsSegment<T>::CreateArc(Vec3<T> const& s, Vec3<T> const& c,
                                            Vec3<T> const& e) requires std::is_same_v<T, double> {
    auto* seg = new NurbsSegment();
    if (seg->AllocArc(s, c, e, -1, -1, -1)) return seg;
    delete seg;
    return nullptr;
}

template <class T>
void NurbsSegment<T>::ArcCS(Container<Base>& chain, T r,
                            T sweep) requires std::is_same_v<T, double> {
    // A zero radius or sweep has no arc, and a piece count that is not finite cannot be made.
    if (!(r != T(0)) || !std::isfinite(r) || !(sweep != T(0)) || !std::isfinite(sweep)) return;
    T const c = std::floor(std::abs(sweep) / std::numbers::pi);
    if (c + 1 > s_maxArcPieces) return;
    int const n = static_cast<int>(c) + 1; // each piece sweeps less than pi
    T const step = sweep / n;
    ObjectArray<PntPw<T>> refs;
    Vec3<T> q0(r, T(0), T(0));
    for (int j = 0; j < n; ++j) {
        Vec3<T> const q1 =
            j + 1 == n ? Vec3<T>(r * std::cos(sweep), r * std::sin(sweep), T(0))
                       : Vec3<T>(r * std::cos((j + 1) * step), r * std::sin((j + 1) * step), T(0));
        Vec3<T> k;
        if (!ArcCorner(k, q0, q1)) return;
        ArcPieceRefs(refs, q0, k, q1);
        BuildAppendSeg(chain, new NurbsSegment(refs, ArcKnot(), -1, e_SegIdTag), n);
        q0 = q1;
    }
}

template <class T>
void NurbsSegment<T>::ArcCS(Container<Base>& chain, Vec3<T> const& v1,
                            Vec3<T> const& v2) requires std::is_same_v<T, double> {
    T const r = v1.Length();
    if (!(r > T(0)) || r > T(2e8)) return;
    // The XY parts as unit vectors; shorter than 1e-10 counts as no direction (angle -1).
    auto unit2 = [](Vec3<T> const& v) {
        Vec2<T> u(v.x, v.y);
        T const len = u.Length();
        if (len < T(1e-10)) return Vec2<T>(T(0), T(0));
        return Vec2<T>(u.x / len, u.y / len);
    };
    T const twoPi = T(2) * std::numbers::pi_v<T>;
    Vec2<T> const x(T(1), T(0));
    Vec2<T> const u1 = unit2(v1);
    Vec2<T> const u2 = unit2(v2);
    T a0 = x.Angle(u1);
    if (x.Cross(u1) < T(0)) a0 = twoPi - a0;
    T s = u1.Angle(u2);
    if (u1.Cross(u2) < T(0)) s = twoPi - s;
    if (s == T(0)) s = twoPi;
    // A direction that is not a number (from a damaged file) gives no angle to divide.
    if (!std::isfinite(s) || !std::isfinite(a0)) return;
    // A direction without XY part made s = -1: no piece at all.
    int const n = static_cast<int>(std::ceil(s / (std::numbers::pi_v<T> / T(2))));
    if (n <= 0) return;
    ObjectArray<PntPw<T>> refs;
    Vec3<T> q0(r * std::cos(a0), r * std::sin(a0), T(0));
    for (int j = 0; j < n; ++j) {
        T const a = j + 1 == n ? a0 + s : a0 + (j + 1) * s / n;
        Vec3<T> const q1(r * std::cos(a), r * std::sin(a), T(0));
        Vec3<T> k;
        if (!ArcCorner(k, q0, q1)) return;
        ArcPieceRefs(refs, q0, k, q1);
        BuildAppendSeg(chain, new NurbsSegment(refs, ArcKnot(), -1, e_SegIdTag), n);
        q0 = q1;
    }
}

template <class T>
void NurbsSegment<T>::CircleCS(Container<Base>& chain, T r) requires std::is_same_v<T, double> {
    // A zero radius would give four arcs of coincident points.
    if (!(r != T(0)) || !std::isfinite(r)) return;
    Vec3<T> const p[8] = {{T(0), -r, T(0)}, {r, -r, T(0)}, {r, T(0), T(0)},  {r, r, T(0)},
                          {T(0), r, T(0)},  {-r, r, T(0)}, {-r, T(0), T(0)}, {-r, -r, T(0)}};
    for (int q = 0; q < 4; ++q) {
        auto* seg = new NurbsSegment();
        if (!seg->AllocArc(p[2 * q], p[2 * q + 1], p[(2 * q + 2) % 8], -1, -1, -1)) {
            delete seg; // only for a radius that is no number or overflows
            return;
        }
        BuildAppendSeg(chain, seg, 4);
    }
}

template <class T>
void NurbsSegment<T>::EllipseCS(Container<Base>& chain, T a,
                                T b) requires std::is_same_v<T, double> {
    if (!(a > T(0)) || !(b > T(0)) || !std::isfinite(a) || !std::isfinite(b)) return;
    // A circle of radius a squeezed along Y: an affine image of an exact NURBS stays exact.
    Container<Base> tmp;
    CircleCS(tmp, a);
    for (int j = 0; j < tmp.Length(); ++j) tmp[j]->Scale2D(Vec2<T>(T(1), b / a));
    tmp.ExcludeIntr(chain, Interval{0, tmp.Length()});
}

// ---- Lines and rounded polylines ---------------------------------------------------------------

template <class T>
NurbsSegment<T>* NurbsSegment<T>::CreateTanLine(Vec3<T> const& p, Vec3<T> const& dir,
                                                T len) requires std::is_same_v<T, double> {
    return new NurbsSegment(p, p + dir * len);
}

template <class T>
bool NurbsSegment<T>::Pipe(Container<Base>& chain, DynamicArray<Vec3<T>> const& points,
                           DynamicArray<T> const& radii, bool closed,
                           T x) requires std::is_same_v<T, double> {
    int const M = points.Length();
    if (M < (closed ? 3 : 2)) return false;
    // 1. The trim of every corner: the distance from the corner to the tangent points of the
    //    fillet of its radius. Ends of an open polyline, missing or non-positive radii and
    //    fold-backs (no fillet touches two coincident edges) keep 0.
    DynamicArray<T> trim(M);
    for (int j = 0; j < M; ++j) trim[j] = T(0);
    for (int j = closed ? 0 : 1; j < (closed ? M : M - 1); ++j) {
        T const R = j < radii.Length() ? radii[j] : T(0);
        if (!(R > T(0))) continue;
        Vec3<T> const d1 = (points[(j + M - 1) % M] - points[j]).Unit();
        Vec3<T> const d2 = (points[(j + 1) % M] - points[j]).Unit();
        T const theta = std::acos(Vec3<T>::AngleCos(d1, d2));
        T const t = R / std::tan(theta / T(2));
        if (std::isfinite(t) && t > T(0)) trim[j] = t;
    }
    // 2. The trimmed ends of every edge, and whether it keeps a line.
    int const E = closed ? M : M - 1;
    DynamicArray<Vec3<T>> start(E);
    DynamicArray<Vec3<T>> end(E);
    DynamicArray<bool> line(E);
    for (int k = 0; k < E; ++k) {
        Vec3<T> const& a = points[k];
        Vec3<T> const& b = points[(k + 1) % M];
        T const ts = trim[k];
        T const te = trim[(k + 1) % M];
        T const L = a.Dist(b);
        if (ts + te > T(0) && ts + te > L - x) {
            // Too little straight line would remain: the edge shrinks to the point dividing it
            // in the ratio of the trims, where both neighbouring arcs end.
            T const l = te / (ts + te);
            start[k] = end[k] = a * l + b * (T(1) - l);
            line[k] = false;
        } else {
            start[k] = a + (b - a).Unit() * ts;
            end[k] = b + (a - b).Unit() * te;
            line[k] = true;
        }
    }
    // 3. Lines and arcs in order: edge k - 1, then the arc at corner k.
    chain.ReAllocMem(chain.Length() + 2 * E);
    for (int k = 1; k <= E; ++k) {
        if (line[k - 1]) BuildAppendSeg(chain, new NurbsSegment(start[k - 1], end[k - 1]), E);
        if (trim[k % M] > x) {
            auto* arc = new NurbsSegment();
            if (arc->AllocArc(end[k - 1], points[k % M], start[k % E], -1, -1, -1))
                BuildAppendSeg(chain, arc, E);
            else
                delete arc;
        }
    }
    return true;
}

// ---- Point lists -------------------------------------------------------------------------------

template <class T>
void NurbsSegment<T>::Curve(Container<Base>& chain, DynamicArray<Vec3<T>> const& points,
                            DynamicArray<T> const& weights, int degree,
                            bool closed) requires std::is_same_v<T, double> {
    if (points.Length() < 2) return;
    auto* seg = new NurbsSegment();
    BuildAppendSeg(chain, seg, 1);
    seg->AllocSeg(points, &weights, degree, closed);
}

template <class T>
void NurbsSegment<T>::AllocSeg(DynamicArray<Vec3<T>> const& points, DynamicArray<T> const* weights,
                               int degree, bool closed) requires std::is_same_v<T, double> {
    if (points.Length() < 2) return;
    // The construction from free positions does exactly this; its result is taken over.
    NurbsSegment const made(points, weights, NormDegree(degree), closed);
    m_cp = made.m_cp;
    m_knot = made.m_knot;
    this->m_closed = made.m_closed;
    this->m_box.Set(points);
}

template <class T>
bool NurbsSegment<T>::AllocAprox(DynamicArray<T>& params, DynamicArray<Vec3<T>> const& points,
                                 int degree, int n) requires std::is_same_v<T, double> {
    if (points.Length() < 2) return false;
    BKnot<T> knot;
    ObjectArray<PntPw<T>> cp;
    if (!GlobalCurveAprox(points, degree, n - 1, knot, cp, params)) return false;
    m_cp = cp;
    m_knot = knot;
    // The fit is clamped: whatever the segment was, it is open now.
    this->m_closed = false;
    ClearPnt();
    this->m_box.Set(points);
    return true;
}

// ---- Kinds and knots of a chain ----------------------------------------------------------------

template <class T>
NurbsSegment<T>* NurbsSegment<T>::CloneNSeg(Base const& seg) requires std::is_same_v<T, double> {
    if (seg.Count() == 2) {
        auto* line = new NurbsSegment(seg.PC(0), seg.PC(1));
        if (seg.m_id >= 0) line->m_id = seg.m_id;
        return line;
    }
    if (seg.IsNSEG()) return static_cast<NurbsSegment*>(seg.Clone());
    auto* copy = new NurbsSegment();
    copy->Copy(seg, false);
    return copy;
}

template <class T>
void NurbsSegment<T>::Unify(Container<Base>& chain,
                            e_SegType kind) requires std::is_same_v<T, double> {
    for (int j = 0; j < chain.Length(); ++j) {
        Base const* seg = chain[j];
        if (seg == nullptr) continue;
        Base* repl = nullptr;
        if (seg->IsLSEG()) {
            PRefT const& a = seg->PC(0);
            PRefT const& b = seg->PC(seg->Count() - 1);
            if (kind == e_SegNurbs)
                repl = new NurbsSegment(a, b);
            else
                repl = new BSplineSegment<T>(a, b);
            // The caller's number stays with the piece of curve it names.
            repl->m_id = seg->m_id;
        } else if (kind == e_SegNurbs && seg->IsBSEG()) {
            repl = CloneNSeg(*seg);
        }
        if (repl != nullptr) chain.Replace(repl, j);
    }
    bool unused = false;
    UnifyKnots(chain, unused);
}

template <class T>
void NurbsSegment<T>::UnifyKnots(Container<Base>& chain,
                                 bool& /*unused*/) requires std::is_same_v<T, double> {
    int const n = chain.Length();
    // 1. Everything to the highest degree.
    int P = -1;
    for (int j = 0; j < n; ++j)
        if (chain[j] != nullptr && chain[j]->Degree() > P) P = chain[j]->Degree();
    if (P < 0) return;
    for (int j = 0; j < n; ++j) {
        if (chain[j] == nullptr || chain[j]->Degree() >= P) continue;
        if (Base* up = chain[j]->CloneDegElevate(P)) chain.Replace(up, j);
    }
    // 2. and 3. One parameter range, and knots that differ by rounding made equal.
    for (int j = 0; j < n; ++j)
        if (chain[j] != nullptr) chain[j]->NormalizeKnot();
    for (int i = 0; i < n; ++i) {
        if (chain[i] == nullptr || chain[i]->Knot() == nullptr) continue;
        for (int k = i + 1; k < n; ++k) {
            if (chain[k] == nullptr || chain[k]->KnotM() == nullptr) continue;
            chain[k]->KnotM()->RoundNumErr(*chain[i]->Knot(), T(1e-10));
        }
    }
    // 4. Every segment receives the knots the others have and it lacks. A line answers its
    //    knots (0, 0, 1, 1) through CalcKnot and becomes a B-spline line on insertion.
    BKnot<T> mine;
    BKnot<T> other;
    for (int j = 0; j < n; ++j) {
        if (chain[j] == nullptr) continue;
        chain[j]->CalcKnot(mine);
        KnotInsert<T> list;
        for (int k = 0; k < n; ++k) {
            if (k == j || chain[k] == nullptr) continue;
            chain[k]->CalcKnot(other);
            list.AddKnot(mine, other);
        }
        if (Base* ins = chain[j]->CloneInsertKnot(list)) chain.Replace(ins, j);
    }
}

#define VEMRO_NSEG_BUILD_INST(T)                                                                   \
    template bool NurbsSegment<T>::AllocArc(Vec3<T> const&, Vec3<T> const&, Vec3<T> const&, int,   \
                                            int, int);

VEMRO_NSEG_BUILD_INST(double)
VEMRO_NSEG_BUILD_INST(float)

#undef VEMRO_NSEG_BUILD_INST

template NurbsSegment<double>*
NurbsSegment<double>::CreateArc(Vec3<double> const&, Vec3<double> const&, Vec3<double> const&);
template void NurbsSegment<double>::ArcCS(Container<BaseSegment<double>>&, double, double);
template void NurbsSegment<double>::ArcCS(Container<BaseSegment<double>>&, Vec3<double> const&,
                                          Vec3<double> const&);
template void NurbsSegment<double>::CircleCS(Container<BaseSegment<double>>&, double);
template void NurbsSegment<double>::EllipseCS(Container<BaseSegment<double>>&, double, double);
template NurbsSegment<double>* NurbsSegment<double>::CreateTanLine(Vec3<double> const&,
                                                                   Vec3<double> const&, double);
template bool NurbsSegment<double>::Pipe(Container<BaseSegment<double>>&,
                                         DynamicArray<Vec3<double>> const&,
                                         DynamicArray<double> const&, bool, double);
template void NurbsSegment<double>::Curve(Container<BaseSegment<double>>&,
                                          DynamicArray<Vec3<double>> const&,
                                          DynamicArray<double> const&, int, bool);
template void NurbsSegment<double>::AllocSeg(DynamicArray<Vec3<double>> const&,
                                             DynamicArray<double> const*, int, bool);
template bool NurbsSegment<double>::AllocAprox(DynamicArray<double>&,
                                               DynamicArray<Vec3<double>> const&, int, int);
template NurbsSegment<double>* NurbsSegment<double>::CloneNSeg(BaseSegment<double> const&);
template void NurbsSegment<double>::Unify(Container<BaseSegment<double>>&, e_SegType);
template void NurbsSegment<double>::UnifyKnots(Container<BaseSegment<double>>&, bool&);
