#include "geom/segment/LineSegment.h"

#include "base/BRay.h"
#include "base/CSys.h"
#include "base/Container.h"
#include "base/Line.h"
#include "base/Range.h"
#include "base/StaticArray.h"
#include "base/VectorArray.h"
#include "geom/curve/SegCut.h"
#include "geom/curve/SegCutLeg.h"
#include "geom/elem/Points.h"
#include "geom/elem/Remap.h"
#include "geom/knot/BKnot.h"
#include "geom/segment/SegPlaneDistF.h"
#include "geom/segment/SegSearch.h"

#include <cmath>
#include <limits>
#include <memory>
#include <utility>

namespace {

template <class T>
T Clamp01(T t) {
    if (t < T(0)) return T(0);
    if (t > T(1)) return T(1);
    return t;
}

// The position of stored point i, or the origin for an index the store does not hold.
template <class T>
Vec3<T> StorePos(Points<T> const& store, int i) {
    if (i < 0 || i >= store.Length()) return Vec3<T>(T(0), T(0), T(0));
    return store.m_pnts[i].m_pos;
}

// Appends a new segment to out, growing it by step when full.
template <class T>
void LineAppendSeg(Container<BaseSegment<T>>& out, std::unique_ptr<BaseSegment<T>> seg, int step) {
    out.m_items = MoveItemToCont(out.m_items, out.m_count, out.m_capacity, seg.get(), step);
    seg.release();
}

// The parameter of p's foot on the line A + h·w measured in the view-plane coordinates x and
// y only; not a number when w has no extent in them.
template <class T>
T ProjInView(Vec3<T> const& p, Vec3<T> const& A, Vec3<T> const& w, int x, int y) {
    T const den = w[x] * w[x] + w[y] * w[y];
    if (den == T(0)) return std::numeric_limits<T>::quiet_NaN();
    return ((p[x] - A[x]) * w[x] + (p[y] - A[y]) * w[y]) / den;
}

} // namespace

// ---- Construction ------------------------------------------------------------------------------

template <class T>
LineSegment<T>::LineSegment(PRefT const& a, PRefT const& b, f_SegFlag flags) {
    this->m_flags = flags;
    AllocLine(a, b);
}

template <class T>
LineSegment<T>::LineSegment(Vec3<T> const& a, Vec3<T> const& b, int id) {
    if (id >= 0) this->m_id = id;
    AllocLine(a, b);
}

template <class T>
LineSegment<T>::LineSegment(Vec3<T> const& a, Vec3<T> const& b, int ia, int ib, int id) {
    if (id >= 0) this->m_id = id;
    m_a.AllocCpPnt(a, ia);
    m_b.AllocCpPnt(b, ib);
    RefreshBox();
}

// ---- Builders ----------------------------------------------------------------------------------

template <class T>
BaseSegment<T>* LineSegment<T>::AllocLine(PRefT const& a, PRefT const& b) {
    // The references may be this line's own: copy them out first.
    PntPos<T> ca;
    PntPos<T> cb;
    ca.Copy(a);
    cb.Copy(b);
    m_a = ca;
    m_b = cb;
    RefreshBox();
    return this;
}

template <class T>
BaseSegment<T>* LineSegment<T>::AllocLine(PRefT const& a, PRefT const& b, T /*t0*/, T /*t1*/) {
    return AllocLine(a, b);
}

template <class T>
BaseSegment<T>* LineSegment<T>::AllocLine(Vec3<T> const& a, Vec3<T> const& b) {
    m_a.AllocCp(a);
    m_b.AllocCp(b);
    RefreshBox();
    return this;
}

template <class T>
BaseSegment<T>* LineSegment<T>::AllocLine(Points<T> const& store, int ia, int ib) {
    m_a.AllocCpPnt(StorePos(store, ia), ia);
    m_b.AllocCpPnt(StorePos(store, ib), ib);
    RefreshBox();
    return this;
}

