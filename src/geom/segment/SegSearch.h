#pragma once

// Pieces shared by the whole-segment searches of the curved segment kinds that minimise a
// distance functor piece by piece (the point, ray and plane searches): the piece cut of the
// parameter range, and what a found or missing foot writes into the two kinds of cut record.
//
// Header-only templates for the search drivers' own source files; nothing here is part of the
// segment interface.

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/Vec3.h"
#include "geom/curve/SegCut.h"
#include "geom/curve/SegCutLeg.h"
#include "geom/knot/BKnot.h"
#include "geom/segment/BaseSegment.h"
#include "geom/segment/IterPnt.h"
#include "geom/segment/IterVal.h"

#include <limits>

// The pieces of a whole-segment search: every knot span of the valid range cut into as many
// equal pieces as the degree. ts ends up with the piece ends; fewer than two means no piece.
//
// Repeated knots would give pieces of no length. Such a piece is only the point where its
// neighbours meet and adds nothing to a search, while its bracket is collapsed from the start,
// which ends every pass of the many-bracket minimiser early. The repeated parameters are
// therefore dropped.
template <class T, class S>
void CalcSegPieceT(DynamicArray<T>& ts, S const& seg) {
    ts.Reset();
    BKnot<T> const* K = seg.Knot();
    if (K == nullptr || K->m_p < 1 || K->Length() < 2 * K->m_p + 2) return;
    K->CalcSpanDivT(ts, K->m_p, false);
    int n = 0;
    for (int i = 0; i < ts.Length(); ++i)
        if (n == 0 || ts[i] != ts[n - 1]) ts[n++] = ts[i];
    ts.ReAlloc(n);
}

// A foot into a cut record: parameter, position, and the distance unless it is the largest T
// (the "none" value, which leaves the field as it was).
template <class T, class V>
void WriteSegFoot(SegCut<T, V>& cut, T t, V const& pos, T dist) {
    cut.t = t;
    cut.pos = pos;
    if (dist != std::numeric_limits<T>::max()) cut.dist = dist;
}

// A legacy record takes a new copy of the position, the parameter and the distance.
template <class T>
void WriteSegFoot(SegCutLeg<T>& cut, T t, Vec3<T> const& pos, T dist) {
    cut.Set(pos, t, dist);
}

// The foot a search left in functor f.
template <class T, class C>
void WriteSegFoot(C& cut, IterPos<T> const& f) {
    WriteSegFoot(cut, f.t, f.pos, f.value);
}

// The not-found marks of a cut record: parameter and distance the largest T, no side, no new
// point; position and piece count stay.
template <class T, class V>
void WriteSegNoFoot(SegCut<T, V>& cut) {
    cut.t = std::numeric_limits<T>::max();
    cut.side = -1;
    cut.dist = std::numeric_limits<T>::max();
    cut.newPnt = -1;
}

// A legacy record keeps everything but the distance, which marks it not found.
template <class T>
void WriteSegNoFoot(SegCutLeg<T>& cut) {
    cut.dist = std::numeric_limits<T>::max();
}

// The whole-segment search with functor F: one candidate of five functors per piece, each built
// from (&seg, args..., &bound) so that all share one bound, then the many-bracket minimiser; the
// best foot or the not-found marks go into the record.
template <class F, class T, class C, class S, class... A>
bool SearchSegWhole(C& cut, S const& seg, T maxDist, T tol, A... args) {
    auto ref = BaseSegment<T>::KnotTBuffScopeSL();
    DynamicArray<T>& ts = ref.GetObj()->m_value;
    CalcSegPieceT(ts, seg);
    T bound = maxDist;
    Container<Container<IterPos<T>>> cands;
    int const n = ts.Length() - 1;
    if (n > 0) {
        cands.AllocNew(n);
        for (int m = 0; m < n; ++m) {
            Container<IterPos<T>>& c = *cands[m];
            c.ReAllocNull(5);
            for (int i = 0; i < 5; ++i) c.Replace(new F(&seg, args..., &bound), i);
        }
    }
    bool const found = IterPnt<T>::Iterate5PntMin(cands, ts, tol);
    if (found)
        WriteSegFoot(cut, *(*cands[0])[2]);
    else
        WriteSegNoFoot(cut);
    return found;
}
