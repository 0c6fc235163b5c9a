#pragma once

// Polygons with holes for the hole-bridging and ear-clipping tests: a shape in the XY plane,
// its wrapping as projected polygons (Pol2DIHWrap), generated shapes with many holes, and the
// independent checks of a bridged list.

#include "base/CSys.h"
#include "base/Container.h"
#include "geom/elem/Polygon2D.h"
#include "geom/elem/IhToLwPolFnc.h"
#include "geom/elem/Points.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <random>
#include <type_traits>
#include <utility>
#include <vector>

namespace bridge_test {

struct FormD {
    using Real = double;
    using Store = Points<double>;
};
struct FormF {
    using Real = float;
    using Store = VectorArray<Vec3<float>, float>;
};

// Points in the XY plane and loops of point indexes (loop 0 the outline, then the holes).
struct Shape {
    std::vector<std::pair<double, double>> pts;
    std::vector<std::vector<int>> loops;
};

inline std::vector<int> Vec(DynamicArray<int> const& a) {
    return std::vector<int>(a.m_buffer, a.m_buffer + a.Length());
}

template <class T>
inline void AddPnt(Points<T>& s, Vec3<T> const& p) {
    s.AddPoint(p, 64);
}
template <class T>
inline void AddPnt(VectorArray<Vec3<T>, T>& s, Vec3<T> const& p) {
    s.Add(p, 64);
}

// The shape wrapped as projected polygons over a point store, the plane being world XY.
template <class F>
struct Wrapped {
    using T = typename F::Real;
    using P = typename F::Store;
    using Poly = Polygon2D<P, T>;

    P store;
    std::vector<std::unique_ptr<DynamicArray<int>>> idx;
    std::unique_ptr<Poly> outline;
    Container<Poly> holes;
    Pol2DIHWrap<T, P> wrap;

    explicit Wrapped(Shape const& s) {
        for (auto const& p : s.pts) AddPnt(store, Vec3<T>(T(p.first), T(p.second), T(0)));
        CSys<T> const frame(Vec3<T>(1, 0, 0), Vec3<T>(0, 1, 0), Vec3<T>(0, 0, 1), Vec3<T>(0, 0, 0));
        holes.ReAllocNull(int(s.loops.size()) - 1);
        for (size_t l = 0; l < s.loops.size(); ++l) {
            idx.push_back(std::make_unique<DynamicArray<int>>());
            for (int i : s.loops[l]) idx.back()->Add(i, 16);
            Poly* p = new Poly(store, *idx.back(), false, false, false, &frame, false);
            if (l == 0)
                outline.reset(p);
            else
                holes[int(l) - 1] = p;
        }
        wrap.pnts = &store;
        wrap.outline = outline.get();
        wrap.holes = &holes;
        wrap.normal = Vec3<T>(0, 0, 1);
    }

    bool Bridge(DynamicArray<int>& out, bool align, T tol = T(sizeof(T) == 4 ? 1e-5 : 1e-10)) {
        return IhToLwPolFnc<T, int, Pol2DIHWrap<T, P>>(out, wrap, align, tol);
    }
    void DetachHoleIndexes(int h) { holes[h]->indexes = nullptr; }
    void ShrinkStore(int n) {
        if constexpr (std::is_same_v<P, Points<T>>)
            store.m_pnts.m_length = n;
        else
            store.m_length = n;
    }
};

// A square outline of nx by ny cells of 10 (with extra vertices along its sides) and one
// random convex hole per cell, winding against the outline.
inline Shape GridOfHoles(unsigned seed, int nx, int ny, int sideVerts = 3) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    Shape s;
    double const W = nx * 10.0, H = ny * 10.0;
    std::vector<int> outline;
    auto add = [&s](double x, double y) {
        s.pts.push_back({x, y});
        return int(s.pts.size()) - 1;
    };
    double const cx[4] = {0, W, W, 0}, cy[4] = {0, 0, H, H};
    for (int c = 0; c < 4; ++c) {
        int const d = (c + 1) % 4;
        for (int k = 0; k < sideVerts; ++k) {
            double const t = double(k) / sideVerts;
            outline.push_back(add(cx[c] + t * (cx[d] - cx[c]), cy[c] + t * (cy[d] - cy[c])));
        }
    }
    s.loops.push_back(outline);
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j) {
            int const n = 3 + int(u(rng) * 7);
            double const r = 1.0 + 3.0 * u(rng);
            double const mx = i * 10 + 5 + (u(rng) - 0.5) * (8 - 2 * r);
            double const my = j * 10 + 5 + (u(rng) - 0.5) * (8 - 2 * r);
            double const a0 = u(rng) * 2 * std::numbers::pi;
            std::vector<int> hole;
            for (int k = 0; k < n; ++k) {
                double const a = a0 - 2 * std::numbers::pi * k / n; // clockwise
                hole.push_back(add(mx + r * std::cos(a), my + r * std::sin(a)));
            }
            s.loops.push_back(hole);
        }
    return s;
}

