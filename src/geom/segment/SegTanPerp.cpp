// The tangent and perpendicular searches of BaseSegment<T>: from a point P, the points of the
// segment whose tangent line passes through P, and the feet of the perpendiculars from P. A
// window search minimises a functor of IterSegTan.h over one parameter bracket with the
// five-sample minimiser and accepts the minimum only when it is practically zero; a whole-
// segment search runs one window search per stretch between the parameters (Greville
// averages) of two consecutive control points.
//
// The first stretch of a closed segment is the one from the wrapped copy of the first control
// point, near the end of the range, across the end to the second control point near the start.
// Taken as the plain window between those two parameters it would run backwards over every
// other stretch (finding their points again) and never see the stretch itself; it is searched
// instead as the bracket from the first point's wrapped parameter to one period past the
// second point's. On a closed segment every stretch is searched with each parameter wrapped
// once into the range before the segment is evaluated (and a point found is reported at its
// wrapped parameter): with uneven knots the parameter of the second control point may lie
// before the start, where evaluation would continue the first span's polynomial instead of the
// curve. Inside the range the wrap changes nothing.

#include "base/BRay.h"
#include "base/DynamicArray.h"
#include "geom/curve/SegCut.h"
#include "geom/knot/BKnot.h"
#include "geom/segment/BaseSegment.h"
#include "geom/segment/IterPnt.h"
#include "geom/segment/IterSegTan.h"

#include <limits>
#include <utility>

namespace {

// A window's minimum is a tangent point or a perpendicular foot when its value is below this.
// The double instance compares with the single-precision constant widened, so that both
// instances accept the same points.
template <class T>
constexpr T c_tanPerpZero = static_cast<T>(1e-5f);

// Functor F evaluated at parameters wrapped once into the valid range of a closed knot vector.
template <class F, class T>
class WrapF : public F {
public:
    BKnot<T> const* knot = nullptr; // the segment's knot vector; not owned

    std::pair<bool, T> CalcVal(T t) override { return F::CalcVal(knot->CalcValidT(t, true)); }
};

// One window search: five functors made by make(f) minimised over [t0, t1]; an accepted point
// goes into cut (parameter, wrapped when wrap is given, and position). Nothing else of cut is
// touched, and a point not accepted leaves cut as it was.
template <class F, class T, class Make>
bool SearchWindow(BaseSegment<T> const& seg, SegCut<T, Vec3<T>>& cut, T t0, T t1,
                  BKnot<T> const* wrap, Make make) {
    F f[5];
    for (F& g : f) make(g);
    if (!IterPnt<T>::Iterate5PntMin(f, t0, t1)) return false;
    if (!(f[2].value < c_tanPerpZero<T>)) return false;
    T const t = wrap != nullptr ? wrap->CalcValidT(f[2].t, true) : f[2].t;
    cut.t = t;
    seg.CalcPnt(cut.pos, t);
    return true;
}

// Whether axis names an axis-aligned view (0 to 5); any other value, negative ones included,
// searches in space.
inline bool IsViewAxis(e_PAxis axis) {
    return static_cast<unsigned>(axis) <= 5u;
}

// The window search of kind Tan (tangent points) or not (perpendicular feet), in space or in
// the view plane of axis, optionally wrapping as the first stretch of a closed segment does.
template <class T>
bool SearchKind(BaseSegment<T> const& seg, SegCut<T, Vec3<T>>& cut, Vec3<T> const& P, e_PAxis axis,
                T t0, T t1, bool tan, BKnot<T> const* wrap) {
    bool const view = IsViewAxis(axis);
    int const xi = view ? s_xpaxis[axis] : 0;
    int const yi = view ? s_ypaxis[axis] : 0;
    auto plain = [&](auto& g) {
        g.seg = &seg;
        g.P = P;
    };
    auto plainAxis = [&](auto& g) {
        plain(g);
        g.xi = xi;
        g.yi = yi;
    };
    auto wrapped = [&](auto& g) {
        plain(g);
        g.knot = wrap;
    };
    auto wrappedAxis = [&](auto& g) {
        plainAxis(g);
        g.knot = wrap;
    };
    if (wrap == nullptr) {
        if (tan)
            return view ? SearchWindow<IterSegTanAxis<T>>(seg, cut, t0, t1, wrap, plainAxis)
                        : SearchWindow<IterSegTan<T>>(seg, cut, t0, t1, wrap, plain);
        return view ? SearchWindow<IterSegPerpAxis<T>>(seg, cut, t0, t1, wrap, plainAxis)
                    : SearchWindow<IterSegPerp<T>>(seg, cut, t0, t1, wrap, plain);
    }
    if (tan)
        return view ? SearchWindow<WrapF<IterSegTanAxis<T>, T>>(seg, cut, t0, t1, wrap, wrappedAxis)
                    : SearchWindow<WrapF<IterSegTan<T>, T>>(seg, cut, t0, t1, wrap, wrapped);
    return view ? SearchWindow<WrapF<IterSegPerpAxis<T>, T>>(seg, cut, t0, t1, wrap, wrappedAxis)
                : SearchWindow<WrapF<IterSegPerp<T>, T>>(seg, cut, t0, t1, wrap, wrapped);
}

// The whole-segment search: one window search per stretch, each point found appended to cuts
// as a fresh cut record with the point's parameter and position.
template <class T>
bool IterateStretches(BaseSegment<T> const& seg, DynamicArray<SegCut<T, Vec3<T>>>& cuts,
                      Vec3<T> const& P, e_PAxis axis, bool tan) {
    BKnot<T> const* K = seg.Knot();
    if (K == nullptr) return false;
    int const n = K->Count();
    int const p = K->m_p;
    bool const closed = seg.m_closed;
    // A vector without a degree or a whole span has no control-point parameters to read.
    int const m = p < 0 || n < 2 * p + 2 ? 0 : closed ? n - 2 * p - 1 : n - p - 2;
    bool const view = IsViewAxis(axis);
    T const none = std::numeric_limits<T>::max();
    // Success means this search found a point: records the caller already held do not count.
    int const entry = cuts.Length();
    for (int j = 0; j < m; ++j) {
        SegCut<T, Vec3<T>> rec;
        rec.t = none;
        rec.pos = Vec3<T>(T(0), T(0), T(0));
        rec.side = -1;
        rec.dist = none;
        rec.newPnt = -1;
        rec.hits = 1;
        if (closed) {
            // Stretch 0 wraps across the end: from the wrapped first point on, one period past
            // the second point's parameter.
            T const a = K->CalcFastIsoT(j, true);
            T const b = j == 0 ? K->CalcFastIsoT(1, true) + (K->EndT() - K->StartT())
                               : K->CalcFastIsoT(j + 1, true);
            SearchKind(seg, rec, P, axis, a, b, tan, K);
        } else {
            T const a = K->CalcFastIsoT(j, false);
            T const b = K->CalcFastIsoT(j + 1, false);
            if (tan) {
                if (view)
                    seg.IterateTanPntAxis(rec, P, axis, a, b);
                else
                    seg.IterateTanPnt(rec, P, a, b);
            } else {
                if (view)
                    seg.IteratePerpPntAxis(rec, P, axis, a, b);
                else
                    seg.IteratePerpPnt(rec, P, a, b);
            }
        }
        if (rec.t != none) cuts.Add(rec, m);
    }
    return cuts.Length() > entry;
}

} // namespace

