#pragma once

// RCorn<T>: the record of one rounded corner of two segments that meet at a corner point.
//
// Least form: only the fillet computation on curved legs, which finds the circle of a radius
// tangent to both legs by offsetting the two legs together with the offset engine built from a
// segment pair (OLoops<T>, geom/loop) and reading the crossing of the two offsets from the
// engine's cut edges. The rest of the record (segments, cuts and limits, the round segment,
// the chamfer search) is not here yet.
//
// Header-only: it adds no library; a user links the offset engine's library (vemro_geom_loop).
// Instanced for double and float; the float form uses 1e-5 where the double form uses 1e-10.

#include "base/CSys.h"
#include "base/Vec3.h"
#include "geom/curve/SegCut.h"
#include "geom/loop/OLoops.h"
#include "geom/segment/BaseSegment.h"
#include "geom/segment/NewPntCnt.h"

#include <limits>
#include <type_traits>

template <class T>
class RCorn {
public:
    static constexpr T Tol() {
        if constexpr (std::is_same_v<T, float>)
            return T(1e-5);
        else
            return T(1e-10);
    }

    // The tangent points of the fillet of radius r between s1 (the incoming leg, ending at the
    // corner) and s2 (the outgoing leg, starting there), in the plane of frame (its i and j
    // axes). The two legs are offset together by r to the inner side of the turn; every
    // crossing P of the offsets whose feet on both legs lie within 2r and farther than r/2 is a
    // candidate centre, and the one whose foot on s2 has the smallest parameter wins: c1 and
    // c2 become {parameter, point} of its feet on s1 and s2. Nothing changes when r is not
    // positive or no centre is found.
    void CalcFilletCuts(SegCut<T, Vec3<T>>& c1, SegCut<T, Vec3<T>>& c2, CSys<T> const& frame,
                        BaseSegment<T> const& s1, BaseSegment<T> const& s2, T r) const {
        if (!(r > T(0))) return;
        Vec3<T> u1(T(0), T(0), T(0));
        Vec3<T> u2(T(0), T(0), T(0));
        s1.CalcTan(u1, s1.EndT());
        s2.CalcTan(u2, s2.StartT());
        T const turn = u1.Dot(frame.i) * u2.Dot(frame.j) - u1.Dot(frame.j) * u2.Dot(frame.i);
        T const s = turn < T(0) ? -r : r;

        NewPntCnt cnt(0);
        OLoops<T> const engine(cnt, s1, s2, s, s, Tol(), frame);
        Container<SegCutEdg<T>> const& edges = engine.loopData.cutEdges;
        T best = std::numeric_limits<T>::max();
        for (int e = 0; e < edges.Length(); ++e) {
            if (edges[e] == nullptr) continue;
            Container<SegCut<T, Vec3<T>>> const& cuts = edges[e]->cuts;
            for (int k = 0; k < cuts.Length(); ++k) {
                if (cuts[k] == nullptr) continue;
                Vec3<T> P;
                frame.CalcPntCsToWorld(P, cuts[k]->pos);
                SegCut<T, Vec3<T>> f2;
                f2.pos = P;
                if (!s2.IteratePnt(f2, P, T(2) * r, Tol())) continue;
                if (!((f2.pos - P).Length() > r / T(2)) || !(f2.t < best)) continue;
                SegCut<T, Vec3<T>> f1;
                f1.pos = P;
                if (!s1.IteratePnt(f1, P, T(2) * r, Tol())) continue;
                if (!((f1.pos - P).Length() > r / T(2))) continue;
                c1.t = f1.t;
                c1.pos = f1.pos;
                c2.t = f2.t;
                c2.pos = f2.pos;
                best = f2.t;
            }
        }
    }
};
