#pragma once

// The region a set of curves bounds, measured independently of the booleans: the loop finder's
// regions with holes (even-odd), each loop's area by the shoelace sum over a dense sampling of
// its edges in the order and direction the loop walks them, and whether every loop is closed
// and turns the right way (outlines anticlockwise, holes clockwise) in a plane.

#include <cmath>

#include "geom/curve/BaseCurve.h"
#include "geom/elem/Nurbs.h"
#include "geom/loop/SurfLoops.h"
#include "geom/segment/BaseSegment.h"

// Twice the signed area an edge sweeps about the origin in the XY plane of cs (of the model's
// own coordinates without one); exact on lines, a few 1e-9 of r^2 on arcs.
inline double CurveEdgeArea2(Element<double> const& e, int edg, CSys<double> const* cs) {
    auto const* c = dynamic_cast<BaseCurve<double> const*>(&e);
    if (!c || edg < 0 || edg >= c->SegCount() || !c->Seg()[edg]) return 0;
    BaseSegment<double> const& s = *c->Seg()[edg];
    int const n = s.SegType() == e_SegLine ? 1 : 4000;
    double sum = 0;
    auto at = [&](double t) {
        Vec3<double> p;
        s.CalcPnt(p, t);
        if (cs == nullptr) return Vec2<double>(p.x, p.y);
        Vec2<double> q;
        cs->CalcPntWorldToCs(q, p);
        return q;
    };
    Vec2<double> a = at(s.StartT());
    for (int k = 1; k <= n; ++k) {
        Vec2<double> const b = at(s.StartT() + (s.EndT() - s.StartT()) * k / n);
        sum += a.x * b.y - b.x * a.y;
        a = b;
    }
    return sum;
}

inline double CurveLoopArea(Loops<double> const& f, Loop<double> const& l,
                            Container<Element<double>> const& el, CSys<double> const* cs) {
    double sum = 0;
    for (int k = 0; k < l.branchIntr.count; ++k) {
        Branch<double> const& b = f.loopBranches[l.branchIntr.start + k];
        double const a = CurveEdgeArea2(*el[b.edge.m_elem], b.edge.m_edg, cs);
        sum += b.reversed ? -a : a;
    }
    return sum / 2;
}

struct CurveRegion {
    double area = 0;
    int regions = 0;
    int open = 0;
    int misoriented = 0;
};

// The region in the XY plane of cs (the model's own XY plane without one).
inline CurveRegion MeasureCurveRegion(Nurbs<double> const& result,
                                      CSys<double> const* cs = nullptr) {
    CurveRegion out;
    if (result.m_elems.Length() == 0) return out;
    // The loop finder follows the point topology.
    Nurbs<double> m(result);
    m.AllocPntTopo();
    SurfLoops<double> sl(m.m_elems, nullptr, cs, true, e_LoopsModeOpen, 1e-6);
    out.open = sl.finder.openLoops.Length();
    out.regions = sl.surfIntr.Length();
    for (int r = 0; r < sl.surfIntr.Length(); ++r) {
        Interval const iv = sl.surfIntr[r];
        for (int k = 0; k < iv.count; ++k) {
            double const a = CurveLoopArea(sl.finder, sl.surfLoops[iv.start + k], m.m_elems, cs);
            bool const outer = k == 0;
            if (outer ? a <= 0 : a >= 0) ++out.misoriented;
            out.area += outer ? a : -std::fabs(a);
        }
    }
    return out;
}
