// The stand-in host's edit operation at mesh sizes the module meets: one edit that adds a
// million points and a million quads, scans of the result, and undoing the edit; and one edit
// that adds six million points and one polygon over all of them, as a tool that writes a
// point cloud as one polygon does.

#include "BenchSimGrid.h"
#include "SimEdit.h"
#include "SimMesh.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int c_side = 1001; // 1001 × 1001 points, 1000 × 1000 quads

// Adds the grid through the edit operation; answers the number of quads.
int AddGrid(st_MeshEditOp* op) {
    return BenchAddQuadGrid(op, c_side);
}

void BM_AddMillionPointsAndQuads(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto mesh = std::make_unique<SimMesh>();
        auto edit = std::make_unique<SimEdit>(*mesh);
        state.ResumeTiming();
        benchmark::DoNotOptimize(AddGrid(edit->Op()));
        state.PauseTiming();
        edit->Commit();
        edit.reset();
        mesh.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddMillionPointsAndQuads)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ScanMillionPointsAndQuads(benchmark::State& state) {
    SimMesh mesh;
    SimEdit edit(mesh);
    st_MeshEditOp* op = edit.Op();
    AddGrid(op);
    for (auto _ : state) {
        double sum = 0;
        op->pointScan(
            op->editState,
            [](void* d, st_EDPointInfo const* p) -> HostResult {
                *static_cast<double*>(d) += p->position[0];
                return VH_OK;
            },
            &sum, VH_LAYERS_PRIMARY);
        long n = 0;
        op->polygonScan(
            op->editState,
            [](void* d, st_EDPolygonInfo const* p) -> HostResult {
                *static_cast<long*>(d) += p->pointCount;
                return VH_OK;
            },
            &n, VH_LAYERS_PRIMARY);
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_ScanMillionPointsAndQuads)->Unit(benchmark::kMillisecond);

void BM_UndoMillionPointsAndQuads(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto mesh = std::make_unique<SimMesh>();
        auto edit = std::make_unique<SimEdit>(*mesh);
        AddGrid(edit->Op());
        state.ResumeTiming();
        edit->BeginBuild(); // takes the whole edit back
        state.PauseTiming();
        edit.reset();
        mesh.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UndoMillionPointsAndQuads)->Unit(benchmark::kMillisecond)->Iterations(3);

// Six million points, then one polygon naming them all in order.
void BM_AddOnePolygonOfSixMillionPoints(benchmark::State& state) {
    constexpr int c_points = 6'000'000;
    std::vector<HostPointId> ids(c_points);
    for (auto _ : state) {
        state.PauseTiming();
        auto mesh = std::make_unique<SimMesh>();
        auto edit = std::make_unique<SimEdit>(*mesh);
        st_MeshEditOp* op = edit->Op();
        state.ResumeTiming();
        for (int i = 0; i < c_points; ++i) {
            double const p[3] = {0.001 * (i % 1000), 0.001 * (i / 1000), 0.0};
            ids[std::size_t(i)] = op->newPoint(op->editState, p);
        }
        benchmark::DoNotOptimize(op->newFace(op->editState, nullptr, c_points, ids.data()));
        state.PauseTiming();
        edit->Commit();
        edit.reset();
        mesh.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * c_points);
}
BENCHMARK(BM_AddOnePolygonOfSixMillionPoints)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
