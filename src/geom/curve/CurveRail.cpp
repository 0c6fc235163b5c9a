// Rail frames and end directions of a curve: the frames a profile sweep places its 2-D shape
// into, the directions out of and back into the curve at its ends, the angle at a joint and
// the 2-D box of the curve in a frame.
//
// Rail frames are built per segment (a list of frames each, in chain order), oriented either
// upright (j on the view plane's normal) or by transport: one frame is fixed from the most
// level corner, or from the plane normal when there is none, and every other frame inherits
// the orientation of its neighbour turned onto its own tangent, so that the swept profile does
// not twist. A frame whose i axis is exactly zero has not been oriented yet.

#include "base/BBox.h"
#include "base/BRay.h"
#include "base/CSys.h"
#include "base/VectorArray.h"
#include "geom/curve/BaseCurve.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

// Turning angle of the control polygon per extra sample step when the count is automatic.
constexpr double s_sampleTurn = 0.5235987755982988;
// A tangent within this of the plane normal counts as parallel; two tangents as one
// direction; the tolerance of the backward transport.
constexpr double s_curveOneDeg = 0.017453292519943295;
// Beyond this a tangent counts as anti-parallel to the plane normal.
constexpr double s_antiPar = 3.12413936106985;
// Tolerance of the forward transport (a single-precision constant in both precisions).
constexpr float s_fwdTol = 1e-5f;
// Sample steps per iso span are capped: a larger request would only exhaust memory.
constexpr unsigned int s_maxSamples = 4096;

template <class T>
T AngleOf(Vec3<T> const& a, Vec3<T> const& b) {
    return std::acos(Vec3<T>::AngleCos(a, b));
}

template <class T>
bool IsZero(Vec3<T> const& v) {
    return v.x == T(0) && v.y == T(0) && v.z == T(0);
}

template <class T>
using CurveFrames = DynamicArray<CSys<T>>;

// The sample frames of one segment: origin the curve point, k minus the unit tangent.
template <class T>
void CurveSampleSegment(CurveFrames<T>& out, BaseSegment<T> const& seg, unsigned int samples) {
    int m = 1;
    if (seg.Count() > 2) {
        if (samples > 0) {
            m = static_cast<int>(samples < s_maxSamples ? samples : s_maxSamples);
        } else {
            std::pair<int, T> const turn = seg.CalcCpMaxAngle();
            if (turn.first >= 0 && std::isfinite(turn.second) && turn.second > T(0)) {
                T const steps = std::floor(turn.second / T(s_sampleTurn));
                m = steps < T(s_maxSamples) ? static_cast<int>(steps) + 1
                                            : static_cast<int>(s_maxSamples);
            }
        }
    }
    DynamicArray<T> params;
    seg.CalcNewtonIsoDivT(params, m, false);
    int const n = params.Length();
    out.ReAlloc(n);
    for (int q = 0; q < n; ++q) {
        BRay<T> ray{}; // zero where no tangent can be made
        seg.CalcTan(ray, params[q]);
        CSys<T> f;
        f.origin = ray.origin;
        f.k = -ray.direction;
        out[q] = f;
    }
    if (n >= 2) {
        // A zero tangent at an end (a doubled end control point) takes the chord direction.
        if (IsZero(out[0].k)) out[0].k = (out[0].origin - out[1].origin).Unit();
        if (IsZero(out[n - 1].k)) out[n - 1].k = (out[n - 2].origin - out[n - 1].origin).Unit();
    }
}

// The frame takes q's axes and is re-aimed at its own k with j kept up.
template <class T>
void Inherit(CSys<T>& f, CSys<T> const& q, T tol) {
    Vec3<T> const own = f.k;
    f.i = q.i;
    f.j = q.j;
    f.k = q.k;
    f.AlignK_upJ(own, tol);
}

} // namespace

