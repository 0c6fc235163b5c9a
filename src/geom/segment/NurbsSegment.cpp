/*
 * Holds a rational curve of degree 0 to 3 as weighted control points plus a knot vector, and
 * builds, clones, edits, evaluates and tests it. Points are stored multiplied by their weight, so
 * edits work on (w x, w y, w z, w) and evaluation divides by w last. A closed segment repeats its
 * first Degree() control points at the end, and code that changes the points must keep that
 * overlap equal. Evaluation asks IsEvaluable first and falls back to a fixed answer when knots and
 * points do not fit. The box, the length cache and the span hint are derived state kept beside the
 * curve.
 */
#include "geom/segment/NurbsSegment.h"

#include "base/BRay.h"
#include "base/CSys.h"
#include "geom/elem/Points.h"
#include "geom/elem/Remap.h"
#include "geom/knot/BasisFuns.h"
#include "geom/segment/SegN.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The position of stored point i, or the origin for an index the store does not have.
template <class T>
Vec3<T> NurbsStorePos(Points<T> const& store, int i) {
    if (i < 0 || i >= store.Length()) return Vec3<T>(T(0), T(0), T(0));
    return store.m_pnts[i].m_pos;
}

template <class T>
bool IsNaNT(T v) {
    return std::isnan(v);
}

// The smallest weight a weight drag leaves: a weight of 0 would make the point's Euclidean
// position undefined.
template <class T>
constexpr T c_minDragWeight = T(1e-10);

} // namespace

// ---- Construction ------------------------------------------------------------------------------

template <class T>
NurbsSegment<T>::NurbsSegment(ObjectArray<PntPw<T>> const& points, BKnot<T> const& knot, int id,
                              e_SegId /*tag*/) {
    // The knot vector must be in place before RefreshClosed, which reads the closed flag off it,
    // and the points before RefreshBox. An id of -1 leaves the one the base class set.
    m_cp = points;
    m_knot = knot;
    if (id != -1) this->m_id = id;
    RefreshClosed();
    RefreshBox();
}

template <class T>
NurbsSegment<T>::NurbsSegment(Vec3<T> const& p, int index, BKnot<T> const& knot, int id) {
    AllocSingular(p, index, knot);
    if (id >= 0) this->m_id = id;
}

// Each end keeps the index it was given even when the store has no such point; only its position
// then falls back to the origin.
template <class T>
NurbsSegment<T>::NurbsSegment(Points<T> const& store, int i, int j) {
    Vec3<T> const a = NurbsStorePos(store, i);
    Vec3<T> const b = NurbsStorePos(store, j);
    m_cp.ReAlloc(2);
    m_cp[0].AllocCpPnt(a, i);
    m_cp[1].AllocCpPnt(b, j);
    m_knot.AllocDefKnot(e_p1, false, 2);
    this->m_box.Set2Pnt(a, b);
}

template <class T>
NurbsSegment<T>::NurbsSegment(Points<T> const& store, DynamicArray<int> const& indices,
                              DynamicArray<T> const* weights, e_p p, bool closed) {
    AllocPntList(
        indices.Length(), weights, p, closed,
        [&](int j) { return NurbsStorePos(store, indices[j]); }, [&](int j) { return indices[j]; });
    SetBox(this->m_box, store, indices);
}

// These points come from no store, so each gets the index -1, which the rest of the class treats
// as a free reference.
template <class T>
NurbsSegment<T>::NurbsSegment(DynamicArray<Vec3<T>> const& positions,
                              DynamicArray<T> const* weights, e_p p, bool closed) {
    AllocPntList(
        positions.Length(), weights, p, closed, [&](int j) { return positions[j]; },
        [](int) { return -1; });
    RefreshBox();
}