template <class T>
void LineSegment<T>::PolyLine(Container<BaseSegment<T>>& out, VectorArray<Vec3<T>, T> const& points,
                              bool closed) {
    int const n = points.Length();
    if (n < 2) return;
    for (int i = 1; i < n; ++i)
        LineAppendSeg<T>(out, std::make_unique<LineSegment>(points[i - 1], points[i], out.Length()),
                         n);
    if (closed)
        LineAppendSeg<T>(out, std::make_unique<LineSegment>(points[n - 1], points[0], out.Length()),
                         n);
}

template <class T>
void LineSegment<T>::RectCS(Container<BaseSegment<T>>& out, T size) {
    T const h = size * T(0.5);
    Vec3<T> const c[4] = {Vec3<T>(-h, -h, T(0)), Vec3<T>(h, -h, T(0)), Vec3<T>(h, h, T(0)),
                          Vec3<T>(-h, h, T(0))};
    for (int i = 0; i < 4; ++i)
        LineAppendSeg<T>(out, std::make_unique<LineSegment>(c[i], c[(i + 1) % 4]), 4);
}

// ---- Clones ------------------------------------------------------------------------------------

template <class T>
BaseSegment<T>* LineSegment<T>::Clone() const {
    auto* s = new LineSegment();
    s->Copy(*this, false);
    return s;
}

template <class T>
BaseSegment<T>* LineSegment<T>::CloneNoPnt() const {
    auto* s = new LineSegment();
    s->Copy(*this, true);
    return s;
}

template <class T>
BaseSegment<T>* LineSegment<T>::CloneSingular(Vec3<T> const& p, int index) const {
    return new LineSegment(p, p, index, index, this->m_id);
}

template <class T>
BaseSegment<T>* LineSegment<T>::CloneMove(Vec3<T> const& dir, T dist) const {
    Vec3<T> const d = dir * dist;
    return new LineSegment(m_a.m_cp + d, m_b.m_cp + d);
}

template <class T>
BaseSegment<T>* LineSegment<T>::CloneProjectNoPnt(CSys<T> const& cs) const {
    auto onPlane = [&](Vec3<T> const& P) {
        return P - cs.k * ProjPntToLineNorm(P, cs.origin, cs.k);
    };
    return new LineSegment(onPlane(m_a.m_cp), onPlane(m_b.m_cp));
}

template <class T>
BaseSegment<T>* LineSegment<T>::CloneProjectNoPnt(Vec3<T> const& dir, CSys<T> const& cs) const {
    auto along = [&](Vec3<T> const& P) {
        // A crossing that cannot be formed leaves the point where it was.
        Vec3<T> Q = P;
        cs.IntersectEventCSys(Q, BRay<T>(P, dir));
        return Q;
    };
    return new LineSegment(along(m_a.m_cp), along(m_b.m_cp));
}

template <class T>
BaseSegment<T>* LineSegment<T>::CloneWorldToCs(CSys<T> const& cs, e_CloneP mode) const {
    return CloneCarried(cs, mode, &PntPos<T>::AllocWorldToCs);
}

template <class T>
BaseSegment<T>* LineSegment<T>::CloneCsToWorld(CSys<T> const& cs, e_CloneP mode) const {
    return CloneCarried(cs, mode, &PntPos<T>::AllocCsToWorld);
}

template <class T>
BaseSegment<T>* LineSegment<T>::CloneCarried(CSys<T> const& cs, e_CloneP mode,
                                             CarryFnc carry) const {
    if (mode != e_ClonePFree && mode != e_ClonePKeep) return nullptr;
    auto* s = new LineSegment();
    (s->m_a.*carry)(m_a, cs, mode);
    (s->m_b.*carry)(m_b, cs, mode);
    s->RefreshBox();
    return s;
}

template <class T>
BaseSegment<T>* LineSegment<T>::CloneDegElevate(int degree) const {
    std::unique_ptr<Base> const tmp(Base::Clone(*this, e_SegBSpline, e_Fwd));
    return tmp ? tmp->CloneDegElevate(degree) : nullptr;
}

