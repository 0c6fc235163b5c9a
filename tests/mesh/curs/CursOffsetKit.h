#pragma once

// Helpers of the offset and freeze tests: dense point samples of the curves of a set, the
// distance of a point to a rectangle's boundary, whether a point lies on some curve of a set,
// and the sample box of a curve. They measure shapes directly, independently of the offset.

#include "mesh/curs/Curs.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace cursoffset_test {

using V3 = Vec3<double>;

inline double OffDist(V3 const& a, V3 const& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) +
                     (a.z - b.z) * (a.z - b.z));
}

inline double OffDistToSeg(V3 const& p, V3 const& a, V3 const& b) {
    V3 const d = b - a;
    double const dd = d.Dot(d);
    double t = dd > 0 ? (p - a).Dot(d) / dd : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return OffDist(p, a + d * t);
}

// n + 1 points of every segment of curve c, evenly spaced in parameter.
inline std::vector<V3> Samples(Cur const& c, int n = 48) {
    std::vector<V3> out;
    for (int j = 0; j < c.SegCount(); ++j) {
        BaseSegment<double> const* s = c.Seg()[j];
        if (s == nullptr) continue;
        for (int k = 0; k <= n; ++k) {
            V3 p;
            s->CalcPnt(p, s->StartT() + (s->EndT() - s->StartT()) * k / n);
            out.push_back(p);
        }
    }
    return out;
}

inline std::vector<V3> Samples(Curs const& set, int n = 48) {
    std::vector<V3> out;
    for (int i = 0; i < set.CurCount(); ++i)
        if (set.m_curs[i] != nullptr) {
            std::vector<V3> const s = Samples(*set.m_curs[i], n);
            out.insert(out.end(), s.begin(), s.end());
        }
    return out;
}

// Euclidean distance from p (in the XY plane) to the boundary of the rectangle.
inline double DistToRect(V3 const& p, double x0, double y0, double x1, double y1) {
    V3 const c[4] = {V3(x0, y0, 0), V3(x1, y0, 0), V3(x1, y1, 0), V3(x0, y1, 0)};
    double best = std::numeric_limits<double>::max();
    for (int k = 0; k < 4; ++k) best = std::min(best, OffDistToSeg(p, c[k], c[(k + 1) % 4]));
    return best;
}

inline bool InsideRect(V3 const& p, double x0, double y0, double x1, double y1) {
    return p.x > x0 && p.x < x1 && p.y > y0 && p.y < y1;
}

// The smallest distance from p to the sampled chords of the curves of set.
inline double DistToCurs(Curs const& set, V3 const& p, int n = 256) {
    double best = std::numeric_limits<double>::max();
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
                best = std::min(best, OffDistToSeg(p, prev, q));
                prev = q;
            }
        }
    }
    return best;
}

struct Box2 {
    double x0 = std::numeric_limits<double>::max();
    double y0 = std::numeric_limits<double>::max();
    double x1 = -std::numeric_limits<double>::max();
    double y1 = -std::numeric_limits<double>::max();
    void Add(V3 const& p) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
};

inline Box2 SampleBox(Cur const& c) {
    Box2 b;
    for (V3 const& p : Samples(c)) b.Add(p);
    return b;
}

// The stored position of every point of the store, for checking that a source is unchanged.
inline std::vector<V3> StorePositions(Curs const& set) {
    std::vector<V3> out;
    for (int i = 0; i < set.m_pnts.Length(); ++i) out.push_back(set.m_pnts.m_pnts[i].m_pos);
    return out;
}

inline VectorArray<V3, double> OffPts(std::vector<V3> const& v) {
    VectorArray<V3, double> out;
    for (V3 const& p : v) out.Add(p, 8);
    return out;
}

// The axis-aligned rectangle as one closed polyline: bottom, right, top, left (anticlockwise),
// or the reverse order when cw.
inline int Rect(Curs& set, double x0, double y0, double x1, double y1, bool cw = false) {
    std::vector<V3> p = {V3(x0, y0, 0), V3(x1, y0, 0), V3(x1, y1, 0), V3(x0, y1, 0)};
    if (cw) std::reverse(p.begin(), p.end());
    return set.AddPolyLine(OffPts(p), true, 3, 4);
}

} // namespace cursoffset_test