// Shared by both list constructors: pos(j) supplies the position and idx(j) the stored index of
// point j. The box is left to the caller, since only the caller knows where the positions came
// from.
template <class T>
template <class Pos, class Idx>
void NurbsSegment<T>::AllocPntList(int n, DynamicArray<T> const* weights, e_p p, bool closed,
                                   Pos pos, Idx idx) {
    if (n < 0) n = 0;
    int deg = p;
    // Closedness is judged with the degree asked for, before it is lowered. Three points at degree
    // 3 stay closed, while two points at degree 3 become an open line.
    bool const isClosed = closed && n >= deg;
    // Too few points for the degree lower it to n - 1: for n = 1 to 4, (n + 3) % 4 gives 0, 1, 2,
    // 3. Three closed points asked for at degree 3 thus get degree 2 and 3 + 2 = 5 control points.
    if (deg >= n - 1) deg = (n + 3) % 4;
    m_cp.Reset();
    m_cp.ReAlloc(isClosed ? n + deg : n);
    for (int j = 0; j < n; ++j) {
        T w = T(1);
        // Weights that are not positive numbers, and missing ones, count as 1.
        if (weights != nullptr && j < weights->Length() && (*weights)[j] > T(0)) w = (*weights)[j];
        m_cp[j].AllocCpPnt(pos(j), idx(j));
        m_cp[j].ChangeWeight(w);
    }
    // The overlap is copied after the weights are set, so the repeated points carry the same
    // weights as the originals.
    if (isClosed)
        for (int j = 0; j < deg; ++j) m_cp[n + j].Copy(m_cp[j]);
    // Count() already includes the overlap here, and the knot vector is sized from it.
    m_knot.AllocDefKnot(static_cast<e_p>(deg), isClosed, Count());
    this->m_closed = isClosed;
}

// ---- Builders ----------------------------------------------------------------------------------

template <class T>
void NurbsSegment<T>::AllocP(int n) {
    m_cp.Reset();
    m_cp.ReAlloc(n > 0 ? n : 0);
}

// Appends to the control points already held rather than replacing them. The end is taken from the
// unclamped start, so a range starting at -2 with count 5 yields source points 0 to 2.
template <class T>
void NurbsSegment<T>::AllocPIntr(Base const& src, Interval const& range) {
    int const first = range.start < 0 ? 0 : range.start;
    int last = range.start + range.count;
    if (last > src.Count()) last = src.Count();
    if (last <= first) return;
    m_cp.ReAllocMem(m_cp.Length() + last - first);
    // A weighted source gives its references whole; an unweighted one its positions with
    // weight 1.
    for (int k = first; k < last; ++k) m_cp.AddEmptyM(1).Copy(src.PC(k));
}

template <class T>
BaseSegment<T>* NurbsSegment<T>::AllocLine(PRefT const& a, PRefT const& b) {
    // The references may be control points of this segment: copy them out first.
    PntPw<T> ca;
    PntPw<T> cb;
    ca.Copy(a);
    cb.Copy(b);
    m_cp.Reset();
    m_cp.ReAlloc(2);
    m_cp[0].Copy(ca);
    m_cp[1].Copy(cb);
    m_knot.AllocDefKnot(e_p1, false, 2);
    RefreshBox();
    return this;
}

template <class T>
BaseSegment<T>* NurbsSegment<T>::AllocLine(PRefT const& a, PRefT const& b, T t0, T t1) {
    // The base call lays the default knots, which are then replaced by t0, t0, t1, t1. With t0 = 2
    // and t1 = 5, StartT reads knot 1 and gives 2, and EndT reads knot 2 and gives 5.
    AllocLine(a, b);
    m_knot.Reset();
    m_knot.m_p = e_p1;
    m_knot.Add(t0, 4);
    m_knot.Add(t0, 4);
    m_knot.Add(t1, 4);
    m_knot.Add(t1, 4);
    return this;
}

template <class T>
BaseSegment<T>* NurbsSegment<T>::AllocLine(Vec3<T> const& a, Vec3<T> const& b) {
    m_cp.Reset();
    m_cp.ReAlloc(2);
    m_cp[0].AllocCp(a);
    m_cp[1].AllocCp(b);
    m_knot.AllocDefKnot(e_p1, false, 2);
    RefreshBox();
    return this;
}

// Puts every control point at p while keeping the given knot vector, so the result has the
// parameter range of the curve it stands for.
template <class T>
void NurbsSegment<T>::AllocSingular(Vec3<T> const& p, int index, BKnot<T> const& knot) {
    int const deg = knot.Degree();
    int n = 0;
    if (deg >= 0 && knot.Count() > deg) {
        // An unclamped start means a periodic vector, where the degree is taken off twice so that
        // overlap points are not counted. A clamped cubic with 8 knots gives 8 - 3 - 1 = 4 points;
        // a periodic one with 12 gives 12 - 6 - 1 = 5, fewer than the 8 its knots address, so
        // IsEvaluable refuses it and CalcPnt returns the first point.
        int const c = knot[0] != knot[deg] ? 1 : 0;
        n = knot.Count() - (deg << c) - 1;
    }
    if (n < 0) n = 0;
    m_cp.Reset();
    m_cp.ReAlloc(n);
    for (int j = 0; j < n; ++j) m_cp[j].AllocCpPnt(p, index);
    m_knot = knot;
    this->m_box.Set2Pnt(p, p);
}

