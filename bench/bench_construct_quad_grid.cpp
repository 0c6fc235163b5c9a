// Quad-grid growth: the quad-grid tool's run buttons grow a grid from one corner square of an
// n x n patch of unit squares across the whole patch (a run across side 1, then across side 2),
// as the Quad UV tool does on a large regular mesh. The mesh and its point incidence are built
// once; each iteration grows a fresh grid to n x n cells.

#include "../tests/tool/construct/QuadGridKit.h"

#include "tool/construct/QuadTool.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

QuadPatch& BenchQuadPatch(int n) {
    static std::map<int, std::unique_ptr<QuadPatch>> patches;
    auto& p = patches[n];
    if (!p) p = std::make_unique<QuadPatch>(n, n);
    return *p;
}

void BM_QuadGridGrowth(benchmark::State& state) {
    int const n = int(state.range(0));
    QuadPatch& patch = BenchQuadPatch(n);
    for (auto _ : state) {
        Container2D<QuadPolygon<double>> grid;
        if (!patch.StartGrid(grid, patch.Pol(0, 0))) state.SkipWithError("no first cell");
        int rows = QuadGridExpand(grid, patch.s, 1, 1, true, 0);
        rows += QuadGridExpand(grid, patch.s, 2, 1, true, 0);
        rows += QuadGridExpand(grid, patch.s, 0, 1, true, 0);
        rows += QuadGridExpand(grid, patch.s, 3, 1, true, 0);
        if (grid.m_count_u * grid.m_count_v != n * n) state.SkipWithError("patch not covered");
        benchmark::DoNotOptimize(rows);
        state.PauseTiming();
        FreeContainer2D(grid.m_items, grid.m_count_u, grid.m_count_v);
        state.ResumeTiming();
    }
    state.counters["cells"] = double(n) * n;
}
BENCHMARK(BM_QuadGridGrowth)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
