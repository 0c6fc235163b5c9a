/*
 * Builds, copies, edits and evaluates a B-spline curve held as control points in m_cp and a knot
 * vector in m_knot. An open segment of degree p with n points has n + p + 1 knots; a closed one
 * repeats its first p points at the end, and the edits keep that overlap. Evaluation passes
 * through IsEvaluable, which checks that the vector does not read more points than are held.
 * AllocLength fills the cache m_len for the length queries; edits of points or knots do not refill
 * it, so it has to run after them.
 */
#include "geom/segment/BSplineSegment.h"

#include "base/BRay.h"
#include "base/CSys.h"
#include "geom/elem/Points.h"
#include "geom/elem/Remap.h"
#include "geom/knot/BasisFuns.h"
#include "geom/knot/DegreeElevate.h"
#include "geom/segment/SegKnotEdit.h"
#include "geom/segment/SegN.h"

#include <cmath>
#include <utility>

namespace {

template <class T>
bool IsNaNV(Vec3<T> const& v) {
    return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z);
}

} // namespace

// ---- Construction ------------------------------------------------------------------------------

template <class T>
BSplineSegment<T>::BSplineSegment(ObjectArray<PntPw<T>> const& points, BKnot<T> const& knot, int id,
                                  e_SegId /*tag*/) {
    m_cp.ReAlloc(points.Length());
    for (int i = 0; i < points.Length(); ++i) m_cp[i].Copy(points[i]);
    m_knot = knot;
    this->m_id = id;
    // The flag is read off the knot vector, so m_knot has to be assigned first.
    RefreshClosed();
    RefreshBox();
}

// A negative id leaves the segment with the id it was constructed with.
template <class T>
BSplineSegment<T>::BSplineSegment(Vec3<T> const& p, int index, BKnot<T> const& knot, int id) {
    AllocSingular(p, index, knot);
    if (id >= 0) this->m_id = id;
}

template <class T>
BSplineSegment<T>::BSplineSegment(DynamicArray<Vec3<T>> const& points, e_p p, bool closed) {
    int const n = points.Length();
    int deg = p;
    bool const isClosed = closed && n >= deg;
    // Too few points for the asked degree lower it to n - 1: three points with p = 3 give (3 + 3)
    // % 4 = 2, two points give 1.
    if (deg >= n - 1) deg = (n + 3) % 4;
    m_cp.ReAlloc(isClosed ? n + deg : n);
    for (int j = 0; j < n; ++j) m_cp[j].AllocCpPnt(points[j], -1);
    // The overlap of a closed curve: five points at degree 3 are stored as eight, the last three
    // being copies of the first three.
    for (int j = 0; isClosed && j < deg; ++j) m_cp[n + j].Copy(m_cp[j]);
    m_knot.AllocDefKnot(static_cast<e_p>(deg), isClosed, Count());
    // A closed vector over very few points takes a lower degree than asked: the overlap points
    // then follow that degree, so that the array and the vector describe the same curve.
    if (isClosed && m_knot.Degree() < deg) {
        deg = m_knot.Degree();
        m_cp.ReAlloc(n + deg);
        m_knot.AllocDefKnot(static_cast<e_p>(deg), true, Count());
    }
    // Takes the decided state, not the argument: a closed curve asked for with fewer points than
    // the degree comes out open.
    this->m_closed = isClosed;
    RefreshBox();
}

template <class T>
BSplineSegment<T>::BSplineSegment(DynamicArray<Vec3<T>> const& points, bool closed, int degree,
                                  DynamicArray<T> const* params) {
    this->AllocInterp(points, closed, degree, params);
}

// ---- Builders ----------------------------------------------------------------------------------

template <class T>
void BSplineSegment<T>::AllocP(int n) {
    // Only the points are replaced. Knots and box keep their old values, so the caller has to
    // bring them in line before the segment is evaluated.
    m_cp.Reset();
    m_cp.ReAlloc(n > 0 ? n : 0);
}