// Call this once the control points are in place, because the cubic vector is sized from the
// current Count().
template <class T>
void NurbsSegment<T>::AllocDefKnot(bool closed) {
    m_knot.AllocDefKnot(e_p3, closed, Count());
    this->m_closed = closed;
}

template <class T>
T NurbsSegment<T>::AllocLength(T tol) {
    // A cache built over an old one would mix two sets of entries: rebuild it whole.
    m_len.Reset();
    LenArc<T, Base>::AllocLen(m_len, *this, m_knot, tol);
    return CalcLength();
}

// ---- Clones ------------------------------------------------------------------------------------

template <class T>
BaseSegment<T>* NurbsSegment<T>::Clone() const {
    auto* s = new NurbsSegment();
    s->Copy(*this, false);
    return s;
}

template <class T>
BaseSegment<T>* NurbsSegment<T>::CloneNoPnt() const {
    auto* s = new NurbsSegment();
    s->Copy(*this, true);
    return s;
}

template <class T>
BaseSegment<T>* NurbsSegment<T>::CloneSingular(Vec3<T> const& p, int index) const {
    return new NurbsSegment(p, index, m_knot, this->m_id);
}

// Carries over the closed flag, the knots and the number of points, and lets make fill each new
// control point from the old one. Nothing else is transferred, so a caller that needs the box must
// refresh it on the result.
template <class T>
template <class Make>
NurbsSegment<T>* NurbsSegment<T>::CloneEach(Make make) const {
    auto* s = new NurbsSegment();
    s->m_closed = this->m_closed;
    s->m_knot = m_knot;
    s->m_cp.ReAlloc(Count());
    for (int i = 0; i < Count(); ++i) make(s->m_cp[i], m_cp[i]);
    return s;
}

template <class T>
BaseSegment<T>* NurbsSegment<T>::CloneMove(Vec3<T> const& dir, T dist) const {
    Vec3<T> const d = dir * dist;
    return CloneEach([&](PntPw<T>& to, PntPw<T> const& from) {
        // A shift has to be scaled by the weight to act on a stored point. With x = 2 and w = 0.5
        // the stored value is 1; moving by 4 adds 2, and 3 / 0.5 = 6.
        T const w = from.m_pw.w;
        to.m_pw = Vec4<T>(from.m_pw.x + d.x * w, from.m_pw.y + d.y * w, from.m_pw.z + d.z * w, w);
    });
}

template <class T>
BaseSegment<T>* NurbsSegment<T>::CloneProjectNoPnt(CSys<T> const& cs) const {
    Vec3<T> const k = cs.k;
    T const kk = k.Dot(k);
    return CloneEach([&](PntPw<T>& to, PntPw<T> const& from) {
        Vec3<T> const P = from.CalcCp();
        // Dividing by k.k lets the axis have any length: with k = (0, 0, 2) and a point 3 above
        // the plane, g = 6 / 4 = 1.5 and k * g removes exactly 3. A zero axis leaves the point
        // where it is.
        T const g = kk == T(0) ? T(0) : (P - cs.origin).Dot(k) / kk;
        T const w = from.m_pw.w;
        Vec3<T> const Q = (P - k * g) * w;
        to.m_pw = Vec4<T>(Q.x, Q.y, Q.z, w);
    });
}

template <class T>
BaseSegment<T>* NurbsSegment<T>::CloneProjectNoPnt(Vec3<T> const& dir, CSys<T> const& cs) const {
    return CloneEach([&](PntPw<T>& to, PntPw<T> const& from) {
        Vec3<T> Q;
        cs.IntersectEventCSys(Q, BRay<T>(from.CalcCp(), dir));
        T const w = from.m_pw.w;
        to.m_pw = Vec4<T>(Q.x * w, Q.y * w, Q.z * w, w);
    });
}

template <class T>
BaseSegment<T>* NurbsSegment<T>::CloneWorldToCs(CSys<T> const& cs, e_CloneP mode) const {
    if (mode != e_ClonePFree && mode != e_ClonePKeep) return nullptr;
    NurbsSegment* s =
        CloneEach([&](PntPw<T>& to, PntPw<T> const& from) { to.AllocWorldToCs(from, cs, mode); });
    s->RefreshBox();
    return s;
}

