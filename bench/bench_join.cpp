// The join's two costly stages on large layers: merging the ends of 50 000 one-segment curves
// (100 000 curve ends meeting in pairs; the goal is n log n, under 100 ms), and the whole join
// (intersect, merge, chain) of a layer of 10 000 touching segments into one curve.

#include "geom/curve/NurbsCurve.h"
#include "geom/elem/Nurbs.h"
#include "ntools/edit/EditNurbs.h"
#include "ntools/edit/JoinNurbs.h"
#include "ntools/edit/MergeNurbs.h"
#include "options/JoinOpt.h"
#include "options/OptionSetCells.h"

#include <benchmark/benchmark.h>

namespace {

constexpr double c_bench_thresh = JoinOpt::c_thresh_default;

// n one-segment curves, each over points of its own, curve k ending where curve k + 1 starts:
// a chain that runs in rows of 100 along x and turns back at the row's end, so that the
// elements' boxes overlap only their neighbours'.
void TouchingSegments(Nurbs<double>& m, int n) {
    auto at = [](int k) {
        int const row = k / 100;
        int const col = k % 100;
        double const x = row % 2 == 0 ? col : 100 - col;
        return Vec3<double>(x, row, 0);
    };
    m.m_points.ReAllocMem(2 * n);
    m.m_elems.ReAllocMem(n);
    for (int k = 0; k < n; ++k) {
        DynamicArray<int> idx;
        idx.Add(m.m_points.AddPoint(at(k), 2 * n), 2);
        idx.Add(m.m_points.AddPoint(at(k + 1), 2 * n), 2);
        auto* c = new NurbsCurve<double>(m.m_points, idx, false);
        c->m_elem_i = k;
        m.m_elems.m_items = MoveItemToCont<Element<double>>(m.m_elems.m_items, m.m_elems.m_count,
                                                            m.m_elems.m_capacity, c, n);
    }
    m.AllocPntTopo();
}

struct JoinBench {
    JoinBench() {
        Cell::AllocCellTable();
        RegisterKernelCells();
        RegisterOptionSetCells();
        RegisterEditNurbsCells();
    }
    ~JoinBench() { Cell::FreeCellTable(); }
};

void BM_MergeCurveEnds(benchmark::State& state) {
    JoinBench b;
    Nurbs<double> m;
    int const n = static_cast<int>(state.range(0));
    TouchingSegments(m, n);
    DynamicArray<SurfEtp> edges;
    EtpNurbs_CalcAllSEtpFnc(edges, m, f_ElemCurve);
    for (auto _ : state) {
        MergeNurbs<double> op(m, edges, f_MergePnt, c_bench_thresh);
        benchmark::DoNotOptimize(op.m_mpnts.GrpCount());
    }
    state.SetComplexityN(2 * n);
    state.SetLabel(std::to_string(2 * n) + " curve ends");
}

void BM_JoinTouchingSegments(benchmark::State& state) {
    JoinBench b;
    Nurbs<double> m;
    TouchingSegments(m, static_cast<int>(state.range(0)));
    JoinOpt opt;
    for (auto _ : state) {
        JoinNurbs<double> op(m, opt);
        benchmark::DoNotOptimize(op.OutNurbs());
    }
    state.SetLabel(std::to_string(state.range(0)) + " segments into one curve");
}

} // namespace

BENCHMARK(BM_MergeCurveEnds)
    ->Arg(12500)
    ->Arg(25000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);
BENCHMARK(BM_JoinTouchingSegments)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
