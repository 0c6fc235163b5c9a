// The patch operations on large inputs: a loft through 50 cubic curves of 100 spans each; a
// terrain fitted through 100 000 points by 1, 2, 4 and 8 workers (the projection runs on the
// parallel-for, the fit on the calling thread); Quad To Patch over 100 489 quads (a 317 x 317
// grid over shared points).

#include "geom/elem/Nurbs.h"
#include "geom/elem/Quad.h"
#include "geom/segment/BSplineSegment.h"
#include "ntools/edit/PatchNurbs.h"
#include "ntools/edit/QuadPatchNurbs.h"
#include "ntools/edit/TerrainPatchNurbs.h"
#include "options/OptionSetCells.h"
#include "options/PatchOpt.h"
#include "options/TerPatchOpt.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

struct PatchBench {
    PatchBench() {
        Cell::AllocCellTable();
        RegisterKernelCells();
        RegisterOptionSetCells();
        RegisterEditNurbsCells();
    }
    ~PatchBench() { Cell::FreeCellTable(); }
};

// Curve k of the loft: a cubic through 103 free control points along x, waved in y and z.
BaseSegment<double>* LoftCurve(int k, int spans) {
    int const n = spans + 3;
    ObjectArray<PntPw<double>> cps;
    for (int i = 0; i < n; ++i) {
        double const x = 0.1 * i;
        Vec3<double> const p(x, 0.3 * std::sin(0.5 * x + 0.2 * k), 1.0 * k + 0.1 * std::cos(x));
        cps.AddEmptyM(n).AllocCpPnt(p, -1);
    }
    BKnot<double> knot;
    knot.ReAlloc(n + 4);
    for (int i = 0; i < n + 4; ++i)
        knot[i] = i < 4 ? 0.0 : i >= n ? 1.0 : double(i - 3) / double(n - 3);
    knot.m_p = static_cast<e_p>(3);
    return new BSplineSegment<double>(cps, knot, -1, e_SegIdTag);
}

void BM_LoftFiftyCurvesOfHundredSpans(benchmark::State& state) {
    PatchBench b;
    Nurbs<double> m;
    Container<BaseSegment<double>> u;
    for (int k = 0; k < 50; ++k)
        u.m_items = MoveItemToCont(u.m_items, u.m_count, u.m_capacity, LoftCurve(k, 100), 50);
    PatchOpt opt;
    for (auto _ : state) {
        PatchNurbs<double> op(m, u, opt, 1e-5);
        if (op.m_elems.Length() != 1) state.SkipWithError("no loft");
        benchmark::DoNotOptimize(op.m_elems.m_items);
    }
    state.SetLabel("50 x 100 spans");
}

// 100 000 points of a height field over a 10 by 10 square (a jittered grid).
void TerrainCloud(Nurbs<double>& m) {
    for (int i = 0; i < 100000; ++i) {
        double const x = 10.0 * (i % 316) / 315 + 1e-4 * std::sin(i * 1.7);
        double const z = 10.0 * (i / 316) / 316 + 1e-4 * std::cos(i * 2.3);
        double const y = 1 + 0.2 * x + 0.1 * z + 0.3 * std::sin(0.4 * x) * std::cos(0.3 * z);
        m.m_points.AddPoint(Vec3<double>(x, y, z), 100000);
    }
}

void BM_TerrainHundredThousandPoints(benchmark::State& state) {
    PatchBench b;
    Nurbs<double> m;
    TerrainCloud(m);
    TerPatchOpt opt;
    OptSetSetInt(opt, TerPatchOpt::e_Mode, 0);
    OptSetSetInt(opt, TerPatchOpt::e_CountU, 6);
    OptSetSetInt(opt, TerPatchOpt::e_CountV, 6);
    int const workers = static_cast<int>(state.range(0));
    int passes = 0;
    for (auto _ : state) {
        TerrainPatchNurbs<double> op(m, 1, opt, 1e-5, workers);
        passes = op.m_passes;
        benchmark::DoNotOptimize(op.m_elems.m_items);
    }
    state.counters["passes"] = passes;
    state.SetLabel("1e5 points, 6 x 6");
}

// A grid of n x n quads over shared points.
void QuadGrid(Nurbs<double>& m, int n) {
    for (int v = 0; v <= n; ++v)
        for (int u = 0; u <= n; ++u) m.m_points.AddPoint(Vec3<double>(u, v, 0), (n + 1) * (n + 1));
    auto at = [&](int u, int v) { return v * (n + 1) + u; };
    m.m_elems.ReAllocNull(n * n);
    for (int v = 0; v < n; ++v)
        for (int u = 0; u < n; ++u) {
            auto* q =
                new Quad<double>(m.m_points, nullptr,
                                 Vec4<int>(at(u, v), at(u + 1, v), at(u + 1, v + 1), at(u, v + 1)));
            q->m_elem_i = v * n + u;
            m.m_elems[v * n + u] = q;
        }
}

void BM_QuadToPatchHundredThousandQuads(benchmark::State& state) {
    PatchBench b;
    Nurbs<double> m;
    QuadGrid(m, 317);
    for (auto _ : state) {
        QuadToPatchNurbs<double> op(m);
        if (op.m_elems.Length() != 317 * 317) state.SkipWithError("not every quad converted");
        benchmark::DoNotOptimize(op.m_elems.m_items);
    }
    state.SetLabel("100489 quads");
}

} // namespace

BENCHMARK(BM_LoftFiftyCurvesOfHundredSpans)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TerrainHundredThousandPoints)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_QuadToPatchHundredThousandQuads)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
