/*
 * Turns distances sampled along a curve segment into moved control points, so that the segment
 * itself becomes its offset. A sample gets its parameter and distance first; AllocVnTan then
 * derives its point, left normal, tangent and validity flag from them. CalcOIso blends two
 * samples, and IterSegCut bisects between a valid and an invalid one with it. Both OffsetSegIso
 * overloads share one template that solves a linear system in the buffers of LinearEqSolver. The
 * transfer onto targets builds its samples in a per-thread array and then runs that same solve on
 * a clone.
 */
#include "geom/loop/OIso.h"

#include "base/DynamicGrid.h"
#include "base/LinearEqSolver.h"
#include "base/RawArray.h"
#include "base/StaticArray.h"
#include "base/Vec4.h"
#include "base/VectorArray.h"
#include "geom/curve/SegCut.h"
#include "geom/knot/BKnot.h"
#include "geom/segment/BaseSegment.h"
#include "geom/segment/SegN.h"

#include <cmath>
#include <memory>
#include <new>

namespace {

// The knot vector of a segment, or an empty one for a kind without (a line).
template <class T>
BKnot<T> const& KnotOrEmpty(BaseSegment<T> const& seg) {
    // Static, because the function returns a reference that must outlive the call.
    static thread_local BKnot<T> const none;
    BKnot<T> const* k = seg.Knot();
    return k != nullptr ? *k : none;
}

// The period u[K - 1 - p] - u[p] of a knot vector; 0 when it has no whole span.
template <class T>
T KnotPeriod(BKnot<T> const& k) {
    int const p = k.Degree();
    // For degree 3 with knots 0,0,0,0,1,1,1,1 the count 8 just meets 2 * 3 + 2, and the period is
    // k[4] - k[3] = 1.
    if (p < 0 || k.Count() < 2 * p + 2) return T(0);
    return k[k.Count() - 1 - p] - k[p];
}

// The iso offset proper, over any array or view of samples.
template <class T, class S>
bool OffsetSegIsoImpl(BaseSegment<T>& seg, S const& samples, bool fixTan) {
    int const m = samples.Length();
    int const count = seg.Count();
    // There is one equation per distinct control point. count may exceed m when a closed segment
    // repeats its first points at the end.
    if (m < 1 || m != seg.TpCount() || count < m) return false;
    BKnot<T> const* knot = seg.Knot();
    bool const twoPoint = knot == nullptr;
    if (twoPoint && count != 2) return false;
    // R has four slots, which limits the degree to 3.
    if (!twoPoint && (knot->Degree() < 1 || knot->Degree() > 3)) return false;

    LinearEqSolver<T>::ReAlloc(m);
    DynamicGrid<T>& A = LinearEqSolver<T>::A_BuffM();
    DynamicArray<T>& b = LinearEqSolver<T>::B_BuffM();
    // The matrix buffer is reused between solves and the entries below are accumulated with +=, so
    // it has to start at zero.
    for (int r = 0; r < m; ++r)
        for (int c = 0; c < m; ++c) A.m_rows[r][c] = T(0);

    for (int j = 0; j < m; ++j) {
        OIso<T> const& sj = samples[j];
        T R[4] = {T(0), T(0), T(0), T(0)};
        int first = 0; // the control point of R[0]
        int p = 1;
        if (twoPoint) {
            // A line's basis over its parameter range 0 .. 1.
            T const t = sj.isoT;
            R[0] = T(1) - t;
            R[1] = t;
        } else {
            SegN<T> N;
            N.Alloc(*knot, sj.isoT, seg.m_closed);
            if (N.m_p < 0) return false;
            Vec4<T> Rk;
            N.CalcRk(Rk, seg);
            p = N.m_p;
            first = N.m_span - p;
            R[0] = Rk.x;
            R[1] = Rk.y;
            R[2] = Rk.z;
            R[3] = Rk.w;
        }
        for (int k = 0; k <= p; ++k) {
            // Wraps repeated control points onto the distinct ones: with m = 5, first = 3 and p =
            // 3 the columns are 3, 4, 0, 1. Adding m covers a negative remainder.
            int const c = ((first + k) % m + m) % m;
            // A direction of no length gives the angle -1, whose cosine is used as it is.
            T const a = samples[c].offsetRay.direction.Angle(sj.offsetRay.direction);
            // Control point c moves along its own sample's direction; the cosine is the share of
            // that move seen along direction j. It is added, not assigned, because with few
            // distinct points two basis values can fall on one column.
            A.m_rows[j][c] += std::cos(a) * R[k];
        }
        b[j] = sj.dist;
    }
    // A singular system has no offset: the segment stays as it was.
    if (!LinearEqSolver<T>::Solve()) return false;
    DynamicArray<T> const& x = LinearEqSolver<T>::X_BuffM();
    // The whole solution is checked before the first control point moves, so a failure leaves seg
    // unchanged.
    for (int i = 0; i < m; ++i)
        if (!std::isfinite(x[i])) return false;

    for (int i = 0; i < count; ++i) {
        // Repeated control points get the same move as their originals, which keeps a closed
        // segment closed.
        int const c = i % m;
        seg.PM(i).MoveCp(samples[c].offsetRay.direction * x[c]);
    }
    // Runs after the move, since the rays start at the offset points, which the ends have only now
    // reached.
    if (fixTan && !seg.m_closed && !seg.IsLocked()) {
        OIso<T> const& s0 = samples[0];
        OIso<T> const& s1 = samples[m - 1];
        BRay<T> const r0(s0.OffsetPnt(), s0.tangent);
        BRay<T> const r1(s1.OffsetPnt(), s1.tangent);
        seg.FixEndNormals(r0, r1);
    }
    seg.RefreshBox();
    return true;
}

// The transfer onto targets, over any array or view of target points.
template <class T, class Q>
BaseSegment<T>* TransferSegIsoImpl(BaseSegment<T> const& seg, Q const& targets,
                                   DynamicArray<T> const* params) {
    int const m = targets.Length();
    if (m < 1 || m != seg.TpCount()) return nullptr;
    if (params != nullptr && params->Length() < m) return nullptr;
    // Owns the clone until release(), so a failed solve frees it.
    std::unique_ptr<BaseSegment<T>> copy(seg.CloneNoPnt());
    if (!copy) return nullptr;
    copy->m_id = seg.m_id;

    DynamicArray<OIso<T>>& buf = OIso<T>::OIsoBuffM();
    buf.Reset();
    OIso<T>::AddIsoEmpty(buf, m);
    for (int j = 0; j < m; ++j) {
        T const t = seg.CalcValidT(params != nullptr ? (*params)[j] : seg.Calc5IsoT(j));
        Vec3<T> P;
        seg.CalcPnt(P, t);
        Vec3<T> const v = targets[j] - P;
        T const len = v.Length();
        OIso<T>& s = buf[j];
        s.dist = len;
        s.isoT = t;
        s.offsetRay.origin = P;
        // A target at (3, 4, 0) from P gives distance 5 and direction (0.6, 0.8, 0). A target
        // already on the curve gets a zero direction instead of a division by zero, and its
        // control point then stays put.
        s.offsetRay.direction = len > T(0) ? v / len : Vec3<T>(T(0), T(0), T(0));
    }
    if (!OIso<T>::OffsetSegIso(*copy, buf, false)) return nullptr;
    return copy.release();
}

} // namespace

