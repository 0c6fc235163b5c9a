// The stand-in host's edit operation at mesh sizes the module meets: one edit that adds a
// million points and a million quads, scans of the result, and undoing the edit.

#include "SimEdit.h"
#include "SimMesh.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int c_side = 1001; // 1001 × 1001 points, 1000 × 1000 quads

// Adds the grid through the edit operation; answers the number of quads.
int AddGrid(st_MeshEditOp* op) {
    std::vector<HostPointId> pts(std::size_t(c_side) * c_side);
    for (int i = 0; i < c_side; ++i)
        for (int j = 0; j < c_side; ++j) {
            double const p[3] = {double(i), double(j), 0};
            pts[std::size_t(i) * c_side + std::size_t(j)] = op->newPoint(op->editState, p);
        }
    int quads = 0;
    for (int i = 0; i + 1 < c_side; ++i)
        for (int j = 0; j + 1 < c_side; ++j) {
            std::size_t const a = std::size_t(i) * c_side + std::size_t(j);
            HostPointId const q[4] = {pts[a], pts[a + c_side], pts[a + c_side + 1], pts[a + 1]};
            quads += op->newFace(op->editState, nullptr, 4, q) != nullptr;
        }
    return quads;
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

} // namespace

BENCHMARK_MAIN();