template <class T>
BaseSegment<T>* LineSegment<T>::CloneInsertKnot(DynamicArray<T> const& knots) const {
    std::unique_ptr<Base> const tmp(Base::Clone(*this, e_SegBSpline, e_Fwd));
    return tmp ? tmp->CloneInsertKnot(knots) : nullptr;
}

template <class T>
BaseSegment<T>* LineSegment<T>::CloneCrop(T t0, T t1, int startIndex, int endIndex) const {
    // Parameters that are not numbers give no piece either, rather than a line of no numbers.
    if (!(t0 <= t1)) return nullptr;
    if (t0 < T(0)) t0 = T(0);
    if (t1 > T(1)) t1 = T(1);
    Vec3<T> a;
    Vec3<T> b;
    CalcPnt(a, t0);
    CalcPnt(b, t1);
    auto* s = new LineSegment(a, b);
    s->m_id = this->m_id;
    auto end = [](PntPos<T>& to, PntPos<T> const& from, int index, bool atEnd) {
        if (index >= 0) {
            // A new point, numbered by the caller's counter.
            to.m_refresh = 3;
            to.m_pnt = index;
        } else if (atEnd) {
            to.PRef<T>::Copy(from);
        }
    };
    end(s->m_a, m_a, startIndex, t0 == this->StartT());
    end(s->m_b, m_b, endIndex, t1 == this->EndT());
    return s;
}

// ---- Copying, resetting, references ------------------------------------------------------------

template <class T>
void LineSegment<T>::Copy(Base const& src, bool detach) {
    if (&src != this) {
        this->CopySeg(src);
        // A line is copied from a line; from another kind it takes the first and last point.
        if (src.Count() > 0) {
            PntPos<T> a;
            PntPos<T> b;
            a.Copy(src.PC(0));
            b.Copy(src.PC(src.Count() - 1));
            m_a = a;
            m_b = b;
        }
        this->m_closed = false;
    }
    if (detach) ClearPnt();
}

template <class T>
void LineSegment<T>::Reset() {
    Base::Reset();
    ClearPnt();
}

template <class T>
void LineSegment<T>::RefreshNoPnt(Points<T>& store) {
    store.RefreshNoPnt(m_a, 2);
    store.RefreshNoPnt(m_b, 2);
}

template <class T>
void LineSegment<T>::RefreshP(Points<T> const& store) {
    RefreshP(store, 0);
    RefreshP(store, 1);
}

template <class T>
void LineSegment<T>::RefreshP(Points<T> const& store, int i) {
    if (i != 0 && i != 1) return;
    PntPos<T>& r = i == 0 ? m_a : m_b;
    // A reference naming none of the store's points keeps its position.
    if (r.m_pnt < 0 || r.m_pnt >= store.Length()) return;
    r.m_cp = store.m_pnts[r.m_pnt].m_pos;
}

template <class T>
void LineSegment<T>::RefreshBox() {
    this->m_box.Set2Pnt(m_a.m_cp, m_b.m_cp);
}

template <class T>
void LineSegment<T>::RemapPLegacy(Remap<T>& remap) {
    if (remap.m_target == nullptr) return;
    remap.RemapP_Leg(m_a, 2);
    remap.RemapP_Leg(m_b, 2);
}

template <class T>
void LineSegment<T>::ClearPnt() {
    for (PntPos<T>* r : {&m_a, &m_b}) {
        r->m_refresh = -1;
        r->m_pnt = -1;
        r->m_uv = Interval{};
    }
}

template <class T>
void LineSegment<T>::Flatten2D() {
    m_a.m_cp.z = T(0);
    m_b.m_cp.z = T(0);
    if (this->m_box.valid) {
        this->m_box.min.z = T(0);
        this->m_box.max.z = T(0);
    }
}