template <class T>
BaseSegment<T>* NurbsSegment<T>::CloneCsToWorld(CSys<T> const& cs, e_CloneP mode) const {
    // Like the conversion into cs, an undefined mode gives no segment rather than one whose
    // control points were never given positions.
    if (mode != e_ClonePFree && mode != e_ClonePKeep) return nullptr;
    NurbsSegment* s =
        CloneEach([&](PntPw<T>& to, PntPw<T> const& from) { to.AllocCsToWorld(from, cs, mode); });
    s->RefreshBox();
    return s;
}

// ---- Copying, resetting, references ------------------------------------------------------------

template <class T>
void NurbsSegment<T>::Copy(Base const& src, bool detach) {
    if (&src != this) {
        this->CopySeg(src);
        if (src.IsNSEG()) {
            auto const& n = static_cast<NurbsSegment const&>(src);
            m_cp = n.m_cp;
            m_knot = n.m_knot;
        } else {
            int const c = src.Count();
            m_cp.Reset();
            m_cp.ReAlloc(c);
            for (int j = 0; j < c; ++j) m_cp[j].Copy(src.PC(j));
            src.CalcKnot(m_knot);
        }
    }
    if (detach) ClearPnt();
}

template <class T>
void NurbsSegment<T>::Reset() {
    Base::Reset();
    m_cp.Reset();
    m_knot.Reset();
    m_len.Reset();
}

// A clamped vector starts with p + 1 equal knots, so a difference between knot 0 and knot p marks
// a periodic one. For degree 2, knots 0, 0, 0, 1, 1, 1 are open and 0, 1, 2, 3, ... are closed.
template <class T>
void NurbsSegment<T>::RefreshClosed() {
    int const p = Degree();
    if (p < 0 || m_knot.Count() <= p) {
        this->m_closed = false;
        return;
    }
    // A comparison with a NaN is unequal, so a NaN knot counts as closed.
    this->m_closed = m_knot[0] != m_knot[p];
}

template <class T>
void NurbsSegment<T>::RefreshNoPnt(Points<T>& store) {
    store.RefreshNoPnt(m_cp, this->m_closed ? Degree() : 0);
}

template <class T>
void NurbsSegment<T>::RefreshP(Points<T> const& store) {
    for (int i = 0; i < Count(); ++i) RefreshP(store, i);
}

template <class T>
void NurbsSegment<T>::RefreshP(Points<T> const& store, int i) {
    if (i < 0 || i >= Count()) return;
    PntPw<T>& r = m_cp[i];
    // A reference without a stored point (or naming none of the store's) keeps its position.
    if (r.m_pnt < 0 || r.m_pnt >= store.Length()) return;
    Vec3<T> const P = store.m_pnts[r.m_pnt].m_pos;
    // The reference keeps its own weight; only the position comes from the store, multiplied back
    // into homogeneous form.
    T const w = r.m_pw.w;
    r.m_pw = Vec4<T>(P.x * w, P.y * w, P.z * w, w);
}

// Boxes the control points, not the curve. With positive weights the curve stays inside their
// convex hull, so this box contains it but may be larger.
template <class T>
void NurbsSegment<T>::RefreshBox() {
    this->m_box.SetEmpty();
    for (int i = 0; i < Count(); ++i) this->m_box.AddPnt(m_cp[i].CalcCp());
    this->m_box.valid = true;
}

template <class T>
void NurbsSegment<T>::RefreshBoxFit() {
    // Without a knot vector to evaluate there is no curve to fit: the point box stands in.
    if (!IsEvaluable()) {
        RefreshBox();
        return;
    }
    BBox<T> box;
    box.SetEmpty();
    int const p = Degree();
    int const K = m_knot.Count();
    Vec3<T> P;
    // Samples each span of the valid range at its start and at seven inner steps of an eighth; the
    // end of the last span is added after the loop. A clamped cubic with 8 knots has one span and
    // gets 9 samples. Repeated knots only sample the same point again.
    for (int i = p; i <= K - p - 2; ++i) {
        T const a = m_knot[i];
        T const step = (m_knot[i + 1] - a) * T(0.125);
        for (int j = 0; j < 8; ++j) {
            CalcPnt(P, a + static_cast<T>(j) * step);
            box.AddPnt(P);
        }
    }
    CalcPnt(P, m_knot[K - p - 1]);
    box.AddPnt(P);
    box.valid = true;
    this->m_box = box;
}

template <class T>
void NurbsSegment<T>::RemapPLegacy(Remap<T>& remap) {
    if (remap.m_target == nullptr || remap.m_source == nullptr) return;
    remap.m_target->RemapP_Leg(m_cp, remap.m_map, *remap.m_source);
}

