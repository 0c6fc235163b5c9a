#pragma once

// Small builders of curves over one point store for the curve geometry tests: polylines (open
// or closed, joints sharing stored points), single arcs and four-arc circles, made directly from
// segments so that the tests depend only on the curve itself.

#include "base/Container.h"
#include "base/ContainerAlgo.h"
#include "base/Vec3.h"
#include "geom/elem/Points.h"
#include "geom/segment/LineSegment.h"
#include "geom/segment/NurbsSegment.h"
#include "mesh/curs/Cur.h"

#include <cmath>
#include <memory>
#include <vector>

namespace curgeom_test {

using V3 = Vec3<double>;

inline double Dist(V3 const& a, V3 const& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) +
                     (a.z - b.z) * (a.z - b.z));
}

// Distance from p to the segment a-b.
inline double DistToSeg(V3 const& p, V3 const& a, V3 const& b) {
    V3 const d = b - a;
    double const dd = d.Dot(d);
    double t = dd > 0 ? (p - a).Dot(d) / dd : 0.0;
    if (t < 0) t = 0;
    if (t > 1) t = 1;
    return Dist(p, a + d * t);
}

// Builds over its own store, or over another one (a curve set's store).
struct Kit {
    Points<double> own;
    Points<double>& store;

    Kit() : store(own) {}
    explicit Kit(Points<double>& s) : store(s) {}
    Kit(Kit const&) = delete;
    Kit& operator=(Kit const&) = delete;

    int P(V3 const& p) { return store.AddPoint(p, 16); }
    V3 Pos(int i) const { return store.m_pnts[i].m_pos; }

    // Lines through the positions; closed adds the line back to the first stored point.
    std::unique_ptr<Cur> Poly(std::vector<V3> const& pts, bool closed, int sketch = -1) {
        std::vector<int> ids;
        for (V3 const& p : pts) ids.push_back(P(p));
        auto c =
            std::make_unique<Cur>(store, new LineSegment<double>(store, ids[0], ids[1]), sketch);
        for (size_t k = 2; k < ids.size(); ++k) c->AddLineSeg(ids[k - 1], ids[k], 4);
        if (closed) c->AddLineSeg(ids.back(), ids[0], 4);
        c->RefreshClosed();
        c->RefreshBoxRecur();
        return c;
    }

    // One rational quadratic arc s -> (corner) -> e on new stored points.
    std::unique_ptr<Cur> Arc(V3 const& s, V3 const& corner, V3 const& e) {
        int const a = P(s);
        int const b = P(corner);
        int const c = P(e);
        auto* seg = new NurbsSegment<double>();
        seg->AllocArc(s, corner, e, a, b, c);
        seg->RefreshBox();
        auto cur = std::make_unique<Cur>(store, seg, -1);
        cur->RefreshBoxRecur();
        return cur;
    }

    // The circle of radius r about centre in the XY plane, four quarter arcs from (0, -r),
    // anticlockwise (or clockwise when cw), the last ending on the first stored point.
    std::unique_ptr<Cur> Circle(double r, V3 const& centre = V3(0, 0, 0), bool cw = false) {
        double const sy = cw ? -1.0 : 1.0;
        V3 const on[4] = {V3(0, -r * sy, 0), V3(r, 0, 0), V3(0, r * sy, 0), V3(-r, 0, 0)};
        V3 const corner[4] = {V3(r, -r * sy, 0), V3(r, r * sy, 0), V3(-r, r * sy, 0),
                              V3(-r, -r * sy, 0)};
        int ids[4];
        for (int k = 0; k < 4; ++k) ids[k] = P(on[k] + centre);
        std::unique_ptr<Cur> cur;
        for (int k = 0; k < 4; ++k) {
            int const m = P(corner[k] + centre);
            auto* seg = new NurbsSegment<double>();
            seg->AllocArc(on[k] + centre, corner[k] + centre, on[(k + 1) % 4] + centre, ids[k], m,
                          ids[(k + 1) % 4]);
            seg->RefreshBox();
            if (!cur)
                cur = std::make_unique<Cur>(store, seg, -1);
            else
                cur->MoveSegBB(seg, 4);
        }
        cur->RefreshClosed();
        cur->RefreshBoxRecur();
        return cur;
    }
};

// Length of a segment measured independently: the chord sum of 4000 equal parameter steps.
inline double SegLength(BaseSegment<double> const& s) {
    int const n = 4000;
    double sum = 0;
    V3 prev;
    s.CalcPnt(prev, s.StartT());
    for (int j = 1; j <= n; ++j) {
        V3 p;
        s.CalcPnt(p, s.StartT() + (s.EndT() - s.StartT()) * j / n);
        sum += Dist(prev, p);
        prev = p;
    }
    return sum;
}

// Sum of the segment lengths of a curve.
inline double CurLength(Cur const& c) {
    double sum = 0;
    for (int i = 0; i < c.SegCount(); ++i) sum += SegLength(*c.Seg()[i]);
    return sum;
}

// Start and end points of the whole curve.
inline V3 CurStart(Cur const& c) {
    V3 p;
    c.Seg()[0]->CalcPnt(p, c.Seg()[0]->StartT());
    return p;
}
inline V3 CurEnd(Cur const& c) {
    BaseSegment<double> const& s = *c.Seg()[c.SegCount() - 1];
    V3 p;
    s.CalcPnt(p, s.EndT());
    return p;
}

// Every joint of the chain (and the closing joint when closed) shares one stored point.
inline bool JointsShared(Cur const& c) {
    int const n = c.SegCount();
    for (int i = 0; i + 1 < n; ++i) {
        BaseSegment<double> const& a = *c.Seg()[i];
        if (a.Pnt(a.Count() - 1) != c.Seg()[i + 1]->Pnt(0) || a.Pnt(a.Count() - 1) < 0)
            return false;
    }
    if (c.m_closed && n > 1) {
        BaseSegment<double> const& a = *c.Seg()[n - 1];
        if (a.Pnt(a.Count() - 1) != c.Seg()[0]->Pnt(0)) return false;
    }
    return true;
}

// Number of cut records on the curve's cut state (0 without one).
inline int CountCuts(Cur const& c) {
    if (c.m_cut.m_obj == nullptr) return 0;
    int n = 0;
    for (int k = 0; k < c.m_cut.m_obj->slots.Length(); ++k)
        if (c.m_cut.m_obj->slots[k] != nullptr) n += c.m_cut.m_obj->slots[k]->cuts.Length();
    return n;
}

// Appends an owned curve to a container.
inline void Append(Container<Cur>& out, Cur* c) {
    out.m_items = MoveItemToCont(out.m_items, out.m_count, out.m_capacity, c, 4);
}

} // namespace curgeom_test
