// The curve builders: new curves from positions, stored points, radii and sweeps, and the
// member builders that grow, copy, detach and close a curve's segment chain. Members of
// NurbsCurve<T>, declared in its [builders] block.
//
// The arc, circle, ellipse and spiral shapes come from the double-precision segment builders
// (NurbsSegment<double>); a float curve takes their control points and knots rounded once, so
// both precisions share one construction.

#include <cmath>
#include <memory>
#include <numbers>
#include <type_traits>

#include "base/CSys.h"
#include "base/ContainerAlgo.h"
#include "base/ObjectArray.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/elem/Points.h"
#include "geom/knot/BKnot.h"
#include "geom/knot/Interpolate.h"
#include "geom/knot/NewPntCnt.h"
#include "geom/knot/Param.h"
#include "geom/segment/BSplineSegment.h"
#include "geom/segment/LineSegment.h"
#include "geom/segment/NurbsSegment.h"

namespace {

// Radii, sweeps and rectangle sides below this have no shape.
constexpr double c_min_size = 1e-10;

// A spiral of more quarter turns than this is refused: its least-squares fit (4q + 5 control
// points over 8q + 9 samples) would grow without bound with the sweep.
constexpr float c_max_spiral_quarters = 256.0f;

// Whether i addresses a point of the store.
template <class T>
bool CurveIsStored(Points<T> const& store, int i) {
    return i >= 0 && i < store.Length();
}

// Appends seg (owned from now on) to the chain without touching any box, growing a full
// chain by step (at least 1).
template <class T>
void AppendRaw(Container<BaseSegment<T>>& chain, BaseSegment<T>* seg, int step) {
    chain.m_items =
        MoveItemToCont(chain.m_items, chain.m_count, chain.m_capacity, seg, step > 0 ? step : 1);
}

// A float NURBS segment with the control points (homogeneous, detached) and knots of a double
// one rounded once; its box is the box of its control points.
NurbsSegment<float>* ToFloat(NurbsSegment<double> const& src) {
    int const n = src.m_cp.Length();
    ObjectArray<PntPw<float>> cp;
    cp.ReAlloc(n);
    for (int j = 0; j < n; ++j) {
        Vec4<double> const& pw = src.m_cp[j].m_pw;
        cp[j].AllocCp(Vec3<float>(float(pw.x), float(pw.y), float(pw.z)));
        cp[j].m_pw = Vec4<float>(float(pw.x), float(pw.y), float(pw.z), float(pw.w));
    }
    BKnot<float> knot;
    knot.ReAlloc(src.m_knot.Length());
    for (int j = 0; j < src.m_knot.Length(); ++j) knot[j] = float(src.m_knot[j]);
    knot.m_p = src.m_knot.m_p;
    return new NurbsSegment<float>(cp, knot, -1, e_SegIdTag);
}

// Moves the segments of a double chain (made by the double segment builders) to the end of
// the curve's chain, rounding them for a float curve; every one is a NURBS segment. The
// curve box is not touched.
template <class T>
void TakeChain(NurbsCurve<T>& curve, Container<BaseSegment<double>>& chain) {
    int const n = chain.Length();
    for (int j = 0; j < n; ++j) {
        BaseSegment<double>* seg = chain.m_items[j];
        if (seg == nullptr) continue;
        if constexpr (std::is_same_v<T, double>) {
            chain.m_items[j] = nullptr;
            AppendRaw(curve.SegM(), seg, n);
        } else {
            AppendRaw<float>(curve.SegM(), ToFloat(static_cast<NurbsSegment<double> const&>(*seg)),
                             n);
        }
    }
}

// InterpolateEndTangents on a copy of any precision (the routine itself works in double).
template <class T>
void EndTangents(DynamicArray<Vec3<T>>& pts) {
    if constexpr (std::is_same_v<T, double>) {
        InterpolateEndTangents(pts);
    } else {
        DynamicArray<Vec3<double>> d;
        d.ReAlloc(pts.Length());
        for (int j = 0; j < pts.Length(); ++j) d[j] = Vec3<double>(pts[j].x, pts[j].y, pts[j].z);
        InterpolateEndTangents(d);
        pts.ReAlloc(d.Length());
        for (int j = 0; j < d.Length(); ++j) pts[j] = Vec3<T>(T(d[j].x), T(d[j].y), T(d[j].z));
    }
}

// A chain of one two-point segment has no second edge to close with: closing or welding it
// would give a curve of no length, or one edge run there and back, that the closed-state rules
// call open.
template <class T>
bool IsLoneLine(Container<BaseSegment<T>> const& segs) {
    return segs.Length() == 1 && segs[0] != nullptr && segs[0]->Count() == 2;
}

// Ends a circle or ellipse: closed when the builder made its arcs. A radius or semi-axis that
// gives none leaves a curve without segments, which nothing closes (its record reads it back
// open).
template <class T>
void FinishRing(NurbsCurve<T>& curve) {
    curve.m_closed = curve.SegCount() > 0;
    curve.RefreshBox();
}

} // namespace

