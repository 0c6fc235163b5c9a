// The stand-in host's edit operation at mesh sizes the module meets: one edit that adds a
// million points and a million quads, scans of the result, the questions by handle that tell a
// module whether the mesh changed, and undoing the edit; a polygon of six million corners over
// the million points, as a measuring tool's mark over a whole mesh, written and undone; and one
// edit that adds six million points and one polygon over all of them, as a tool that writes a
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

// The handles of the grid's points and quads, in creation order.
struct GridIds {
    std::vector<HostPointId> points;
    std::vector<HostPolygonId> quads;
    explicit GridIds(st_MeshEditOp* op) {
        op->pointIdScan(
            op->editState,
            [](void* d, HostPointId p) -> HostResult {
                static_cast<GridIds*>(d)->points.push_back(p);
                return VH_OK;
            },
            this, VH_LAYERS_PRIMARY, 0);
        op->polygonIdScan(
            op->editState,
            [](void* d, HostPolygonId p) -> HostResult {
                static_cast<GridIds*>(d)->quads.push_back(p);
                return VH_OK;
            },
            this, VH_LAYERS_PRIMARY, 0);
    }
};

// What a module asks to tell whether the mesh it read changed: each point's record by handle
// (its position read) and each quad's existence and selection by handle.
void BM_DescribeMillionPointsAndQuads(benchmark::State& state) {
    SimMesh mesh;
    SimEdit edit(mesh);
    st_MeshEditOp* op = edit.Op();
    AddGrid(op);
    GridIds const ids(op);
    for (auto _ : state) {
        double sum = 0;
        for (HostPointId p : ids.points)
            if (st_EDPointInfo const* info = op->describePoint(op->editState, p))
                sum += info->position[0];
        int n = 0;
        for (HostPolygonId q : ids.quads)
            n += op->describePolygon(op->editState, q) != nullptr &&
                 op->isPolygonSelected(op->editState, q) == 0;
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations() *
                            std::int64_t(ids.points.size() + ids.quads.size()));
}
BENCHMARK(BM_DescribeMillionPointsAndQuads)->Unit(benchmark::kMillisecond);

// The grid's quads in the order of a walk that spreads from the middle quad to its neighbours
// (breadth first), as a measuring tool walks a mesh from the clicked face: quads next in the walk
// lie along its front, rows apart in the mesh.
std::vector<std::size_t> WalkFromTheMiddle() {
    std::size_t const n = c_side - 1;
    std::vector<std::size_t> order;
    order.reserve(n * n);
    std::vector<char> seen(n * n, 0);
    std::size_t const start = n / 2 * n + n / 2;
    order.push_back(start);
    seen[start] = 1;
    for (std::size_t k = 0; k < order.size(); ++k) {
        std::size_t const i = order[k] / n, j = order[k] % n;
        std::size_t const next[4] = {i > 0 ? order[k] - n : start, i + 1 < n ? order[k] + n : start,
                                     j > 0 ? order[k] - 1 : start,
                                     j + 1 < n ? order[k] + 1 : start};
        for (std::size_t q : next)
            if (!seen[q]) {
                seen[q] = 1;
                order.push_back(q);
            }
    }
    return order;
}

// A mark over the grid as a measuring tool writes one: one polygon of two triangles per quad in
// the order of the walk, three corners each (six million corners, each point named some six
// times), with a tag, written into a fresh edit of the committed grid. range(0): 0 times the
// writing (the edit is reverted outside the timing), 1 times the next build's undoing of it.
void BM_MarkOverMillionQuads(benchmark::State& state) {
    bool const undo = state.range(0) != 0;
    SimMesh mesh;
    {
        SimEdit grid(mesh);
        AddGrid(grid.Op());
        grid.Commit();
    }
    std::vector<HostPointId> corners;
    {
        SimEdit read(mesh);
        GridIds const ids(read.Op());
        corners.reserve(6 * ids.quads.size());
        for (std::size_t q : WalkFromTheMiddle()) {
            st_EDPolygonInfo const* p =
                read.Op()->describePolygon(read.Op()->editState, ids.quads[q]);
            HostPointId const* c = p->pointIds;
            corners.insert(corners.end(), {c[0], c[1], c[2], c[0], c[2], c[3]});
        }
    }
    bool written = true;
    for (auto _ : state) {
        state.PauseTiming();
        auto edit = std::make_unique<SimEdit>(mesh);
        st_MeshEditOp* op = edit->Op();
        if (!undo) state.ResumeTiming();
        HostPolygonId const mark = op->newPolygon(op->editState, VH_TYPE_WDIM, nullptr, "Dimension",
                                                  int(corners.size()), corners.data());
        op->writeTag(op->editState, mark, VH_TAG_COLR, "Red");
        if (undo)
            state.ResumeTiming();
        else
            state.PauseTiming();
        edit->BeginBuild();
        if (undo) state.PauseTiming();
        written = written && mark != nullptr;
        edit.reset();
        state.ResumeTiming();
    }
    if (!written) state.SkipWithError("the mark was refused");
    state.counters["corners"] = double(corners.size());
}
BENCHMARK(BM_MarkOverMillionQuads)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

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
