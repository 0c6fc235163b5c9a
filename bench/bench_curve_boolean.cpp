// The curve booleans on pairs of closed curves of n line segments each (two overlapping
// circles drawn as polylines, the second a new shape over the first): the union of 1 000 such
// pairs of 100 segments, and one pair at growing n to show the growth (goal: n log n in the
// segments).

#include "geom/curve/NurbsCurve.h"
#include "geom/elem/Nurbs.h"
#include "ntools/edit/TBoolNurbs.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

char s_host_token = 0;

// A circle of radius 1 about (cx, cy) as a closed polyline of n segments over stored points.
void AddPolyCircle(Nurbs<double>& m, double cx, double cy, int n, bool host) {
    DynamicArray<int> idx;
    idx.ReAllocMem(n);
    for (int k = 0; k < n; ++k) {
        // Turned by half a step, so that no vertex of one circle lies on the other.
        double const a = 2 * std::numbers::pi * (k + 0.37) / n;
        idx.Add(m.m_points.AddPoint(Vec3<double>(cx + std::cos(a), cy + std::sin(a), 0), n), n);
    }
    auto* c = new NurbsCurve<double>(m.m_points, idx, true);
    int const i = m.m_elems.Length();
    c->m_elem_i = i;
    if (host) c->m_host_pol = reinterpret_cast<st_GCorePolygon*>(&s_host_token);
    m.m_elems.m_items = MoveItemToCont<Element<double>>(m.m_elems.m_items, m.m_elems.m_count,
                                                        m.m_elems.m_capacity, c, 2);
}

std::unique_ptr<Nurbs<double>> MakePair(int n, double shift) {
    auto m = std::make_unique<Nurbs<double>>();
    AddPolyCircle(*m, 0, 0, n, true);
    AddPolyCircle(*m, 0.8 + shift, 0.3, n, false);
    return m;
}

CSys<double> WorldXY() {
    return CSys<double>(Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 1),
                        Vec3<double>(0, 0, 0));
}

void BM_CurveUnion1000Pairs(benchmark::State& state) {
    std::vector<std::unique_ptr<Nurbs<double>>> pairs;
    for (int p = 0; p < 1000; ++p) pairs.push_back(MakePair(100, 0.0004 * p));
    DynamicArray<int> sel;
    sel.Add(1, 1);
    for (auto _ : state) {
        for (auto const& m : pairs) {
            AddNurbs<double> op(*m, sel, e_AddSubAdd, WorldXY(), 1e-6);
            benchmark::DoNotOptimize(op.m_elems.Length());
        }
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_CurveUnion1000Pairs)->Unit(benchmark::kMillisecond);

void BM_CurveBooleanGrowth(benchmark::State& state) {
    int const n = static_cast<int>(state.range(0));
    auto const m = MakePair(n, 0);
    DynamicArray<int> sel;
    sel.Add(1, 1);
    e_AddSubMode const mode = static_cast<e_AddSubMode>(state.range(1));
    for (auto _ : state) {
        AddNurbs<double> op(*m, sel, mode, WorldXY(), 1e-6);
        benchmark::DoNotOptimize(op.m_elems.Length());
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_CurveBooleanGrowth)
    ->ArgsProduct({{100, 400, 1600, 6400}, {0}})
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oNLogN);

} // namespace

BENCHMARK_MAIN();