// ---- Static builders ---------------------------------------------------------------------------

template <class T>
NurbsCurve<T>* NurbsCurve<T>::CreateLine(Points<T> const& store, DynamicArray<Vec3<T>> const& pnts,
                                         bool closed) {
    auto curve = std::make_unique<NurbsCurve>(store);
    curve->AllocPolyLine(pnts, closed);
    return curve.release();
}

template <class T>
NurbsCurve<T>* NurbsCurve<T>::CreateSpl(Points<T> const& store, DynamicArray<Vec3<T>> const& pnts,
                                        bool closed, bool endTan) {
    auto curve = std::make_unique<NurbsCurve>(store);
    curve->AllocInterp(pnts, closed, endTan);
    return curve.release();
}

template <class T>
NurbsCurve<T>* NurbsCurve<T>::CreateCurve(Points<T> const& store, DynamicArray<Vec3<T>> const& pnts,
                                          DynamicArray<T> const* weights, e_p degree, bool closed) {
    int const n = pnts.Length();
    if (n < 2) return nullptr;
    e_p const p = NormDegree(degree);
    std::unique_ptr<BaseSegment<T>> seg;
    if (n == 2) {
        seg = std::make_unique<LineSegment<T>>(pnts[0], pnts[1]);
    } else {
        bool rational = false;
        if (weights != nullptr)
            for (int j = 0; j < weights->Length() && !rational; ++j)
                rational = !((*weights)[j] == T(1)); // a NaN weight differs too
        if (rational)
            seg = std::make_unique<NurbsSegment<T>>(pnts, weights, p, closed);
        else
            seg = std::make_unique<BSplineSegment<T>>(pnts, p, closed);
    }
    auto curve = std::make_unique<NurbsCurve>(store, seg.release(), closed);
    // The flag asked for holds only where the segment can carry it: a line, or too few
    // positions for a periodic curve, stay open, as the curve's record would read them back.
    if (closed && !curve->CalcClosedLocked()) curve->m_closed = false;
    return curve.release();
}

template <class T>
NurbsCurve<T>* NurbsCurve<T>::CreateArc(Points<T> const& store, T r, T sweep) {
    // Negated tests so that a NaN radius or sweep is refused too.
    if (!(r >= T(c_min_size)) || !(std::abs(sweep) >= T(c_min_size))) return nullptr;
    if (!std::isfinite(r) || !std::isfinite(sweep)) return nullptr;
    auto curve = std::make_unique<NurbsCurve>(store);
    if constexpr (std::is_same_v<T, double>) {
        NurbsSegment<double>::ArcCS(curve->m_segs, r, sweep);
    } else {
        Container<BaseSegment<double>> chain;
        NurbsSegment<double>::ArcCS(chain, double(r), double(sweep));
        TakeChain(*curve, chain);
    }
    // The segment builder refuses a sweep of too many pieces: no arc then.
    if (curve->SegCount() == 0) return nullptr;
    curve->m_closed = false;
    curve->RefreshBox();
    return curve.release();
}

template <class T>
NurbsCurve<T>* NurbsCurve<T>::CreateCircle(Points<T> const& store, T r) {
    auto curve = std::make_unique<NurbsCurve>(store);
    if constexpr (std::is_same_v<T, double>) {
        NurbsSegment<double>::CircleCS(curve->m_segs, r);
    } else {
        Container<BaseSegment<double>> chain;
        NurbsSegment<double>::CircleCS(chain, double(r));
        TakeChain(*curve, chain);
    }
    FinishRing(*curve);
    return curve.release();
}