// Turns every reference into a free one without touching position or weight, so the curve keeps
// its shape but no longer follows a point store.
template <class T>
void NurbsSegment<T>::ClearPnt() {
    for (int i = 0; i < Count(); ++i) {
        m_cp[i].m_refresh = -1;
        m_cp[i].m_pnt = -1;
        m_cp[i].m_uv = Interval{};
    }
}

template <class T>
void NurbsSegment<T>::ChangeWeight(int i, T w) {
    if (i >= 0 && i < Count()) m_cp[i].ChangeWeight(w);
}

template <class T>
bool NurbsSegment<T>::SetKnot(BKnot<T> const& knot) {
    if (knot.Degree() < 0 || knot.Degree() > 3) return false;
    int const c = this->m_closed ? 1 : 0;
    int const pOld = Degree() < 0 ? 0 : Degree();
    // Compares the number of distinct control points the two vectors serve, taking the degree off
    // twice on a closed segment. An open cubic with 8 knots accepts a quadratic with 7, as 8 - 3 =
    // 7 - 2. A refusal leaves the segment unchanged.
    if (knot.Count() - (knot.Degree() << c) != m_knot.Count() - (pOld << c)) return false;
    m_knot = knot;
    return true;
}

template <class T>
void NurbsSegment<T>::NormalizeKnot() {
    if (!IsEvaluable()) return;
    m_knot.ScaleParamRange(T(0), T(1), this->m_closed);
}

// Points and knots have to be reversed together, otherwise uneven knot spans would belong to the
// wrong end and the shape would change.
template <class T>
void NurbsSegment<T>::Reverse() {
    int const n = Count();
    for (int i = 0, j = n - 1; i < j; ++i, --j) std::swap(m_cp[i], m_cp[j]);
    if (m_knot.Count() > 0 && Degree() >= 0) m_knot.Reverse();
}

template <class T>
void NurbsSegment<T>::ShiftClosed(int k) {
    if (k <= 0 || !this->m_closed) return;
    int const p = Degree();
    m_knot.ShiftClosed(k);
    // N counts the distinct points without the overlap. The rotation reads from a copy because
    // writing in place would overwrite points still to be read.
    int const N = Count() - p;
    if (N <= 1) return;
    ObjectArray<PntPw<T>> old;
    old.ReAllocMem(N);
    for (int j = 0; j < N; ++j) old.AddEmptyM(N).Copy(m_cp[j]);
    // With N = 5, p = 3 and k = 2 the points become 2, 3, 4, 0, 1, and the next loop rebuilds the
    // overlap as 2, 3, 4.
    for (int j = 0; j < N; ++j) m_cp[j].Copy(old[(j + k) % N]);
    for (int j = 0; j < p; ++j) m_cp[N + j].Copy(m_cp[j]);
}

template <class T>
void NurbsSegment<T>::Flatten2D() {
    // Zero needs no weight factor, since 0 / w is 0 whatever the weight.
    for (int i = 0; i < Count(); ++i) m_cp[i].m_pw.z = T(0);
    if (this->m_box.valid) {
        this->m_box.min.z = T(0);
        this->m_box.max.z = T(0);
    }
}