// Appends the part of the range that src really has. The range is clipped, not shifted: start -2
// with count 5 appends points 0, 1 and 2.
template <class T>
void BSplineSegment<T>::AllocPIntr(Base const& src, Interval const& range) {
    int const first = range.start < 0 ? 0 : range.start;
    // The sum is formed in 64 bits, since start + count could overflow an int for a range meant to
    // reach to the end.
    long long lastL = static_cast<long long>(range.start) + range.count;
    if (lastL > src.Count()) lastL = src.Count();
    int const last = static_cast<int>(lastL);
    if (last <= first) return;
    // src may be this segment: its references are copied out before the array grows.
    ObjectArray<PntPos<T>> add;
    add.ReAlloc(last - first);
    for (int k = first; k < last; ++k) add[k - first].Copy(src.PC(k));
    m_cp.ReAllocMem(m_cp.Length() + add.Length());
    for (int k = 0; k < add.Length(); ++k) m_cp.AddEmptyM(1) = add[k];
}

template <class T>
BaseSegment<T>* BSplineSegment<T>::AllocLine(PRefT const& a, PRefT const& b) {
    // The references may be control points of this segment: copy them out first.
    PntPos<T> ca;
    PntPos<T> cb;
    ca.Copy(a);
    cb.Copy(b);
    m_cp.Reset();
    m_cp.ReAlloc(2);
    m_cp[0] = ca;
    m_cp[1] = cb;
    m_knot.AllocDefKnot(e_p1, false, 2);
    RefreshBox();
    return this;
}