template <class T>
NurbsCurve<T>* NurbsCurve<T>::CreateEllipse(Points<T> const& store, T a, T b) {
    auto curve = std::make_unique<NurbsCurve>(store);
    if constexpr (std::is_same_v<T, double>) {
        NurbsSegment<double>::EllipseCS(curve->m_segs, a, b);
    } else {
        Container<BaseSegment<double>> chain;
        NurbsSegment<double>::EllipseCS(chain, double(a), double(b));
        TakeChain(*curve, chain);
    }
    FinishRing(*curve);
    return curve.release();
}

template <class T>
NurbsCurve<T>* NurbsCurve<T>::CreateRect(Points<T> const& store, T w, T h) {
    if (!(w >= T(c_min_size)) || !(h >= T(c_min_size))) return nullptr;
    if (!std::isfinite(w) || !std::isfinite(h)) return nullptr;
    T const x = w / T(2);
    T const y = h / T(2);
    Vec3<T> const c[4] = {{-x, -y, T(0)}, {x, -y, T(0)}, {x, y, T(0)}, {-x, y, T(0)}};
    auto curve = std::make_unique<NurbsCurve>(store);
    for (int k = 0; k < 4; ++k) {
        // Free references: stored index -1, refresh state -1, no UV range.
        PntPos<T> a;
        PntPos<T> b;
        a.AllocCp(c[k]);
        b.AllocCp(c[(k + 1) % 4]);
        curve->MoveSegBB(new LineSegment<T>(a, b), k == 0 ? 4 : 1);
    }
    curve->m_closed = true;
    return curve.release();
}

template <class T>
NurbsCurve<T>* NurbsCurve<T>::CreateSpiral(Points<T> const& store, T r0, T r1, T sweep, T height) {
    if (!(r0 >= T(c_min_size)) || !(std::abs(sweep) >= T(c_min_size))) return nullptr;
    if (!std::isfinite(r0) || !std::isfinite(sweep)) return nullptr;
    // Whole quarter turns: the quotient in double, floored in single precision, so that a
    // quotient a hair below a whole number counts as that number.
    float const quarters =
        std::floor(static_cast<float>(std::abs(double(sweep)) / (std::numbers::pi / 2.0)));
    if (!(quarters <= c_max_spiral_quarters)) return nullptr;
    int const q = static_cast<int>(quarters);
    int const N = 8 * q + 8;
    // The samples and the fit are made in double for both precisions.
    DynamicArray<Vec3<double>> samples;
    samples.ReAlloc(N + 1);
    double const dr = (double(r1) - double(r0)) / N;
    double const da = double(sweep) / N;
    double const dz = double(height) / N;
    for (int i = 0; i <= N; ++i) {
        double const ri = dr * i + double(r0);
        double const ai = da * i;
        samples[i] = Vec3<double>(ri * std::cos(ai), ri * std::sin(ai), i * dz);
    }
    auto fit = std::make_unique<NurbsSegment<double>>();
    DynamicArray<double> params;
    if (!fit->AllocAprox(params, samples, 3, N / 2 + 1)) return nullptr;
    auto curve = std::make_unique<NurbsCurve>(store);
    if constexpr (std::is_same_v<T, double>) {
        curve->MoveSegBB(fit.release(), 1);
    } else {
        NurbsSegment<float>* seg = ToFloat(*fit);
        // The segment's box is the box of the samples, as for the double fit.
        seg->m_box.Set2Pnt(
            Vec3<float>(float(fit->m_box.min.x), float(fit->m_box.min.y), float(fit->m_box.min.z)),
            Vec3<float>(float(fit->m_box.max.x), float(fit->m_box.max.y), float(fit->m_box.max.z)));
        curve->MoveSegBB(seg, 1);
    }
    curve->m_closed = false;
    return curve.release();
}

template <class T>
NurbsCurve<T>* NurbsCurve<T>::CreateFreezeCur(Points<T> const& store, NewPntCnt* cnt,
                                              BaseCurve<T> const& src, int d) {
    bool const closed = src.m_closed; // the flag as stored, not IsClosed()
    Container<BaseSegment<T>> lines;
    Container<BaseSegment<T>> const& segs = src.Seg();
    for (int k = 0; k < segs.Length(); ++k)
        if (segs[k] != nullptr) segs[k]->FreezeFixed(lines, d);
    if (lines.Length() == 0) return nullptr;
    auto curve = std::make_unique<NurbsCurve>(store, lines, closed);
    curve->m_host_pol = src.m_host_pol;
    if (cnt != nullptr)
        BaseSegment<T>::AllocNewPntCur(*cnt, curve->m_segs, closed);
    else
        curve->ClearPnt();
    curve->RefreshBox();
    return curve.release();
}