template <class T>
int OIso<T>::AddIso(DynamicArray<OIso>& a, OIso const& s, int step) {
    return AddItemToObjArray(a.m_buffer, a.m_length, a.m_capacity, s, step > 0 ? step : 1);
}

template <class T>
int OIso<T>::AddIsoEmpty(DynamicArray<OIso>& a, int n) {
    int const first = a.m_length;
    if (n <= 0) return first;
    a.ReAllocMem(first + n);
    // Constructs each slot in raw memory before use. The length is raised only afterwards, so it
    // never counts an unconstructed sample.
    for (int k = 0; k < n; ++k) ::new (static_cast<void*>(a.m_buffer + first + k)) OIso();
    a.m_length = first + n;
    return first;
}

template <class T>
DynamicArray<OIso<T>>& OIso<T>::OIsoBuffM() {
    // All callers on a thread share this array, so its contents last only until the next user
    // resets it.
    static thread_local DynamicArray<OIso> buf;
    return buf;
}

template <class T>
T OIso<T>::AllocVnTan(BaseSegment<T> const& seg) {
    StaticArray<Vec3<T>, 3, 3> D;
    D[0] = D[1] = D[2] = Vec3<T>(T(0), T(0), T(0));
    seg.CalcDer3(D, isoT);
    Vec3<T> const& D1 = D[1];
    Vec3<T> const& D2 = D[2];
    offsetRay.origin = D[0];
    tangent = D1.Unit();

    T const g = std::sqrt(D1.x * D1.x + D1.y * D1.y);
    // Written as a negated comparison so that a NaN length also takes this branch.
    if (!(g > ZeroLen())) {
        // No in-plane tangent: no offset direction, and the angle with a zero vector is -1.
        offsetRay.direction = Vec3<T>(T(0), T(0), T(0));
        valid = true;
        return T(-1);
    }
    offsetRay.direction = Vec3<T>(-D1.y / g, D1.x / g, T(0));
    // The derivative of the offset curve C' + dist * n', n the unit left normal.
    T const h = (D1.x * D2.x + D1.y * D2.y) / g;
    // On an anticlockwise circle of radius 2, D1 = (0, 2) and D2 = (-2, 0) give Od = (0, 2 -
    // dist). Distance 1 leaves (0, 1), which runs with the source; distance 3 gives (0, -1), an
    // angle of pi, and the sample is invalid. At distance 2 Od vanishes, the angle stays -1 and
    // the sample counts as valid.
    T const g2 = g * g;
    Vec2<T> const Od(D1.x + dist * ((D1.y * h - D2.y * g) / g2),
                     D1.y + dist * ((D2.x * g - D1.x * h) / g2));
    T const olen = Od.Length();
    T angle = T(-1);
    if (olen > ZeroLen()) angle = Vec2<T>(D1.x / g, D1.y / g).Angle(Od / olen);
    valid = angle < ValidAngle();
    return angle;
}