// Moves the curve point at t along the line to a nearby control point by changing that point's
// weight, as far as the target's projection on that line asks. Returns the index of the chosen
// control point, even when its weight could not be changed, or -1 when none can be chosen.
template <class T>
int NurbsSegment<T>::DragFootPntWght(Vec3<T> const& target, T t, e_PAxis axis) {
    if (Count() < 3 || !IsEvaluable()) return -1;
    Vec3<T> S;
    CalcPnt(S, t);
    SegN<T> n;
    n.Alloc(m_knot, t, this->m_closed);
    Vec4<T> Rk;
    n.CalcRk(Rk, *this);
    T const R[4] = {Rk.x, Rk.y, Rk.z, Rk.w};
    int const p = n.m_p;
    // Picks an inner point of the span: for a cubic the stronger of its two middle points, with a
    // tie going to the later one; for lower degrees the second point. The local position c becomes
    // the control point index span - p + c.
    int const c = (p == 3 && R[1] <= R[2]) ? 2 : 1;
    int const k = n.m_span - p + c;
    // Degree 0 has no second point in the span to pull towards.
    if (c > p || k < 0 || k >= Count()) return -1;
    Vec3<T> const P = m_cp[k].CalcCp();
    T const e = (P - S).Length();
    T const rc = R[c];
    // The curve passing through the point, or a point without influence there, leaves no
    // direction or no lever to drag by.
    if (!(e > T(0)) || !(rc > T(0))) return k;
    BRay<T> const ray(S, (P - S) / e);
    T const d = ray.ProjPntToRayNorm(target, axis);
    T const m = std::min(e - T(1e-10), d);
    T const w = m_cp[k].Weight();
    // Scaling the weight by 1 + q moves the curve point by e q rc / (1 + q rc); solving for a move
    // of m gives q = m / ((e - m) rc). With e = 4, m = 1, rc = 0.5 and w = 1 the new weight is 1 +
    // 1 / 1.5, about 1.67. A negative m lowers the weight and pushes the curve away.
    T wn = w * (T(1) + m / ((e - m) * rc));
    // Written as a negated comparison so that a NaN also ends at the smallest weight.
    if (!(wn > c_minDragWeight<T>)) wn = c_minDragWeight<T>;
    // The point and every reference joined with it (the same stored point) take the weight,
    // and so does its overlap copy on a closed segment. Free references are joined with
    // nothing: giving all of them the weight would scale every weight alike and leave the
    // curve where it was.
    TpPRef<PRefT> const pair = this->TpSPM(k);
    // Held by value, because the loop changes m_cp[k] itself while later points are still compared
    // with it.
    PntPw<T> const ref = m_cp[k];
    for (int i = 0; i < Count(); ++i)
        if (i == k || &m_cp[i] == pair.first || &m_cp[i] == pair.second || m_cp[i].IsSamePnt(ref))
            m_cp[i].ChangeWeight(wn);
    return k;
}

template <class T>
void NurbsSegment<T>::Move2D(Vec2<T> const& d) {
    for (int i = 0; i < Count(); ++i) {
        Vec4<T>& pw = m_cp[i].m_pw;
        pw.x += d.x * pw.w;
        pw.y += d.y * pw.w;
    }
    // A shift moves the box exactly, so it is adjusted in place instead of being rebuilt from the
    // points.
    if (this->m_box.valid) {
        this->m_box.min.x += d.x;
        this->m_box.min.y += d.y;
        this->m_box.max.x += d.x;
        this->m_box.max.y += d.y;
    }
}

template <class T>
void NurbsSegment<T>::Scale2D(Vec2<T> const& s) {
    // A scale about the origin multiplies the stored coordinates directly; the weight cancels when
    // the position is read.
    for (int i = 0; i < Count(); ++i) {
        m_cp[i].m_pw.x *= s.x;
        m_cp[i].m_pw.y *= s.y;
    }
    if (this->m_box.valid) {
        BBox<T>& b = this->m_box;
        b.min.x *= s.x;
        b.max.x *= s.x;
        b.min.y *= s.y;
        b.max.y *= s.y;
        // A negative factor swaps the ends of the box on its axis.
        if (b.min.x > b.max.x) std::swap(b.min.x, b.max.x);
        if (b.min.y > b.max.y) std::swap(b.min.y, b.max.y);
    }
}

template <class T>
void NurbsSegment<T>::RotateAcw2D(T angle) {
    T const c = std::cos(angle);
    T const s = std::sin(angle);
    for (int i = 0; i < Count(); ++i) {
        Vec4<T>& pw = m_cp[i].m_pw;
        T const x = pw.x / pw.w;
        T const y = pw.y / pw.w;
        pw.x = (x * c - y * s) * pw.w;
        pw.y = (x * s + y * c) * pw.w;
    }
    // Turning the old box would not give the axis-aligned box of the turned points, so it is
    // rebuilt. A fitted box becomes a control point box here.
    if (this->m_box.valid) RefreshBox();
}

// ---- Evaluation --------------------------------------------------------------------------------

template <class T>
bool NurbsSegment<T>::IsEvaluable() const {
    int const p = Degree();
    int const K = m_knot.Count();
    return p >= 0 && p <= 3 && K >= 2 * p + 2 && K - p - 1 <= Count();
}

