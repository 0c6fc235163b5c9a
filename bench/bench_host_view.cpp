// The host mesh view reading a layer of a million points and a million quads from the stand-in
// host: the whole layer, and a selection of every polygon whose points are not selected, so
// that every point is fetched alone; each by a new view (read and freed) and again by a view
// that has read the layer before, as a tool's view reads it once more after a change. Then the
// change check of such a view while nothing changed.

#include "host/LwElements.h"

#include "SimEdit.h"
#include "SimMesh.h"

#include <benchmark/benchmark.h>

#include <memory>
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
            if (selected) mesh.SetFlags(*mesh.FindPolygon(q), VH_FLAG_SELECTED);
        }
}

// again: the view is one that read the layer before (as a tool's view reads it once more after
// a change); else each iteration reads into a new view and frees it.
void ReadGrid(benchmark::State& state, int selMode, bool again) {
    SimMesh mesh;
    MakeGrid(mesh, selMode == LwElements::c_selSelected);
    SimEdit edit(mesh);
    LwElements kept;
    if (again) kept.AddLwMesh(selMode, 0, VH_LAYERS_PRIMARY, edit.Op());
    for (auto _ : state) {
        std::unique_ptr<LwElements> fresh = again ? nullptr : std::make_unique<LwElements>();
        LwElements& view = again ? kept : *fresh;
        view.AddLwMesh(selMode, 0, VH_LAYERS_PRIMARY, edit.Op());
        benchmark::DoNotOptimize(view.InPntCount());
        if (view.InPntCount() != c_side * c_side) state.SkipWithError("points missing");
    }
    state.counters["points"] = double(c_side) * c_side;
}

void BM_AddLwMeshMillionPoints(benchmark::State& state) {
    ReadGrid(state, 0, false);
}
BENCHMARK(BM_AddLwMeshMillionPoints)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AddLwMeshMillionFetchedPoints(benchmark::State& state) {
    ReadGrid(state, LwElements::c_selSelected, false);
}
BENCHMARK(BM_AddLwMeshMillionFetchedPoints)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AddLwMeshMillionPointsAgain(benchmark::State& state) {
    ReadGrid(state, 0, true);
}
BENCHMARK(BM_AddLwMeshMillionPointsAgain)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AddLwMeshMillionFetchedPointsAgain(benchmark::State& state) {
    ReadGrid(state, LwElements::c_selSelected, true);
}
BENCHMARK(BM_AddLwMeshMillionFetchedPointsAgain)->Unit(benchmark::kMillisecond)->Iterations(3);

// The change check of a view over the unchanged grid, points and quads (the goal at a million
// points is 2 ms); range(0) is the view's selection mode: 0 the whole layer, 1 the selection of
// every quad, whose points were fetched alone.
void BM_CheckDirtyMillionPointsAndQuads(benchmark::State& state) {
    int const selMode = int(state.range(0));
    SimMesh mesh;
    MakeGrid(mesh, selMode == LwElements::c_selSelected);
    SimEdit edit(mesh);
    LwElements view;
    view.AddLwMesh(selMode, 0, VH_LAYERS_PRIMARY, edit.Op());
    bool dirty = false;
    for (auto _ : state) {
        dirty = view.CheckDirty(edit.Op());
        benchmark::DoNotOptimize(dirty);
    }
    if (dirty) state.SkipWithError("an unchanged layer reported changed");
    state.counters["points"] = view.InPntCount();
    state.counters["polygons"] = view.ElemCount();
}
BENCHMARK(BM_CheckDirtyMillionPointsAndQuads)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
