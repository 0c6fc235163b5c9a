// Ear clipping of planar polygons: a concave polygon of 1000 vertices, and a polygon of about
// 100000 vertices with 100 holes, bridged into one list first (the bridging is timed on its
// own). Positions in double, items as point indexes.

#include "base/CSys.h"
#include "base/Container.h"
#include "base/Polygon2D.h"
#include "geom/elem/IhToLwPolFnc.h"
#include "geom/elem/Points.h"
#include "geom/elem/TripleLwPolygon.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

using Poly = Polygon2D<Points<double>, double>;
using Wrap = Pol2DIHWrap<double, Points<double>>;

// A closed wavy ring of n points around (cx, cy): radius r with a ripple of the given depth
// (concave corners everywhere), anticlockwise or clockwise.
void AddRing(Points<double>& store, DynamicArray<int>& idx, double cx, double cy, double r,
             double depth, int n, bool acw) {
    for (int k = 0; k < n; ++k) {
        double const a = (acw ? 1.0 : -1.0) * 2 * std::numbers::pi * k / n;
        double const rr = r * (1.0 + depth * std::sin(37.0 * a) * std::cos(5.0 * a));
        idx.Add(store.AddPoint(Vec3<double>(cx + rr * std::cos(a), cy + rr * std::sin(a), 0.0), n),
                n);
    }
}

// The polygon with holes: an outline of outlineVerts points and a grid of side x side holes
// of holeVerts points each, projected in the XY plane.
struct HoledPolygon {
    Points<double> store;
    std::vector<std::unique_ptr<DynamicArray<int>>> idx;
    std::unique_ptr<Poly> outline;
    Container<Poly> holes;
    Wrap wrap;

    HoledPolygon(int outlineVerts, int side, int holeVerts) {
        CSys<double> const frame(Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0),
                                 Vec3<double>(0, 0, 1), Vec3<double>(0, 0, 0));
        double const half = 10.0 * side / 2;
        idx.push_back(std::make_unique<DynamicArray<int>>());
        AddRing(store, *idx.back(), 0, 0, half * 1.6, 0.02, outlineVerts, true);
        outline = std::make_unique<Poly>(store, *idx.back(), false, false, false, &frame, false);
        holes.ReAllocNull(side * side);
        for (int i = 0; i < side; ++i)
            for (int j = 0; j < side; ++j) {
                idx.push_back(std::make_unique<DynamicArray<int>>());
                AddRing(store, *idx.back(), -half + 10.0 * i + 5, -half + 10.0 * j + 5, 3.0, 0.15,
                        holeVerts, false);
                holes[i * side + j] =
                    new Poly(store, *idx.back(), false, false, false, &frame, false);
            }
        wrap.pnts = &store;
        wrap.outline = outline.get();
        wrap.holes = &holes;
        wrap.normal = Vec3<double>(0, 0, 1);
    }
};

void Positions(DynamicArray<Vec2<double>>& pos, Points<double> const& store,
               DynamicArray<int> const& list) {
    pos.Reset();
    pos.ReAllocMem(list.Length());
    for (int k = 0; k < list.Length(); ++k) {
        Vec3<double> const& p = store.m_pnts[list[k]].m_pos;
        pos.AddFast(Vec2<double>(p.x, p.y));
    }
}

void BM_EarClip1000(benchmark::State& state) {
    Points<double> store;
    DynamicArray<int> list;
    AddRing(store, list, 0, 0, 100, 0.2, 1000, true);
    DynamicArray<Vec2<double>> pos;
    Positions(pos, store, list);
    DynamicArray<Vec3<int>> tris;
    for (auto _ : state) {
        tris.Reset();
        TripleLwPolygon<double, int>(tris, nullptr, pos, list, e_CwAcw(1));
        benchmark::DoNotOptimize(tris.m_buffer);
    }
    state.counters["triangles"] = tris.Length();
    state.SetItemsProcessed(state.iterations() * list.Length());
}

// 4000 outline points and 100 holes of 960: 100000 vertices.
constexpr int kOutline = 4000;
constexpr int kSide = 10;
constexpr int kHoleVerts = 960;

void BM_BridgeHoles100000(benchmark::State& state) {
    HoledPolygon const poly(kOutline, kSide, kHoleVerts);
    DynamicArray<int> list;
    for (auto _ : state) {
        list.Reset();
        bool const ok = IhToLwPolFnc<double, int, Wrap>(list, poly.wrap, false, 1e-10);
        if (!ok) state.SkipWithError("bridging failed");
        benchmark::DoNotOptimize(list.m_buffer);
    }
    state.counters["items"] = list.Length();
}

void BM_EarClip100000Holes(benchmark::State& state) {
    HoledPolygon const poly(kOutline, kSide, kHoleVerts);
    DynamicArray<int> list;
    if (!IhToLwPolFnc<double, int, Wrap>(list, poly.wrap, false, 1e-10)) {
        state.SkipWithError("bridging failed");
        return;
    }
    DynamicArray<Vec2<double>> pos;
    Positions(pos, poly.store, list);
    DynamicArray<Vec3<int>> tris;
    for (auto _ : state) {
        tris.Reset();
        TripleLwPolygon<double, int>(tris, nullptr, pos, list, e_CwAcw(1));
        benchmark::DoNotOptimize(tris.m_buffer);
    }
    // A complete cut has items - 2 triangles.
    state.counters["items"] = list.Length();
    state.counters["triangles"] = tris.Length();
    state.SetItemsProcessed(state.iterations() * list.Length());
}

} // namespace

BENCHMARK(BM_EarClip1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BridgeHoles100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EarClip100000Holes)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