template <class T>
void NurbsSegment<T>::CalcPnt(Vec3<T>& out, T t) const {
    if (!IsEvaluable()) {
        // A segment whose knot vector reads more points than it holds (a singular segment on a
        // periodic vector) answers with its single position.
        out = Count() > 0 ? m_cp[0].CalcCp() : Vec3<T>(T(0), T(0), T(0));
        return;
    }
    // The last span found is remembered and used as the starting guess, which suits callers that
    // walk along the curve. The hint is updated even though the method is const.
    int const span = m_knot.FindSpanNear(t, m_spanHint.Get());
    m_spanHint.Set(span);
    PntPw<T> const* cp = &m_cp[span - Degree()];
    Vec4<T> const s = SpanPnt(span, t, m_knot, [cp](int j) { return cp[j].m_pw; });
    // The blend is done on weighted coordinates, and only the final division by the blended weight
    // gives the rational curve point.
    out = Vec3<T>(s.x / s.w, s.y / s.w, s.z / s.w);
}

template <class T>
void NurbsSegment<T>::CalcTan(Vec3<T>& out, T t) const {
    out = Vec3<T>(T(0), T(0), T(0));
    if (!IsEvaluable()) return;
    Vec3<T> A[2];
    T w[2];
    Vec3<T> C[2];
    // Numerator and weight are differentiated separately, then combined by the quotient rule; the
    // derivative of the weighted sum alone would have the wrong direction where weights differ.
    CurveDerivsAlg1(m_knot, m_cp, t, 1, A, w);
    RatCurveDerivs(A, w, 1, C);
    out = C[1];
    out.Normalize();
}

template <class T>
void NurbsSegment<T>::CalcTan(BRay<T>& out, T t) const {
    CalcVel(out, t);
    out.direction.Normalize();
}

template <class T>
void NurbsSegment<T>::CalcVel(BRay<T>& out, T t) const {
    StaticArray<Vec3<T>, 2, 2> D;
    SegDerN<T, 2> d;
    // The origin is still filled in for a segment that cannot be evaluated; the zero direction
    // tells the caller there is no tangent.
    if (!IsEvaluable()) {
        CalcPnt(out.origin, t);
        out.direction = Vec3<T>(T(0), T(0), T(0));
        return;
    }
    d.Alloc(m_knot, t);
    d.CalcDerivPw(D, m_cp);
    out.origin = D[0];
    out.direction = D[1];
}

// The direction is the plain second derivative by parameter, not normalised, so its size depends
// on the knot scaling.
template <class T>
void NurbsSegment<T>::CalcAcc(BRay<T>& out, T t) const {
    StaticArray<Vec3<T>, 3, 3> D;
    CalcDer3(D, t);
    out.origin = D[0];
    out.direction = D[2];
}

template <class T>
void NurbsSegment<T>::CalcDer3(StaticArray<Vec3<T>, 3, 3>& out, T t) const {
    if (!IsEvaluable()) {
        CalcPnt(out[0], t);
        out[1] = out[2] = Vec3<T>(T(0), T(0), T(0));
        return;
    }
    SegDerN<T, 3> d;
    d.Alloc(m_knot, t);
    d.CalcDerivPw(out, m_cp);
}

template <class T>
void NurbsSegment<T>::CalcDer4(StaticArray<Vec3<T>, 4, 4>& out, T t) const {
    if (!IsEvaluable()) {
        CalcPnt(out[0], t);
        out[1] = out[2] = out[3] = Vec3<T>(T(0), T(0), T(0));
        return;
    }
    SegDerN<T, 4> d;
    d.Alloc(m_knot, t);
    d.CalcDerivPw(out, m_cp);
}

template <class T>
void NurbsSegment<T>::CalcKnot(BKnot<T>& out) const {
    out = m_knot;
}

template <class T>
void NurbsSegment<T>::CalcNewtonIsoDivT(DynamicArray<T>& out, int n, bool omitEnd) const {
    // An empty list is the answer for a segment without usable knots; CreateRail_legacy then has
    // no frames for it and skips its joints.
    if (!IsEvaluable()) {
        out.Reset();
        return;
    }
    m_knot.CalcNewtonIsoT(out, n, this->m_closed, omitEnd ? e_IsoRangeNoEnd : e_IsoRangeAll);
}

// ---- Lengths -----------------------------------------------------------------------------------

template <class T>
T NurbsSegment<T>::CalcLengthRaw() const {
    if (!IsEvaluable()) return T(0);
    return LenArc<T, Base>::CalcLengthRaw(*this, m_knot);
}

template <class T>
T NurbsSegment<T>::CalcLength() const {
    return LenArc<T, Base>::CalcLength(m_len, *this);
}

template <class T>
T NurbsSegment<T>::CalcLength(T t) const {
    return LenArc<T, Base>::CalcLength(m_len, *this, t);
}

template <class T>
T NurbsSegment<T>::CalcLengthT(T length) const {
    return LenArc<T, Base>::CalcLengthT(m_len, *this, length);
}

