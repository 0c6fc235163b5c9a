#pragma once

// Helpers of the join and curve-group tests: curves built into a curve set in any principal
// plane (positions given as in-plane (u, v) pairs and mapped by a plane code), and an
// independent measure of shape: dense point samples of every segment compared against the
// sampled chains of another set, so that a rearranged set can be checked to cover the same
// points as before.

#include "mesh/curs/Curs.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace cursjoin_test {

using V3 = Vec3<double>;

// A principal plane: the world components that carry the in-plane coordinates u and v and the
// one that carries the constant offset w.
struct Plane {
    int u;
    int v;
    int w;
    double offset;
    V3 operator()(double a, double b) const {
        double c[3] = {0, 0, 0};
        c[u] = a;
        c[v] = b;
        c[w] = offset;
        return V3(c[0], c[1], c[2]);
    }
};

// XY at z = 0, XZ at y = 2, YZ at x = -3 (the in-plane pairs of the view axes 2, 1 and 0).
inline Plane const c_planes[3] = {{0, 1, 2, 0.0}, {0, 2, 1, 2.0}, {2, 1, 0, -3.0}};

inline VectorArray<V3, double> Pts(std::vector<V3> const& v) {
    VectorArray<V3, double> out;
    for (V3 const& p : v) out.Add(p, 8);
    return out;
}

// A polyline curve through the positions (joints shared); closed adds the closing line.
inline int Poly(Curs& set, std::vector<V3> const& pts, bool closed) {
    return set.AddPolyLine(Pts(pts), closed, -1, 4);
}

inline V3 PntOf(Curs const& set, int p) {
    return set.m_pnts.m_pnts[p].m_pos;
}

// n + 1 points of every segment of a curve, evenly spaced in parameter.
inline void SampleCur(Cur const& c, int n, std::vector<V3>& out) {
    for (int j = 0; j < c.SegCount(); ++j) {
        BaseSegment<double> const* s = c.Seg()[j];
        if (s == nullptr) continue;
        for (int k = 0; k <= n; ++k) {
            V3 p;
            s->CalcPnt(p, s->StartT() + (s->EndT() - s->StartT()) * k / n);
            out.push_back(p);
        }
    }
}

// Distance from p to the chord a-b.
inline double DistToChord(V3 const& p, V3 const& a, V3 const& b) {
    V3 const d = b - a;
    double const dd = d.Dot(d);
    double t = dd > 0 ? (p - a).Dot(d) / dd : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return p.Dist(a + d * t);
}

// Distance from p to the densely sampled chains of all segments of a set.
inline double DistToSet(V3 const& p, Curs const& set) {
    double best = std::numeric_limits<double>::infinity();
    int const n = 400;
    for (int i = 0; i < set.CurCount(); ++i) {
        Cur const* c = set.m_curs[i];
        if (c == nullptr) continue;
        for (int j = 0; j < c->SegCount(); ++j) {
            BaseSegment<double> const* s = c->Seg()[j];
            if (s == nullptr) continue;
            V3 prev;
            s->CalcPnt(prev, s->StartT());
            for (int k = 1; k <= n; ++k) {
                V3 q;
                s->CalcPnt(q, s->StartT() + (s->EndT() - s->StartT()) * k / n);
                best = std::min(best, DistToChord(p, prev, q));
                prev = q;
            }
        }
    }
    return best;
}

// The largest distance of a sample of one set from the other set, both ways.
inline double ShapeGap(Curs const& a, Curs const& b) {
    double gap = 0;
    for (int pass = 0; pass < 2; ++pass) {
        Curs const& from = pass == 0 ? a : b;
        Curs const& to = pass == 0 ? b : a;
        std::vector<V3> pts;
        for (int i = 0; i < from.CurCount(); ++i)
            if (from.m_curs[i] != nullptr) SampleCur(*from.m_curs[i], 16, pts);
        for (V3 const& p : pts) gap = std::max(gap, DistToSet(p, to));
    }
    return gap;
}

// Sum of all segment lengths (chord sums of 2000 steps).
inline double SetLength(Curs const& set) {
    double sum = 0;
    for (int i = 0; i < set.CurCount(); ++i) {
        Cur const* c = set.m_curs[i];
        if (c == nullptr) continue;
        for (int j = 0; j < c->SegCount(); ++j) {
            BaseSegment<double> const* s = c->Seg()[j];
            if (s == nullptr) continue;
            V3 prev;
            s->CalcPnt(prev, s->StartT());
            for (int k = 1; k <= 2000; ++k) {
                V3 q;
                s->CalcPnt(q, s->StartT() + (s->EndT() - s->StartT()) * k / 2000);
                sum += prev.Dist(q);
                prev = q;
            }
        }
    }
    return sum;
}

// Start and end of a whole curve.
inline V3 Start(Cur const& c) {
    V3 p;
    c.Seg()[0]->CalcPnt(p, c.Seg()[0]->StartT());
    return p;
}
inline V3 End(Cur const& c) {
    BaseSegment<double> const& s = *c.Seg()[c.SegCount() - 1];
    V3 p;
    s.CalcPnt(p, s.EndT());
    return p;
}

// Every joint (and the closing joint of a closed curve) is one stored point.
inline bool Chained(Cur const& c) {
    int const n = c.SegCount();
    for (int i = 0; i + 1 < n; ++i) {
        BaseSegment<double> const& a = *c.Seg()[i];
        if (a.Pnt(a.Count() - 1) < 0 || a.Pnt(a.Count() - 1) != c.Seg()[i + 1]->Pnt(0))
            return false;
    }
    if (c.m_closed && n > 0) {
        BaseSegment<double> const& a = *c.Seg()[n - 1];
        if (a.Pnt(a.Count() - 1) != c.Seg()[0]->Pnt(0)) return false;
    }
    return true;
}

inline bool Near(V3 const& a, V3 const& b, double tol = 1e-9) {
    return a.Dist(b) < tol;
}

} // namespace cursjoin_test