template <class T>
bool BaseSegment<T>::IterateTan(DynamicArray<SegCut<T, Vec3<T>>>& out, Vec3<T> const& p,
                                e_PAxis axis) const {
    return IterateStretches(*this, out, p, axis, true);
}

template <class T>
bool BaseSegment<T>::IteratePerp(DynamicArray<SegCut<T, Vec3<T>>>& out, Vec3<T> const& p,
                                 e_PAxis axis) const {
    return IterateStretches(*this, out, p, axis, false);
}

template <class T>
bool BaseSegment<T>::IterateTanPnt(SegCut<T, Vec3<T>>& out, Vec3<T> const& p, T t0, T t1) const {
    return SearchKind(*this, out, p, e_PAxisNone, t0, t1, true,
                      static_cast<BKnot<T> const*>(nullptr));
}

template <class T>
bool BaseSegment<T>::IterateTanPntAxis(SegCut<T, Vec3<T>>& out, Vec3<T> const& p, e_PAxis axis,
                                       T t0, T t1) const {
    // An axis that names no view (the perspective values, or anything else) searches in space.
    return SearchKind(*this, out, p, axis, t0, t1, true, static_cast<BKnot<T> const*>(nullptr));
}

template <class T>
bool BaseSegment<T>::IteratePerpPnt(SegCut<T, Vec3<T>>& out, Vec3<T> const& p, T t0, T t1) const {
    return SearchKind(*this, out, p, e_PAxisNone, t0, t1, false,
                      static_cast<BKnot<T> const*>(nullptr));
}

template <class T>
bool BaseSegment<T>::IteratePerpPntAxis(SegCut<T, Vec3<T>>& out, Vec3<T> const& p, e_PAxis axis,
                                        T t0, T t1) const {
    return SearchKind(*this, out, p, axis, t0, t1, false, static_cast<BKnot<T> const*>(nullptr));
}

#define VEMRO_SEG_TAN_PERP_INST(T)                                                                 \
    template bool BaseSegment<T>::IterateTan(DynamicArray<SegCut<T, Vec3<T>>>&, Vec3<T> const&,    \
                                             e_PAxis) const;                                       \
    template bool BaseSegment<T>::IteratePerp(DynamicArray<SegCut<T, Vec3<T>>>&, Vec3<T> const&,   \
                                              e_PAxis) const;                                      \
    template bool BaseSegment<T>::IterateTanPnt(SegCut<T, Vec3<T>>&, Vec3<T> const&, T, T) const;  \
    template bool BaseSegment<T>::IterateTanPntAxis(SegCut<T, Vec3<T>>&, Vec3<T> const&, e_PAxis,  \
                                                    T, T) const;                                   \
    template bool BaseSegment<T>::IteratePerpPnt(SegCut<T, Vec3<T>>&, Vec3<T> const&, T, T) const; \
    template bool BaseSegment<T>::IteratePerpPntAxis(SegCut<T, Vec3<T>>&, Vec3<T> const&, e_PAxis, \
                                                     T, T) const;

VEMRO_SEG_TAN_PERP_INST(double)
VEMRO_SEG_TAN_PERP_INST(float)

#undef VEMRO_SEG_TAN_PERP_INST