template <class T>
bool OIso<T>::CalcOIso(OIso& out, T x, BaseSegment<T> const& seg, OIso const& a, OIso const& b,
                       BKnot<T> const& knot) {
    T const ta = a.isoT;
    T const tb = b.isoT;
    T f;
    if (ta < tb) {
        if (!(x >= ta && x <= tb)) return false;
        f = (x - ta) / (tb - ta);
    } else {
        // The pair runs across the closing point of a closed segment.
        int const p = knot.Degree();
        if (p < 0 || knot.Count() < 2 * p + 2) return false;
        // With range 0 to 1, ta = 0.8 and tb = 0.3 the span is 0.3 + 0.2 = 0.5. At x = 0.1 the way
        // travelled is 0.2 + 0.1 = 0.3, so f = 0.6.
        T const s = knot[p];
        T const e = knot[knot.Count() - 1 - p];
        T const span = (tb - s) + (e - ta);
        T travelled;
        if (x <= tb)
            travelled = (e - ta) + (x - s);
        else if (x >= ta)
            travelled = x - ta;
        else
            return false;
        f = span > T(0) ? travelled / span : T(0);
    }
    // Built in a local and copied last, so out may be the same object as a or b. isoT and dist
    // must be set before AllocVnTan, which reads both.
    OIso r;
    r.isoT = x;
    r.dist = (T(1) - f) * a.dist + f * b.dist;
    r.AllocVnTan(seg);
    out = r;
    return true;
}

template <class T>
bool OIso<T>::CalcMidT(T& out, OIso const& a, OIso const& b, BaseSegment<T> const& seg) {
    T const ta = a.isoT;
    T tb = b.isoT;
    // Unrolls a pair across the closing point: 0.8 to 0.2 with period 1 becomes 0.8 to 1.2, middle
    // 1.0. Without a period tb stays below ta and the result is false.
    if (ta > tb) tb += KnotPeriod(KnotOrEmpty(seg));
    T const mid = (ta + tb) / T(2);
    out = mid;
    // In float the middle of two neighbouring values rounds onto one of them long before the
    // bracket is 1e-10 wide: that ends the bisection too.
    return tb - ta > MidTol() && mid != ta && mid != tb;
}

