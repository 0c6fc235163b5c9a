// The host mesh view reading a layer of a million points and a million quads from the stand-in
// host: the whole layer, and a selection of every polygon whose points are not selected, so
// that every point is fetched alone.

#include "host/LwElements.h"

#include "SimEdit.h"
#include "SimMesh.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int c_side = 1001; // 1001 × 1001 points, 1000 × 1000 quads

// The grid, made directly in the mesh; with selected set, every quad is selected.
void MakeGrid(SimMesh& mesh, bool selected) {
    std::vector<HostPointId> pts(std::size_t(c_side) * c_side);
    for (int i = 0; i < c_side; ++i)
        for (int j = 0; j < c_side; ++j) {
            double const p[3] = {double(i), double(j), 0};
            pts[std::size_t(i) * c_side + std::size_t(j)] = mesh.NewPoint(0, 0, p);
        }
    for (int i = 0; i + 1 < c_side; ++i)
        for (int j = 0; j + 1 < c_side; ++j) {
            std::size_t const a = std::size_t(i) * c_side + std::size_t(j);
            HostPolygonId q = mesh.NewPolygon(
                0, 0, VH_TYPE_FACE, {pts[a], pts[a + c_side], pts[a + c_side + 1], pts[a + 1]},
                nullptr);
            if (selected) mesh.FindPolygon(q)->info.flags = VH_FLAG_SELECTED;
        }
}

void ReadGrid(benchmark::State& state, int selMode) {
    SimMesh mesh;
    MakeGrid(mesh, selMode == LwElements::c_selSelected);
    SimEdit edit(mesh);
    for (auto _ : state) {
        LwElements view;
        view.AddLwMesh(selMode, 0, VH_LAYERS_PRIMARY, edit.Op());
        benchmark::DoNotOptimize(view.InPntCount());
        if (view.InPntCount() != c_side * c_side) state.SkipWithError("points missing");
    }
    state.counters["points"] = double(c_side) * c_side;
}

void BM_AddLwMeshMillionPoints(benchmark::State& state) {
    ReadGrid(state, 0);
}
BENCHMARK(BM_AddLwMeshMillionPoints)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AddLwMeshMillionFetchedPoints(benchmark::State& state) {
    ReadGrid(state, LwElements::c_selSelected);
}
BENCHMARK(BM_AddLwMeshMillionFetchedPoints)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