template <class T>
void BaseCurve<T>::CalcRailCSys(DynamicArray<CSys<T>>& frames, bool upright, e_PAxis plane,
                                unsigned int samples) const {
    int const segs = SegCount();
    int const p = static_cast<int>(plane);
    if (segs <= 0 || p < 0 || p > 5) return;
    CSys<T> view;
    view.AllocRCSysInLeft(p);
    Vec3<T> const n = view.k;
    Vec3<T> const r = view.i;
    Container<BaseSegment<T>> const& chain = Seg();

    // 1. Samples, one list per segment (a missing segment gives an empty list).
    std::vector<CurveFrames<T>> lists(static_cast<size_t>(segs));
    for (int s = 0; s < segs; ++s)
        if (chain[s] != nullptr) CurveSampleSegment(lists[s], *chain[s], samples);

    T const oneDeg = T(s_curveOneDeg);
    T const pi = T(std::numbers::pi);
    if (upright) {
        // 2. j on the plane normal, k the tangent turned into the plane perpendicular to it.
        for (CurveFrames<T>& fs : lists)
            for (int q = 0; q < fs.Length(); ++q) {
                CSys<T>& f = fs[q];
                if (!(AngleOf(f.k, n) > oneDeg)) continue;
                f.j = n;
                f.i = f.k.Cross(f.j).Unit();
                f.k = f.j.Cross(f.i).Unit();
            }
    } else {
        // 3a. The corner whose bend axis lies closest to the plane normal.
        int corner = -1;
        Vec3<T> axis;
        T best = pi;
        for (int s = m_closed ? 0 : 1; s < segs; ++s) {
            CurveFrames<T> const& cur = lists[s];
            CurveFrames<T> const& prev = lists[(s - 1 + segs) % segs];
            if (cur.Length() == 0 || prev.Length() == 0) continue;
            Vec3<T> const& fk = cur[0].k;
            Vec3<T> const& gk = prev[prev.Length() - 1].k;
            if (!(AngleOf(fk, gk) > oneDeg)) continue;
            Vec3<T> v = fk.Cross(gk).Unit();
            v.Align(n);
            T const score = AngleOf(v, n);
            if (score < best) {
                best = score;
                corner = s;
                axis = v;
            }
        }
        if (corner >= 0) {
            // 3b.
            CSys<T>& f = lists[corner][0];
            f.i = f.k.Cross(axis).Unit();
            f.j = f.i.Cross(f.k).Unit();
        } else {
            // 3c. The first frame from the plane normal, or from the reference direction when
            //     the curve starts along the normal.
            for (CurveFrames<T>& fs : lists) {
                if (fs.Length() == 0) continue;
                CSys<T>& f = fs[0];
                T const a = AngleOf(f.k, n);
                Vec3<T> const& ref = a < oneDeg || a > T(s_antiPar) ? r : n;
                f.i = f.k.Cross(ref).Unit();
                f.j = f.i.Cross(f.k).Unit();
                break;
            }
        }
        // 3d. Forward transport.
        CSys<T> const* q = nullptr;
        for (CurveFrames<T>& fs : lists)
            for (int k = 0; k < fs.Length(); ++k) {
                CSys<T>& f = fs[k];
                if (IsZero(f.i) && q != nullptr) Inherit(f, *q, T(s_fwdTol));
                if (!IsZero(f.i)) q = &f;
            }
        // 3e. Backward transport, to the frames before the oriented one.
        if (q != nullptr)
            for (int s = segs - 1; s >= 0; --s) {
                CurveFrames<T>& fs = lists[s];
                for (int k = fs.Length() - 1; k >= 0; --k) {
                    CSys<T>& f = fs[k];
                    if (IsZero(f.i)) Inherit(f, *q, oneDeg);
                    q = &f;
                }
            }
    }

    // 4. Mitred joints: both frames become the stretched mean frame.
    int const joints = m_closed ? segs : segs - 1;
    for (int s = 0; s < joints; ++s) {
        CurveFrames<T>& as = lists[s];
        CurveFrames<T>& bs = lists[(s + 1) % segs];
        if (as.Length() == 0 || bs.Length() == 0) continue;
        CSys<T>& a = as[as.Length() - 1];
        CSys<T>& b = bs[0];
        if (IsZero(a.i) || IsZero(b.i)) continue;
        Vec3<T> i, j, k;
        i.MeanVecScale(a.i, b.i);
        j.MeanVecScale(a.j, b.j);
        k.MeanVecScale(a.k, b.k);
        a.i = b.i = i;
        a.j = b.j = j;
        a.k = b.k = k;
    }

    // 5. Output: each joint once, the seam of a closed curve once.
    for (CurveFrames<T> const& fs : lists)
        if (fs.Length() >= 2)
            for (int k = 0; k + 1 < fs.Length(); ++k) frames.Add(fs[k], fs.Length());
    if (!m_closed) {
        CurveFrames<T> const& last = lists[segs - 1];
        if (last.Length() > 0) frames.Add(last[last.Length() - 1], 1);
    }
}