// ---- Member builders ---------------------------------------------------------------------------

template <class T>
void NurbsCurve<T>::AllocPolyLine(DynamicArray<Vec3<T>> const& pnts, bool closed) {
    this->m_closed = closed;
    int const n = pnts.Length();
    int const lines = n <= 0 ? 0 : (closed ? n : n - 1);
    // Free ends: consecutive lines keep separate copies of their joint.
    for (int j = 0; j < lines; ++j)
        AppendRaw(m_segs, new LineSegment<T>(pnts[j], pnts[(j + 1) % n]), n);
    this->RefreshBox();
}

template <class T>
void NurbsCurve<T>::AllocPolyLine(DynamicArray<int> const& pnts, bool closed) {
    this->m_closed = closed;
    Points<T> const& store = *this->m_points;
    int const n = pnts.Length();
    int const lines = n <= 0 ? 0 : (closed ? n : n - 1);
    for (int j = 0; j < lines; ++j) {
        int const a = pnts[j];
        int const b = pnts[(j + 1) % n];
        // A line may only name points the store has: a reference past its end would be read
        // later as if it were one.
        if (!CurveIsStored(store, a) || !CurveIsStored(store, b)) continue;
        AppendRaw(m_segs, new LineSegment<T>(store, a, b), n);
    }
    this->RefreshBox();
}

template <class T>
void NurbsCurve<T>::AllocInterp(DynamicArray<Vec3<T>> const& pnts, bool closed, bool endTan) {
    this->m_closed = closed;
    int const n = pnts.Length();
    std::unique_ptr<BSplineSegment<T>> seg;
    if (endTan && !closed && n >= 4) {
        DynamicArray<Vec3<T>> pts(pnts);
        EndTangents(pts);
        auto ref = BaseSegment<T>::KnotTBuffScopeSL();
        DynamicArray<T>& u = ref.GetObj()->m_value;
        CalcParamUkEq95(u, pts, false);
        seg = std::make_unique<BSplineSegment<T>>(pts, false, 3, &u);
    } else {
        seg = std::make_unique<BSplineSegment<T>>(pnts, closed, 3);
    }
    // Too few positions (or positions that cannot be interpolated) leave the segment without
    // control points; such a segment is not appended, so that every segment of a curve has
    // its ends.
    if (seg->Count() > 0) AppendRaw<T>(m_segs, seg.release(), 1);
    this->RefreshBox();
}

template <class T>
int NurbsCurve<T>::AddLineSeg(int i, int j, int step) {
    Points<T> const& store = *this->m_points;
    if (!CurveIsStored(store, i) || !CurveIsStored(store, j)) return -1;
    int const index = MoveSegBB(new LineSegment<T>(store, i, j), step);
    if (SegCount() >= 2) this->m_closed = CalcClosedLocked();
    return index;
}

template <class T>
void NurbsCurve<T>::CopyNCur(NurbsCurve const& src) {
    int const n = src.SegCount(); // fixed first: src may be this curve
    for (int k = 0; k < n; ++k) {
        BaseSegment<T> const* seg = src.m_segs[k];
        if (seg == nullptr) continue;
        BaseSegment<T>* copy = seg->Clone();
        if (copy != nullptr) AppendRaw(m_segs, copy, n);
    }
}

template <class T>
bool NurbsCurve<T>::CloseCurve() {
    int const n = SegCount();
    if (this->m_closed || n == 0) return false;
    BaseSegment<T> const* first = m_segs[0];
    BaseSegment<T> const* last = m_segs[n - 1];
    if (first == nullptr || last == nullptr) return false;
    if (IsLoneLine(m_segs)) return false;
    if (first->Count() <= 0 || last->Count() <= 0) return false;
    // The closing line joins the end stored points; an end without one cannot be joined.
    Points<T> const& store = *this->m_points;
    int const a = last->Pnt(last->Count() - 1);
    int const b = first->Pnt(0);
    if (!CurveIsStored(store, a) || !CurveIsStored(store, b)) return false;
    this->m_closed = true;
    AppendRaw(m_segs, new LineSegment<T>(store, a, b), 1);
    return true;
}