inline double LoopArea(Shape const& s, std::vector<int> const& loop) {
    double a = 0;
    for (size_t i = 0; i < loop.size(); ++i) {
        auto const& p = s.pts[loop[i]];
        auto const& q = s.pts[loop[(i + 1) % loop.size()]];
        a += p.first * q.second - p.second * q.first;
    }
    return a / 2;
}

// The signed area the shape encloses: outline and holes as they wind.
inline double ShapeArea(Shape const& s) {
    double a = 0;
    for (auto const& l : s.loops) a += LoopArea(s, l);
    return a;
}

// Whether segments ab and cd cross at a point inside both (touching does not count).
inline bool ProperCross(std::pair<double, double> a, std::pair<double, double> b,
                        std::pair<double, double> c, std::pair<double, double> d) {
    auto const orient = [](auto p, auto q, auto r) {
        double const v = (q.first - p.first) * (r.second - p.second) -
                         (q.second - p.second) * (r.first - p.first);
        return v > 1e-9 ? 1 : (v < -1e-9 ? -1 : 0);
    };
    int const o1 = orient(a, b, c), o2 = orient(a, b, d), o3 = orient(c, d, a),
              o4 = orient(c, d, b);
    return o1 * o2 < 0 && o3 * o4 < 0;
}

// The checks of a bridged point list: every loop edge occurs once in the list's cycle, in
// its stored direction (reversed when the list was flipped); every other step is a bridge,
// crossed once each way; the list has the loops' vertices plus 2 per bridge; the enclosed area
// is the shape's; no bridge crosses a loop edge or another bridge.
inline void ExpectSoundBridging(Shape const& s, DynamicArray<int> const& out,
                                bool reversed = false) {
    int const n = out.Length();
    std::map<std::pair<int, int>, int> steps;
    for (int k = 0; k < n; ++k) {
        int a = out[k], b = out[(k + 1) % n];
        if (reversed) std::swap(a, b);
        ++steps[{a, b}];
    }
    size_t total = 0;
    std::vector<std::pair<int, int>> edges;
    for (auto const& l : s.loops) {
        total += l.size();
        for (size_t i = 0; i < l.size(); ++i) edges.push_back({l[i], l[(i + 1) % l.size()]});
    }
    for (auto const& e : edges) {
        auto it = steps.find(e);
        ASSERT_TRUE(it != steps.end()) << "edge " << e.first << "-" << e.second << " missing";
        EXPECT_EQ(it->second, 1) << "edge " << e.first << "-" << e.second;
        if (--it->second == 0) steps.erase(it);
    }
    int bridges = 0;
    std::vector<std::pair<int, int>> bridgeSegs;
    for (auto const& [st, count] : steps) {
        EXPECT_NE(st.first, st.second) << "a step between occurrences of one point";
        auto back = steps.find({st.second, st.first});
        ASSERT_TRUE(back != steps.end()) << "bridge " << st.first << "-" << st.second;
        EXPECT_EQ(count, 1);
        EXPECT_EQ(back->second, 1);
        if (st.first < st.second) {
            ++bridges;
            bridgeSegs.push_back(st);
        }
    }
    EXPECT_LE(bridges, int(s.loops.size()) - 1);
    EXPECT_EQ(size_t(n), total + 2 * size_t(bridges));

    double area = 0;
    for (int k = 0; k < n; ++k) {
        auto const& p = s.pts[out[k]];
        auto const& q = s.pts[out[(k + 1) % n]];
        area += p.first * q.second - p.second * q.first;
    }
    area /= 2;
    double const want = reversed ? -ShapeArea(s) : ShapeArea(s);
    EXPECT_NEAR(area, want, 1e-6 * (1 + std::abs(want)));

    for (size_t i = 0; i < bridgeSegs.size(); ++i) {
        auto const& b = bridgeSegs[i];
        for (auto const& e : edges)
            EXPECT_FALSE(
                ProperCross(s.pts[b.first], s.pts[b.second], s.pts[e.first], s.pts[e.second]))
                << "bridge " << b.first << "-" << b.second << " crosses edge " << e.first << "-"
                << e.second;
        for (size_t j = i + 1; j < bridgeSegs.size(); ++j) {
            auto const& c = bridgeSegs[j];
            EXPECT_FALSE(
                ProperCross(s.pts[b.first], s.pts[b.second], s.pts[c.first], s.pts[c.second]));
        }
    }
}

} // namespace bridge_test