// ---- Tests -------------------------------------------------------------------------------------

template <class T>
void NurbsSegment<T>::WangSumF32_Pw(unsigned& sum) const {
    for (int i = 0; i < Count(); ++i) m_cp[i].m_pw.WangSumF32(sum);
}

template <class T>
bool NurbsSegment<T>::IsNaN() const {
    for (int i = 0; i < Count(); ++i) {
        Vec4<T> const& pw = m_cp[i].m_pw;
        if (IsNaNT(pw.x) || IsNaNT(pw.y) || IsNaNT(pw.z) || IsNaNT(pw.w)) return true;
    }
    return false;
}

// Locked means both ends refer to the same stored point with the same refresh value. The test for
// an index of 0 or more keeps two free ends, both -1, from matching. The offset rebuild leaves the
// end directions of such a segment alone.
template <class T>
bool NurbsSegment<T>::IsLocked() const {
    if (Count() < 3) return false;
    PntPw<T> const& a = m_cp[0];
    PntPw<T> const& b = m_cp[Count() - 1];
    return a.m_pnt >= 0 && a.m_pnt == b.m_pnt && a.m_refresh == b.m_refresh;
}

template <class T>
bool NurbsSegment<T>::IsNormalizedKnot() const {
    int const p = Degree();
    int const K = m_knot.Count();
    // This count guarantees that index p lies before K - p - 1, so both ends of the valid range
    // can be read. The comparison with 0 and 1 is exact, without a tolerance.
    if (p < 0 || K < 2 * p + 2) return false;
    return m_knot[p] == T(0) && m_knot[K - p - 1] == T(1);
}

// Three points form a circular arc when both legs are equally long, the end weights agree and the
// middle weight ratio is the cosine of the angle between chord and leg. The one tolerance serves
// lengths and weights alike.
template <class T>
bool NurbsSegment<T>::IsArc(T tol) const {
    if (Count() != 3) return false;
    Vec3<T> const P0 = m_cp[0].CalcCp();
    Vec3<T> const P1 = m_cp[1].CalcCp();
    Vec3<T> const P2 = m_cp[2].CalcCp();
    if (std::abs((P0 - P1).Length() - (P2 - P1).Length()) > tol) return false;
    T const w0 = m_cp[0].Weight();
    T const w1 = m_cp[1].Weight();
    T const w2 = m_cp[2].Weight();
    if (std::abs(w0 - w2) > tol) return false;
    // For a quarter circle through (1, 0), (1, 1), (0, 1) the chord and the first leg enclose 45
    // degrees, so the ratio has to be about 0.7071.
    T const a = (P2 - P0).Angle(P1 - P0);
    return std::abs(w1 / w0 - std::cos(a)) <= tol;
}

// Compares each axis separately with the first point, so the tolerance describes a cube rather
// than a sphere. An empty or one-point segment counts as singular.
template <class T>
bool NurbsSegment<T>::IsSingularP(T tol) const {
    if (Count() <= 1) return true;
    Vec3<T> const P0 = m_cp[0].CalcCp();
    for (int i = 1; i < Count(); ++i) {
        Vec3<T> const d = m_cp[i].CalcCp() - P0;
        if (std::abs(d.x) > tol || std::abs(d.y) > tol || std::abs(d.z) > tol) return false;
    }
    return true;
}

template <class T>
bool NurbsSegment<T>::IsEqual(Base const& other) const {
    if (!Base::IsEqual(other) || !other.IsNSEG()) return false;
    // The cast relies on the IsNSEG test above having passed.
    auto const& o = static_cast<NurbsSegment const&>(other);
    if (Count() != o.Count()) return false;
    for (int i = 0; i < Count(); ++i)
        if (!m_cp[i].IsEqual(o.m_cp[i])) return false;
    return m_knot.IsEqualKnot(o.m_knot);
}

// ---- Parameter range ---------------------------------------------------------------------------

template <class T>
T NurbsSegment<T>::StartT() const {
    int const p = Degree();
    return p >= 0 && p < m_knot.Count() ? m_knot[p] : T(0);
}

template <class T>
T NurbsSegment<T>::EndT() const {
    int const i = m_knot.Count() - Degree() - 1;
    return Degree() >= 0 && i >= 0 && i < m_knot.Count() ? m_knot[i] : T(0);
}

// The method bodies are in this source, so these lines create the two instances other sources link
// against.
template class NurbsSegment<double>;
template class NurbsSegment<float>;