// Gives the line the knots t0 t0 t1 t1, four for two points of degree 1, so StartT reads t0 and
// EndT reads t1. The order of t0 and t1 is not checked.
template <class T>
BaseSegment<T>* BSplineSegment<T>::AllocLine(PRefT const& a, PRefT const& b, T t0, T t1) {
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
BaseSegment<T>* BSplineSegment<T>::AllocLine(Vec3<T> const& a, Vec3<T> const& b) {
    // The arguments may refer to positions inside m_cp, which the reset below discards, so they
    // are copied first.
    Vec3<T> const ca = a;
    Vec3<T> const cb = b;
    m_cp.Reset();
    m_cp.ReAlloc(2);
    m_cp[0].AllocCp(ca);
    m_cp[1].AllocCp(cb);
    m_knot.AllocDefKnot(e_p1, false, 2);
    RefreshBox();
    return this;
}

// Position and point number of each reference are gathered in r before m_cp is reset, because the
// references may be this segment's own points. Three points at degree 2 make a single span.
template <class T>
BaseSegment<T>* BSplineSegment<T>::AllocBezier(PRefT const& a, PRefT const& b, PRefT const& c) {
    PntPos<T> r[3];
    r[0].AllocCpPnt(a.CalcCp(), a.m_pnt);
    r[1].AllocCpPnt(b.CalcCp(), b.m_pnt);
    r[2].AllocCpPnt(c.CalcCp(), c.m_pnt);
    m_cp.Reset();
    m_cp.ReAlloc(3);
    for (int j = 0; j < 3; ++j) m_cp[j] = r[j];
    m_knot.AllocDefKnot(e_p2, false, 3);
    RefreshBox();
    return this;
}

template <class T>
BaseSegment<T>* BSplineSegment<T>::AllocBezier(PRefT const& a, PRefT const& b, PRefT const& c,
                                               PRefT const& d) {
    PntPos<T> r[4];
    r[0].AllocCpPnt(a.CalcCp(), a.m_pnt);
    r[1].AllocCpPnt(b.CalcCp(), b.m_pnt);
    r[2].AllocCpPnt(c.CalcCp(), c.m_pnt);
    r[3].AllocCpPnt(d.CalcCp(), d.m_pnt);
    m_cp.Reset();
    m_cp.ReAlloc(4);
    for (int j = 0; j < 4; ++j) m_cp[j] = r[j];
    m_knot.AllocDefKnot(e_p3, false, 4);
    RefreshBox();
    return this;
}

template <class T>
void BSplineSegment<T>::AllocDefKnot(bool closed) {
    // The vector is sized from the points present, so they have to be in place first, for a closed
    // segment including the repeated ones at the end.
    m_knot.AllocDefKnot(e_p3, closed, Count());
    this->m_closed = closed;
}

// Makes a segment whose points all lie at p but which keeps the given knot vector.
template <class T>
void BSplineSegment<T>::AllocSingular(Vec3<T> const& p, int index, BKnot<T> const& knot) {
    int const deg = knot.Degree();
    int n = 0;
    if (deg >= 0 && knot.Count() > deg) {
        // A comparison with a NaN is unequal: such a vector counts as periodic.
        int const c = knot[0] != knot[deg] ? 1 : 0;
        // Counts the points without the overlap of a periodic vector. At degree 3, eight clamped
        // knots give 8 - 3 - 1 = 4 points; eleven periodic knots give 11 - 6 - 1 = 4, although the
        // vector would read seven. IsEvaluable then says no, and CalcPnt answers with the first
        // point.
        n = knot.Count() - (deg << c) - 1;
    }
    if (n < 0) n = 0;
    m_cp.Reset();
    m_cp.ReAlloc(n);
    for (int j = 0; j < n; ++j) m_cp[j].AllocCpPnt(p, index);
    m_knot = knot;
    this->m_box.Set2Pnt(p, p);
}

template <class T>
T BSplineSegment<T>::AllocLength(T tol) {
    // A cache built over an old one would mix two sets of entries: rebuild it whole.
    m_len.Reset();
    LenArc<T, Base>::AllocLen(m_len, *this, m_knot, tol);
    return CalcLength();
}

// ---- Clones ------------------------------------------------------------------------------------

template <class T>
BaseSegment<T>* BSplineSegment<T>::Clone() const {
    auto* s = new BSplineSegment();
    s->Copy(*this, false);
    return s;
}

template <class T>
BaseSegment<T>* BSplineSegment<T>::CloneNoPnt() const {
    auto* s = new BSplineSegment();
    s->Copy(*this, true);
    return s;
}

// Keeps the knot vector and id of this segment, so the collapsed clone still has its degree and
// parameter range.
template <class T>
BaseSegment<T>* BSplineSegment<T>::CloneSingular(Vec3<T> const& p, int index) const {
    return new BSplineSegment(p, index, m_knot, this->m_id);
}

// Runs make on each pair of new and old control points. Knots and closed flag carry over
// unchanged, since moving the control points by a coordinate transform moves the curve with them;
// the box has to be computed anew. The id is not passed on.
template <class T>
template <class Make>
BSplineSegment<T>* BSplineSegment<T>::CloneEach(Make make) const {
    auto* s = new BSplineSegment();
    s->m_closed = this->m_closed;
    s->m_knot = m_knot;
    s->m_cp.ReAlloc(Count());
    for (int i = 0; i < Count(); ++i) make(s->m_cp[i], m_cp[i]);
    s->RefreshBox();
    return s;
}

template <class T>
BaseSegment<T>* BSplineSegment<T>::CloneWorldToCs(CSys<T> const& cs, e_CloneP mode) const {
    // A reference given an undefined mode would keep no position: no segment is made.
    if (mode != e_ClonePFree && mode != e_ClonePKeep) return nullptr;
    return CloneEach(
        [&](PntPos<T>& to, PntPos<T> const& from) { to.AllocWorldToCs(from, cs, mode); });
}

template <class T>
BaseSegment<T>* BSplineSegment<T>::CloneCsToWorld(CSys<T> const& cs, e_CloneP mode) const {
    if (mode != e_ClonePFree && mode != e_ClonePKeep) return nullptr;
    return CloneEach(
        [&](PntPos<T>& to, PntPos<T> const& from) { to.AllocCsToWorld(from, cs, mode); });
}

template <class T>
BaseSegment<T>* BSplineSegment<T>::CloneDegElevate(int degree) const {
    int const p0 = Degree();
    int const K0 = m_knot.Count();
    // The elevation routine reads a control point per knot it passes up to the last knot: an
    // end that is not clamped (a closed segment) would read past the control points.
    if (p0 < 0 || K0 < 2 * p0 + 2 || Count() != K0 - p0 - 1 || !(m_knot[0] == m_knot[p0]) ||
        !(m_knot[K0 - p0 - 1] == m_knot[K0 - 1]))
        return nullptr;
    auto* s = new BSplineSegment();
    s->m_id = this->m_id;
    // Elevation leaves the curve's shape as it is, so the old box still encloses it.
    s->m_box = this->m_box;
    s->m_closed = false;
    DegreeElevateSeg<T, PntPos<T>, Vec3<T>, ObjectArray<PntPos<T>>>(s->m_cp, s->m_knot, m_cp,
                                                                    m_knot, degree);
    int const p = Degree();
    int const K = m_knot.Count();
    int const n = s->Count();
    if (p >= 0 && K >= 2 * p + 2 && Count() > 0 && n > 0) {
        // Elevation computes new control points; at a clamped end the curve starts or stops
        // exactly on the old one, so that one is put back whole, with its point number and
        // reference state.
        if (m_knot[0] == m_knot[p]) s->m_cp[0] = m_cp[0];
        if (m_knot[K - p - 1] == m_knot[K - 1]) s->m_cp[n - 1] = m_cp[Count() - 1];
    }
    return s;
}

// The knot edits share the templates of SegKnotEdit.h; this method and those after it bind them to
// this segment type and its unweighted control points.
template <class T>
BaseSegment<T>* BSplineSegment<T>::CloneInsertKnot(DynamicArray<T> const& knots) const {
    return seg_knot_edit::InsertKnots<BSplineSegment, T, PntPos<T>, Vec3<T>>(*this, knots);
}

template <class T>
BaseSegment<T>* BSplineSegment<T>::CloneRemoveKnot(Interval const& run, T* err) const {
    return seg_knot_edit::RemoveRun<BSplineSegment, T, PntPos<T>, Vec3<T>>(*this, run, err);
}

template <class T>
BaseSegment<T>* BSplineSegment<T>::CloneRemoveKnots(DynamicArray<int> const& indices) const {
    return seg_knot_edit::RemoveListed<BSplineSegment, T, PntPos<T>, Vec3<T>>(*this, indices);
}

template <class T>
T BSplineSegment<T>::CalcRemoveKnotThresh(unsigned i) const {
    return seg_knot_edit::RemoveThresh<BSplineSegment, T, PntPos<T>, Vec3<T>>(*this, i);
}

template <class T>
BaseSegment<T>* BSplineSegment<T>::CloneReduceKnot(DynamicArray<KnotTopo<T>>& removed,
                                                   EdgTopo const& edge, T tol) const {
    return seg_knot_edit::ReduceKnots<BSplineSegment, T, PntPos<T>, Vec3<T>>(*this, removed, edge,
                                                                             tol);
}

// ---- Copying, resetting, references ------------------------------------------------------------

template <class T>
void BSplineSegment<T>::Copy(Base const& src, bool detach) {
    // Copying a segment onto itself changes nothing but still honours detach, so it can be used to
    // drop the point references in place.
    if (&src != this) {
        this->CopySeg(src);
        if (src.IsBSEG()) {
            auto const& b = static_cast<BSplineSegment const&>(src);
            m_cp = b.m_cp;
            m_knot = b.m_knot;
        } else if (src.IsLSEG()) {
            // A line segment becomes two control points, its first and last, under its own knot
            // vector.
            PntPos<T> a;
            PntPos<T> e;
            a.Copy(src.PC(0));
            e.Copy(src.PC(src.Count() - 1));
            m_cp.Reset();
            m_cp.ReAlloc(2);
            m_cp[0] = a;
            m_cp[1] = e;
            src.CalcKnot(m_knot);
        } else {
            // Weights have no place here: only the base fields come over.
            return;
        }
    }
    if (detach) ClearPnt();
}

template <class T>
void BSplineSegment<T>::Reset() {
    Base::Reset();
    m_cp.Reset();
}

template <class T>
void BSplineSegment<T>::RefreshClosed() {
    int const p = Degree();
    if (p < 0 || m_knot.Count() <= p) {
        this->m_closed = false;
        return;
    }
    // A comparison with a NaN is unequal, so a NaN knot counts as closed.
    this->m_closed = m_knot[0] != m_knot[p];
}

template <class T>
void BSplineSegment<T>::RefreshNoPnt(Points<T>& store) {
    int const p = Degree();
    // Passes on how many points at the end repeat the first ones, 0 for an open segment.
    store.RefreshNoPnt(m_cp, this->m_closed && p > 0 ? p : 0);
}

template <class T>
void BSplineSegment<T>::RefreshP(Points<T> const& store) {
    for (int i = 0; i < Count(); ++i) RefreshP(store, i);
}

// Fetches the position from the store again. A point without a valid number keeps its own
// position, and the box is not updated, so RefreshBox has to follow once points have moved.
template <class T>
void BSplineSegment<T>::RefreshP(Points<T> const& store, int i) {
    if (i < 0 || i >= Count()) return;
    PntPos<T>& r = m_cp[i];
    if (r.m_pnt < 0 || r.m_pnt >= store.Length()) return;
    r.m_cp = store.m_pnts[r.m_pnt].m_pos;
}

template <class T>
void BSplineSegment<T>::RefreshBox() {
    this->m_box.SetEmpty();
    // The curve lies within the convex hull of its control points, so their box encloses it,
    // though not always tightly.
    for (int i = 0; i < Count(); ++i) this->m_box.AddPnt(m_cp[i].m_cp);
    this->m_box.valid = true;
}

template <class T>
void BSplineSegment<T>::RemapPLegacy(Remap<T>& remap) {
    if (remap.m_target == nullptr || remap.m_source == nullptr) return;
    remap.m_target->RemapP_Leg(m_cp, remap.m_map, *remap.m_source);
}

template <class T>
void BSplineSegment<T>::ClearPnt() {
    // Positions stay; only the ties to stored points go.
    for (int i = 0; i < Count(); ++i) {
        m_cp[i].m_refresh = -1;
        m_cp[i].m_pnt = -1;
        m_cp[i].m_uv = Interval{};
    }
}

template <class T>
bool BSplineSegment<T>::SetKnot(BKnot<T> const& knot) {
    if (knot.Degree() < 0 || knot.Degree() > 3) return false;
    int const c = this->m_closed ? 1 : 0;
    int const pOld = Degree() < 0 ? 0 : Degree();
    // Both sides equal the number of points without overlap plus one, so a vector of another
    // degree is accepted if it fits the same points. Six open points take ten cubic knots, 10 - 3
    // = 7, or nine quadratic ones, 9 - 2 = 7.
    if (knot.Count() - (knot.Degree() << c) != m_knot.Count() - (pOld << c)) return false;
    m_knot = knot;
    return true;
}

template <class T>
void BSplineSegment<T>::NormalizeKnot() {
    m_knot.ScaleParamRange(T(0), T(1), this->m_closed);
}

// Points and knots have to turn together, or uneven knot spacing would change the shape. The
// overlap survives: with five points at degree 3, 0 1 2 3 4 0 1 2 becomes 2 1 0 4 3 2 1 0, whose
// first and last three still agree.
template <class T>
void BSplineSegment<T>::Reverse() {
    int const n = Count();
    for (int i = 0, j = n - 1; i < j; ++i, --j) std::swap(m_cp[i], m_cp[j]);
    if (m_knot.Count() > 0 && Degree() >= 0) m_knot.Reverse();
}

// Moves the start of a closed segment on by k points, knots and points in step. With N = 5, k = 2
// and degree 3 the points become 2 3 4 0 1, and the overlap 2 3 4 is written again behind them.
template <class T>
void BSplineSegment<T>::ShiftClosed(int k) {
    if (k <= 0 || !this->m_closed) return;
    int const p = Degree();
    int const N = Count() - p;
    if (p < 0 || N <= 1) return;
    m_knot.ShiftClosed(k);
    ObjectArray<PntPos<T>> old;
    old.ReAlloc(N);
    for (int j = 0; j < N; ++j) old[j] = m_cp[j];
    for (int j = 0; j < N; ++j) m_cp[j] = old[(j + k) % N];
    for (int j = 0; j < p; ++j) m_cp[N + j] = m_cp[j];
}

template <class T>
void BSplineSegment<T>::Flatten2D() {
    for (int i = 0; i < Count(); ++i) m_cp[i].m_cp.z = T(0);
    // Flattening leaves the x and y extents alone, so the box needs no new pass over the points.
    if (this->m_box.valid) {
        this->m_box.min.z = T(0);
        this->m_box.max.z = T(0);
    }
}

// ---- Evaluation --------------------------------------------------------------------------------

template <class T>
bool BSplineSegment<T>::IsEvaluable() const {
    int const p = Degree();
    int const K = m_knot.Count();
    // At least one span must exist, and K - p - 1 is the number of points the vector reads: eight
    // cubic knots need four points.
    return p >= 0 && p <= 3 && K >= 2 * p + 2 && K - p - 1 <= Count();
}

template <class T>
void BSplineSegment<T>::CalcPnt(Vec3<T>& out, T t) const {
    if (!IsEvaluable()) {
        // A segment whose knot vector reads more points than it holds (a singular segment on a
        // periodic vector) answers with its single position.
        out = Count() > 0 ? m_cp[0].m_cp : Vec3<T>(T(0), T(0), T(0));
        return;
    }
    // The last span found serves as the hint for the next search, which helps callers that step
    // along the curve.
    int const span = m_knot.FindSpanNear(t, m_spanHint.Get());
    m_spanHint.Set(span);
    // Only degree + 1 points shape a span: span 5 at degree 3 uses points 2 to 5.
    PntPos<T> const* cp = &m_cp[span - Degree()];
    out = SpanPnt(span, t, m_knot, [cp](int j) { return cp[j].m_cp; });
}

template <class T>
void BSplineSegment<T>::CalcTan(Vec3<T>& out, T t) const {
    BRay<T> r;
    CalcVel(r, t);
    out = r.direction;
    out.Normalize();
}

template <class T>
void BSplineSegment<T>::CalcTan(BRay<T>& out, T t) const {
    CalcVel(out, t);
    out.direction.Normalize();
}

// The direction is the raw first derivative, not scaled to unit length; the CalcTan methods
// normalize it. A segment that cannot be evaluated gives a zero direction.
template <class T>
void BSplineSegment<T>::CalcVel(BRay<T>& out, T t) const {
    if (!IsEvaluable()) {
        CalcPnt(out.origin, t);
        out.direction = Vec3<T>(T(0), T(0), T(0));
        return;
    }
    StaticArray<Vec3<T>, 2, 2> D;
    SegDerN<T, 2> d;
    d.Alloc(m_knot, t);
    d.CalcDerivP(D, m_cp);
    out.origin = D[0];
    out.direction = D[1];
}

template <class T>
void BSplineSegment<T>::CalcAcc(BRay<T>& out, T t) const {
    StaticArray<Vec3<T>, 3, 3> D;
    CalcDer3(D, t);
    // Entry 0 is the position and entry 2 the second derivative; the first derivative in D[1] is
    // dropped.
    out.origin = D[0];
    out.direction = D[2];
}

template <class T>
void BSplineSegment<T>::CalcDer3(StaticArray<Vec3<T>, 3, 3>& out, T t) const {
    if (!IsEvaluable()) {
        CalcPnt(out[0], t);
        out[1] = out[2] = Vec3<T>(T(0), T(0), T(0));
        return;
    }
    SegDerN<T, 3> d;
    d.Alloc(m_knot, t);
    d.CalcDerivP(out, m_cp);
}

template <class T>
void BSplineSegment<T>::CalcDer4(StaticArray<Vec3<T>, 4, 4>& out, T t) const {
    if (!IsEvaluable()) {
        CalcPnt(out[0], t);
        out[1] = out[2] = out[3] = Vec3<T>(T(0), T(0), T(0));
        return;
    }
    SegDerN<T, 4> d;
    d.Alloc(m_knot, t);
    d.CalcDerivP(out, m_cp);
}

template <class T>
void BSplineSegment<T>::CalcNewtonIsoDivT(DynamicArray<T>& out, int n, bool omitEnd) const {
    if (!IsEvaluable()) {
        out.Reset();
        return;
    }
    m_knot.CalcNewtonIsoT(out, n, this->m_closed, omitEnd ? e_IsoRangeNoEnd : e_IsoRangeAll);
}

// ---- Lengths -----------------------------------------------------------------------------------

template <class T>
T BSplineSegment<T>::CalcLengthRaw() const {
    if (!IsEvaluable()) return T(0);
    return LenArc<T, Base>::CalcLengthRaw(*this, m_knot);
}

// This and the two queries below work on the cache m_len, while CalcLengthRaw does without it.
template <class T>
T BSplineSegment<T>::CalcLength() const {
    return LenArc<T, Base>::CalcLength(m_len, *this);
}

template <class T>
T BSplineSegment<T>::CalcLength(T t) const {
    return LenArc<T, Base>::CalcLength(m_len, *this, t);
}

template <class T>
T BSplineSegment<T>::CalcLengthT(T length) const {
    return LenArc<T, Base>::CalcLengthT(m_len, *this, length);
}

// ---- Tests -------------------------------------------------------------------------------------

template <class T>
void BSplineSegment<T>::WangSumF32_Pw(unsigned& sum) const {
    for (int i = 0; i < Count(); ++i) m_cp[i].m_cp.WangSumF32(sum);
}

template <class T>
bool BSplineSegment<T>::IsNaN() const {
    for (int i = 0; i < Count(); ++i)
        if (IsNaNV(m_cp[i].m_cp)) return true;
    return false;
}

template <class T>
bool BSplineSegment<T>::IsLocked() const {
    if (Count() < 3) return false;
    PntPos<T> const& a = m_cp[0];
    PntPos<T> const& b = m_cp[Count() - 1];
    // The ends are compared by stored point and reference state, not by position; ends that merely
    // coincide do not count.
    return a.m_pnt >= 0 && a.m_pnt == b.m_pnt && a.m_refresh == b.m_refresh;
}

template <class T>
bool BSplineSegment<T>::IsNormalizedKnot() const {
    int const p = Degree();
    int const K = m_knot.Count();
    if (p < 0 || K < 2 * p + 2) return false;
    // Tests the ends of the parameter range rather than the outermost knots, which lie outside 0
    // to 1 on a closed segment.
    return m_knot[p] == T(0) && m_knot[K - p - 1] == T(1);
}

template <class T>
bool BSplineSegment<T>::IsEqual(Base const& other) const {
    if (!Base::IsEqual(other) || !other.IsBSEG()) return false;
    auto const& o = static_cast<BSplineSegment const&>(other);
    if (Count() != o.Count()) return false;
    for (int i = 0; i < Count(); ++i)
        if (!m_cp[i].IsEqual(o.m_cp[i])) return false;
    return m_knot.IsEqualKnot(o.m_knot);
}

template <class T>
bool BSplineSegment<T>::IsSingularP(T tol) const {
    if (Count() <= 1) return true;
    // If every control point is within tol of the first, so is the whole curve, by the convex hull
    // property.
    for (int i = 1; i < Count(); ++i)
        if ((m_cp[i].m_cp - m_cp[0].m_cp).Length() > tol) return false;
    return true;
}

// ---- Parameter range ---------------------------------------------------------------------------

template <class T>
T BSplineSegment<T>::StartT() const {
    int const p = Degree();
    return p >= 0 && p < m_knot.Count() ? m_knot[p] : T(0);
}

template <class T>
T BSplineSegment<T>::EndT() const {
    int const i = m_knot.Count() - Degree() - 1;
    return Degree() >= 0 && i >= 0 && i < m_knot.Count() ? m_knot[i] : T(0);
}

// Instances the members whose bodies are visible here; the ray and plane projections are defined
// and instanced in BSplineSegRay.cpp.
template class BSplineSegment<double>;
template class BSplineSegment<float>;