template <class T>
void LineSegment<T>::Move2D(Vec2<T> const& d) {
    auto move = [&](Vec3<T>& p) {
        p.x += d.x;
        p.y += d.y;
    };
    move(m_a.m_cp);
    move(m_b.m_cp);
    if (this->m_box.valid) {
        move(this->m_box.min);
        move(this->m_box.max);
    }
}

template <class T>
void LineSegment<T>::Scale2D(Vec2<T> const& s) {
    for (Vec3<T>* p : {&m_a.m_cp, &m_b.m_cp}) {
        p->x *= s.x;
        p->y *= s.y;
    }
    if (this->m_box.valid) {
        BBox<T>& b = this->m_box;
        b.min.x *= s.x;
        b.max.x *= s.x;
        b.min.y *= s.y;
        b.max.y *= s.y;
        if (b.min.x > b.max.x) std::swap(b.min.x, b.max.x);
        if (b.min.y > b.max.y) std::swap(b.min.y, b.max.y);
    }
}

template <class T>
void LineSegment<T>::RotateAcw2D(T angle) {
    T const c = std::cos(angle);
    T const s = std::sin(angle);
    for (Vec3<T>* p : {&m_a.m_cp, &m_b.m_cp}) {
        T const x = p->x;
        T const y = p->y;
        p->x = x * c - y * s;
        p->y = x * s + y * c;
    }
    if (this->m_box.valid) RefreshBox();
}

// ---- Evaluation --------------------------------------------------------------------------------

template <class T>
void LineSegment<T>::CalcTan(Vec3<T>& out, T /*t*/) const {
    out = UnitDir();
}

template <class T>
void LineSegment<T>::CalcTan(BRay<T>& out, T t) const {
    CalcPnt(out.origin, t);
    out.direction = UnitDir();
}

template <class T>
void LineSegment<T>::CalcAcc(BRay<T>& out, T t) const {
    CalcPnt(out.origin, t);
    out.direction = Vec3<T>(T(0), T(0), T(0));
}

template <class T>
void LineSegment<T>::CalcDer3(StaticArray<Vec3<T>, 3, 3>& out, T t) const {
    CalcPnt(out[0], t);
    out[1] = UnitDir();
    out[2] = Vec3<T>(T(0), T(0), T(0));
}

template <class T>
void LineSegment<T>::CalcDer4(StaticArray<Vec3<T>, 4, 4>& out, T t) const {
    CalcPnt(out[0], t);
    out[1] = UnitDir();
    out[2] = out[3] = Vec3<T>(T(0), T(0), T(0));
}

template <class T>
void LineSegment<T>::CalcKnot(BKnot<T>& out) const {
    out.AllocDefKnot(e_p1, false, 2);
}

template <class T>
void LineSegment<T>::CalcNewtonIsoDivT(DynamicArray<T>& out, int /*n*/, bool omitEnd) const {
    out.Reset();
    out.Add(T(0), 2);
    if (!omitEnd) out.Add(T(1), 2);
}

// ---- Searches ----------------------------------------------------------------------------------

template <class T>
bool LineSegment<T>::IteratePnt(SegCut<T, Vec3<T>>& out, Vec3<T> const& p, T maxDist,
                                T /*tol*/) const {
    return IterateLinePntFnc<T, Vec3<T>, BRay<T>>(out, p, m_a.m_cp, m_b.m_cp, maxDist);
}

template <class T>
bool LineSegment<T>::IteratePnt(SegCutLeg<T>& out, Vec3<T> const& p, T maxDist, T /*tol*/) const {
    return IterateLinePntFnc<T, Vec3<T>, BRay<T>>(out, p, m_a.m_cp, m_b.m_cp, maxDist);
}

template <class T>
bool LineSegment<T>::IteratePnt(SegCutLeg<T>& out, Vec3<T> const& p, T t0, T t1, T maxDist) const {
    Vec3<T> a;
    Vec3<T> b;
    CalcPnt(a, t0);
    CalcPnt(b, t1);
    if (!IterateLinePntFnc<T, Vec3<T>, BRay<T>>(out, p, a, b, maxDist)) return false;
    out.t = t0 + out.t * (t1 - t0);
    return true;
}