template <class T>
bool NurbsCurve<T>::LockCurve() {
    int const n = SegCount();
    if (n == 0) return false;
    BaseSegment<T>* first = m_segs[0];
    BaseSegment<T>* last = m_segs[n - 1];
    if (first == nullptr || last == nullptr || IsLoneLine(m_segs)) return false;
    // The weld changes which stored point the joined ends refer to, not the segments' shapes:
    // the reference taken over brings its segment's weight along, which would bend a rational
    // end whose weight differs (a piece cut out of an arc), so each end keeps its own weight.
    bool const two = first != last && first->Count() > 0 && last->Count() > 0;
    T const wStart = two ? first->Weight(0) : T(1);
    T const wEnd = two ? last->Weight(last->Count() - 1) : T(1);
    if (!BaseSegment<T>::Lock(*last, *first)) return false;
    if (two) {
        if (first->Weight(0) != wStart) first->ChangeWeight(0, wStart);
        if (last->Weight(last->Count() - 1) != wEnd) last->ChangeWeight(last->Count() - 1, wEnd);
    }
    this->m_closed = true;
    return true;
}

template <class T>
void NurbsCurve<T>::ClearPnt() {
    for (int k = 0; k < m_segs.Length(); ++k)
        if (m_segs[k] != nullptr) m_segs[k]->ClearPnt();
}

template <class T>
void NurbsCurve<T>::TransfCsToWorld(CSys<T> const& cs) {
    for (int k = 0; k < m_segs.Length(); ++k)
        if (m_segs[k] != nullptr) m_segs[k]->TransfCsToWorld(cs);
    if (this->m_box.valid) this->RefreshBox();
}

template <class T>
void NurbsCurve<T>::TransfWorldToCs(CSys<T> const& cs) {
    for (int k = 0; k < m_segs.Length(); ++k)
        if (m_segs[k] != nullptr) m_segs[k]->TransfWorldToCs(cs, false);
    if (this->m_box.valid) this->RefreshBox();
}

#define VEMRO_CURVE_BUILD(T)                                                                       \
    template NurbsCurve<T>* NurbsCurve<T>::CreateLine(Points<T> const&,                            \
                                                      DynamicArray<Vec3<T>> const&, bool);         \
    template NurbsCurve<T>* NurbsCurve<T>::CreateSpl(Points<T> const&,                             \
                                                     DynamicArray<Vec3<T>> const&, bool, bool);    \
    template NurbsCurve<T>* NurbsCurve<T>::CreateCurve(                                            \
        Points<T> const&, DynamicArray<Vec3<T>> const&, DynamicArray<T> const*, e_p, bool);        \
    template NurbsCurve<T>* NurbsCurve<T>::CreateArc(Points<T> const&, T, T);                      \
    template NurbsCurve<T>* NurbsCurve<T>::CreateCircle(Points<T> const&, T);                      \
    template NurbsCurve<T>* NurbsCurve<T>::CreateEllipse(Points<T> const&, T, T);                  \
    template NurbsCurve<T>* NurbsCurve<T>::CreateRect(Points<T> const&, T, T);                     \
    template NurbsCurve<T>* NurbsCurve<T>::CreateSpiral(Points<T> const&, T, T, T, T);             \
    template NurbsCurve<T>* NurbsCurve<T>::CreateFreezeCur(Points<T> const&, NewPntCnt*,           \
                                                           BaseCurve<T> const&, int);              \
    template void NurbsCurve<T>::AllocPolyLine(DynamicArray<Vec3<T>> const&, bool);                \
    template void NurbsCurve<T>::AllocPolyLine(DynamicArray<int> const&, bool);                    \
    template void NurbsCurve<T>::AllocInterp(DynamicArray<Vec3<T>> const&, bool, bool);            \
    template int NurbsCurve<T>::AddLineSeg(int, int, int);                                         \
    template void NurbsCurve<T>::CopyNCur(NurbsCurve<T> const&);                                   \
    template bool NurbsCurve<T>::CloseCurve();                                                     \
    template bool NurbsCurve<T>::LockCurve();                                                      \
    template void NurbsCurve<T>::ClearPnt();                                                       \
    template void NurbsCurve<T>::TransfCsToWorld(CSys<T> const&);                                  \
    template void NurbsCurve<T>::TransfWorldToCs(CSys<T> const&);

VEMRO_CURVE_BUILD(double)
VEMRO_CURVE_BUILD(float)