template <class T>
bool OIso<T>::IterSegCut(SegCut<T, Vec2<T>>& cut, OIso const& a, OIso const& b,
                         BaseSegment<T> const& seg) {
    if (a.valid == b.valid) return false;
    BKnot<T> const& knot = KnotOrEmpty(seg);
    OIso lo = a;
    OIso hi = b;
    T m;
    // Each step halves the bracket; the bound only guards against a parameter range that
    // does not shrink (non-finite input).
    for (int guard = 0; guard < 512 && CalcMidT(m, lo, hi, seg); ++guard) {
        T const t = seg.CalcValidT(m);
        OIso mid;
        // Interpolates from the original a and b, not from lo and hi, so the distance law stays
        // the same at every step and rounding does not build up.
        if (!CalcOIso(mid, t, seg, a, b, knot)) return false;
        // lo keeps the flag of a and hi that of b, so the bracket always holds a change of
        // validity.
        if (mid.valid == lo.valid)
            lo = mid;
        else
            hi = mid;
    }
    OIso const& v = lo.valid ? lo : hi;
    cut.t = v.isoT;
    cut.pos = SegCut<T, Vec2<T>>::ToPos(v.offsetRay.origin);
    cut.side = b.valid ? 0 : 1;
    cut.dist = T(0);
    return true;
}

// Changes distances only. The valid flag depends on the distance, so AllocVnTan has to run after
// this for the flag to match.
template <class T>
void OIso<T>::AdjustDist(DynamicArray<OIso>& a, int first, int count, e_OIso adj) {
    if (first < 0 || count <= 0 || first + count > a.Length()) return;
    OIso* s = a.m_buffer + first;
    // Only the distances swap places; each parameter stays with its sample. With e_OIsoRevNeg, 1,
    // -2, 3 becomes 3, -2, 1 and then -3, 2, -1.
    if (adj == e_OIsoRev || adj == e_OIsoRevNeg) {
        for (int i = 0, j = count - 1; i < j; ++i, --j) {
            T const d = s[i].dist;
            s[i].dist = s[j].dist;
            s[j].dist = d;
        }
    }
    for (int k = 0; k < count; ++k) {
        T& d = s[k].dist;
        switch (adj) {
        case e_OIsoNeg:
        case e_OIsoRevNeg:
            d = -d;
            break;
        case e_OIsoAbs:
            d = std::abs(d);
            break;
        case e_OIsoNegAbs:
            d = -std::abs(d);
            break;
        case e_OIsoNoPos:
            if (d > T(0)) d = T(0);
            break;
        case e_OIsoNoPosNeg:
            // Clamps before negating: 3 becomes 0 and -2 becomes 2.
            if (d > T(0)) d = T(0);
            d = -d;
            break;
        case e_OIsoNoNeg:
            if (d < T(0)) d = T(0);
            break;
        case e_OIsoNoNegNeg:
            if (d < T(0)) d = T(0);
            d = -d;
            break;
        default:
            break;
        }
        // A negated zero is written as +0.
        if (d == T(0)) d = T(0);
    }
}

template <class T>
bool OIso<T>::OffsetSegIso(BaseSegment<T>& seg, DynamicArray<OIso> const& samples, bool fixTan) {
    return OffsetSegIsoImpl(seg, samples, fixTan);
}

template <class T>
bool OIso<T>::OffsetSegIso(BaseSegment<T>& seg, IsoView const& samples, bool fixTan) {
    return OffsetSegIsoImpl(seg, samples, fixTan);
}

template <class T>
BaseSegment<T>* OIso<T>::TransferSegIso(BaseSegment<T> const& seg,
                                        VectorArray<Vec3<T>, T> const& targets,
                                        DynamicArray<T> const* params) {
    return TransferSegIsoImpl(seg, targets, params);
}

template <class T>
BaseSegment<T>* OIso<T>::TransferSegIso(BaseSegment<T> const& seg,
                                        GridArrayU<Vec3<T>, DynamicGrid<Vec3<T>>> const& targets,
                                        DynamicArray<T> const* params) {
    return TransferSegIsoImpl(seg, targets, params);
}

// The bodies are visible only in this file and the header declares these two instances extern, so
// another T would need its own line here.
template class OIso<double>;
template class OIso<float>;