template <class T>
bool LineSegment<T>::IteratePlane(SegCut<T, Vec3<T>>& out, BRay<T> const& plane, T maxDist,
                                  T /*tol*/) const {
    return IterateLinePlaneFnc<T, Vec3<T>, BRay<T>>(out, plane, m_a.m_cp, m_b.m_cp, maxDist);
}

namespace {

// The line's point nearest to the ray: the distance d between the ray's line and the segment
// A-B, within maxDist, and the clamped parameter t on the segment of its point closest to the
// ray's line (1 for parallel lines). A range that is not empty must hold the ray parameter of
// the ray's point closest to the segment's line.
template <class T>
bool LineRayFoot(T& t, T& d, Vec3<T> const& A, Vec3<T> const& B, BRay<T> const& ray,
                 Range<T> const* range, T maxDist) {
    T const dist = ray.DistEdge(A, B);
    if (!(dist <= maxDist)) return false;
    BRay<T> const own(A, B - A);
    T const s = own.ProjectRayToRay(ray);
    if (range != nullptr && range->min <= range->max) {
        T const u = ray.ProjectRayToRay(own);
        if (!(range->min <= u && u <= range->max)) return false;
    }
    t = Clamp01(s);
    d = dist;
    return true;
}

} // namespace

template <class T>
bool LineSegment<T>::IterateRay(SegCut<T, Vec3<T>>& out, BRay<T> const& ray,
                                Range<T> const& rayRange, T maxDist, T /*tol*/) const {
    T t;
    T d;
    if (!LineRayFoot(t, d, m_a.m_cp, m_b.m_cp, ray, &rayRange, maxDist)) return false;
    Vec3<T> P;
    CalcPnt(P, t);
    WriteSegFoot(out, t, P, d);
    return true;
}

template <class T>
bool LineSegment<T>::IterateRayLeg(SegCutLeg<T>& out, BRay<T> const& ray, T maxDist,
                                   T /*tol*/) const {
    T t;
    T d;
    if (!LineRayFoot<T>(t, d, m_a.m_cp, m_b.m_cp, ray, nullptr, maxDist)) return false;
    Vec3<T> P;
    CalcPnt(P, t);
    out.Set(P, t, d);
    return true;
}

template <class T>
bool LineSegment<T>::IterateRay2d(SegCut<T, Vec3<T>>& out, BRay<T> const& ray,
                                  Range<T> const& rayRange, T maxDist, T /*tol*/) const {
    Vec3<T> const& A = m_a.m_cp;
    Vec3<T> const w = m_b.m_cp - A;
    BRay2<T> const r2{Vec2<T>(ray.origin.x, ray.origin.y),
                      Vec2<T>(ray.direction.x, ray.direction.y)};
    BRay2<T> const s2{Vec2<T>(A.x, A.y), Vec2<T>(w.x, w.y)};
    T u;
    T s;
    if (!BRay2<T>::IntersectRayRay(u, s, r2, s2)) return false;
    if (rayRange.min <= rayRange.max && !(rayRange.min <= u && u <= rayRange.max)) return false;
    s = Clamp01(s);
    Vec3<T> const R = ray.origin + ray.direction * u;
    Vec3<T> P;
    CalcPnt(P, s);
    T const dx = R.x - P.x;
    T const dy = R.y - P.y;
    T const d = std::sqrt(dx * dx + dy * dy);
    if (!(d <= maxDist)) return false;
    WriteSegFoot(out, s, P, d);
    return true;
}