template <class T>
Vec3<T> BaseCurve<T>::CalcStartNorm() const {
    Vec3<T> tan(T(0), T(0), T(0));
    if (SegCount() <= 0) return tan;
    BaseSegment<T> const* s = Seg()[0];
    if (s == nullptr) return tan;
    s->CalcTan(tan, s->StartT());
    return -tan;
}

template <class T>
BRay<T>& BaseCurve<T>::CalcEnd_InnerRay(BRay<T>& out) const {
    Vec3<T> const zero(T(0), T(0), T(0));
    BaseSegment<T> const* s = SegCount() > 0 ? Seg()[SegCount() - 1] : nullptr;
    if (s == nullptr) {
        out = BRay<T>(zero, zero);
        return out;
    }
    BRay<T> ray(zero, zero);
    s->CalcTan(ray, s->EndT());
    out = BRay<T>(ray.origin, -ray.direction);
    return out;
}

template <class T>
T BaseCurve<T>::CalcCornAngle(int i, int j) const {
    int const n = SegCount();
    if (i < 0 || i >= n || j < 0 || j >= n) return T(std::numbers::pi);
    BaseSegment<T> const* a = Seg()[i];
    BaseSegment<T> const* b = Seg()[j];
    if (a == nullptr || b == nullptr) return T(std::numbers::pi);
    return BaseSegment<T>::CalcConnectAngle(*a, *b);
}

template <class T>
BBox2D<double>&
BaseCurve<T>::Box2DFit(BBox2D<double>& box,
                       CSys<double> const& cs) const requires std::is_same_v<T, double> {
    box = BBox2D<double>();
    if (SegCount() <= 0) return box;
    VectorArray<Vec3<double>, double> pts;
    BaseSegment<double>::CalcSpanDivPoints(pts, Seg(), 4, m_closed, true);
    VectorArray<Vec2<double>, double> flat;
    cs.CalcPntsWorldToCs(flat, pts);
    if (flat.Length() > 0) box.SetPntArray(&flat[0], flat.Length());
    return box;
}

#define VEMRO_CURVE_RAIL_INST(T)                                                                   \
    template void BaseCurve<T>::CalcRailCSys(DynamicArray<CSys<T>>&, bool, e_PAxis, unsigned int)  \
        const;                                                                                     \
    template Vec3<T> BaseCurve<T>::CalcStartNorm() const;                                          \
    template BRay<T>& BaseCurve<T>::CalcEnd_InnerRay(BRay<T>&) const;                              \
    template T BaseCurve<T>::CalcCornAngle(int, int) const;

VEMRO_CURVE_RAIL_INST(double)
VEMRO_CURVE_RAIL_INST(float)

#undef VEMRO_CURVE_RAIL_INST

template BBox2D<double>& BaseCurve<double>::Box2DFit(BBox2D<double>&, CSys<double> const&) const;
