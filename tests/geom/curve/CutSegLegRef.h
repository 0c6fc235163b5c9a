#pragma once

// Small builders and checks shared by the legacy cut list tests.

#include "base/ObjectArray.h"
#include "cell/Index.h"
#include "geom/curve/CutSegLeg.h"
#include "geom/knot/BKnot.h"
#include "geom/segment/LineSegment.h"
#include "geom/segment/NurbsSegment.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace legref {

using P3 = std::array<double, 3>;

template <class T>
Vec3<T> V(double x, double y, double z = 0.0) {
    return Vec3<T>(static_cast<T>(x), static_cast<T>(y), static_cast<T>(z));
}

// A NURBS segment with weight-1 control points (stored indexes when given, else detached)
// over the knot vector.
template <class T>
std::unique_ptr<NurbsSegment<T>> LegNurbs(std::vector<P3> const& pts,
                                          std::vector<double> const& knots, int p,
                                          std::vector<int> const& idx = {}) {
    ObjectArray<PntPw<T>> cp;
    cp.ReAlloc(static_cast<int>(pts.size()));
    for (size_t i = 0; i < pts.size(); ++i) {
        cp[static_cast<int>(i)].AllocCpPnt(V<T>(pts[i][0], pts[i][1], pts[i][2]),
                                           idx.empty() ? -1 : idx[i]);
    }
    BKnot<T> k;
    for (double x : knots) k.Add(static_cast<T>(x), 4);
    k.m_p = static_cast<e_p>(p);
    return std::make_unique<NurbsSegment<T>>(cp, k, -1, e_SegIdTag);
}

// The quadratic Bezier y = x^2 for x in [-1, 1] (parameter t = (x + 1) / 2).
template <class T>
std::unique_ptr<NurbsSegment<T>> ParabolaUp() {
    return LegNurbs<T>({{-1, 1, 0}, {0, -1, 0}, {1, 1, 0}}, {0, 0, 0, 1, 1, 1}, 2);
}
// The quadratic Bezier y = 0.5 - x^2 for x in [-1, 1] (parameter t = (x + 1) / 2).
template <class T>
std::unique_ptr<NurbsSegment<T>> ParabolaDown() {
    return LegNurbs<T>({{-1, -0.5, 0}, {0, 1.5, 0}, {1, -0.5, 0}}, {0, 0, 0, 1, 1, 1}, 2);
}

// The number of cuts (over the lists given) that refer to the same live token as c.
template <class T>
int SharersOf(SegCutLeg<T> const& c, std::vector<CutSegLeg<T> const*> const& lists) {
    int n = 0;
    for (auto const* l : lists)
        for (int k = 0; k < l->cuts.Length(); ++k)
            if (l->cuts[k]->index.Block() != nullptr && l->cuts[k]->index == c.index) ++n;
    return n;
}

template <class T>
T Tol() {
    return static_cast<T>(1e-4);
}

} // namespace legref