namespace {

// The foot of p in the view plane of an orthographic axis, clamped to the segment A-B: its
// parameter h, its point F in space and the view-plane distance d, when d is within maxDist.
template <class T>
bool LinePntAxisFoot(T& h, Vec3<T>& F, T& d, Vec3<T> const& A, Vec3<T> const& B, Vec3<T> const& p,
                     e_PAxis axis, T maxDist) {
    if (!IsOrthoPAxis(axis)) return false;
    int const x = s_xpaxis[axis];
    int const y = s_ypaxis[axis];
    Vec3<T> const w = B - A;
    T const k = ProjInView(p, A, w, x, y);
    if (std::isnan(k)) return false;
    h = Clamp01(k);
    F = A + w * h;
    T const dx = p[x] - F[x];
    T const dy = p[y] - F[y];
    d = std::sqrt(dx * dx + dy * dy);
    return d <= maxDist;
}

} // namespace

template <class T>
bool LineSegment<T>::IteratePntAxis(SegCutLeg<T>& out, Vec3<T> const& p, e_PAxis axis, T maxDist,
                                    T /*tol*/) const {
    T h;
    Vec3<T> F;
    T d;
    if (!LinePntAxisFoot(h, F, d, m_a.m_cp, m_b.m_cp, p, axis, maxDist)) return false;
    out.Set(F, h, d);
    return true;
}

template <class T>
bool LineSegment<T>::IteratePntAxis(SegCutLeg<T>& out, Vec3<T> const& p, e_PAxis axis, T t0, T t1,
                                    T maxDist) const {
    // The whole-segment form with the kernel's coincidence tolerance, which a line does not
    // use; a foot outside the window leaves the record as it was.
    T h;
    Vec3<T> F;
    T d;
    if (!LinePntAxisFoot(h, F, d, m_a.m_cp, m_b.m_cp, p, axis, maxDist)) return false;
    if (!(t0 <= h && h <= t1)) return false;
    out.Set(F, h, d);
    return true;
}

template <class T>
bool LineSegment<T>::IteratePerp(DynamicArray<SegCut<T, Vec3<T>>>& out, Vec3<T> const& p,
                                 e_PAxis axis) const {
    if (axis < 0) return false;
    Vec3<T> const& A = m_a.m_cp;
    Vec3<T> const& B = m_b.m_cp;
    SegCut<T, Vec3<T>> rec;
    if (axis > 5) {
        rec.t = p.ProjEdge(rec.pos, A, B);
    } else {
        rec.t = ProjInView(p, A, B - A, s_xpaxis[axis], s_ypaxis[axis]);
        CalcPnt(rec.pos, rec.t);
    }
    // A parameter that is not a number fails both comparisons.
    if (!(T(0) <= rec.t && rec.t <= T(1))) return false;
    out.Add(rec, 1);
    return true;
}

// ---- Lengths -----------------------------------------------------------------------------------

template <class T>
T LineSegment<T>::CalcLengthT(T length) const {
    T const L = CalcLength();
    // A line of no length has one point: every length maps to its start, rather than to a
    // parameter that is not finite.
    if (L == T(0)) return T(0);
    return length / L;
}

// ---- Tests -------------------------------------------------------------------------------------

template <class T>
void LineSegment<T>::WangSumF32_Pw(unsigned& sum) const {
    m_a.m_cp.WangSumF32(sum);
    m_b.m_cp.WangSumF32(sum);
}

template <class T>
bool LineSegment<T>::IsNaN() const {
    for (Vec3<T> const* p : {&m_a.m_cp, &m_b.m_cp})
        if (std::isnan(p->x) || std::isnan(p->y) || std::isnan(p->z)) return true;
    return false;
}

template <class T>
bool LineSegment<T>::IsSingularP(T tol) const {
    Vec3<T> const d = m_a.m_cp - m_b.m_cp;
    return std::abs(d.x) < tol && std::abs(d.y) < tol && std::abs(d.z) < tol;
}

template <class T>
bool LineSegment<T>::IsEqual(Base const& other) const {
    if (!Base::IsEqual(other) || !other.IsLSEG()) return false;
    auto const& o = static_cast<LineSegment const&>(other);
    return m_a.IsEqual(o.m_a) && m_b.IsEqual(o.m_b);
}

template class LineSegment<double>;
template class LineSegment<float>;
