// The transform and clone servers over a selection of 10 000 quads, through the stand-in host:
// one build of the move and of the rotate tool as the host makes it while the user drags (what
// the last build wrote undone first, the selection moved or turned in place; goal: one frame of
// 16 ms), the same builds over a selection of 1 000 000 points (goal: the rotate within 1.2
// times the move), and one build of the array clone writing 99 copies of the 10 000 quads,
// 1 000 000 quads in the layer with the source, beside the host's own time to add a grid of
// 1 000 000 quads in the same run (goal: within 1.2 times that).

#include "BenchRatio.h"
#include "BenchServerHost.h"
#include "BenchSimGrid.h"

#include "options/Opt.h"
#include "servers/edit/ArrayCloneServer.h"
#include "servers/edit/MoveServer.h"
#include "servers/edit/RotateServer.h"
#include "servers/frame/ToolServer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int c_xform_quads_side = 100; // 100 x 100 quads, 101 x 101 points
constexpr int c_xform_large_side = 999; // 999 x 999 quads, 1000 x 1000 points

// A host whose primary layer holds the selected grid of side x side quads, 0.1 apart in the
// ground plane.
struct BenchXformHost : BenchServerHost {
    explicit BenchXformHost(int side) : BenchServerHost("bench_server_xform_home") {
        int const obj = mesh.CurrentObject();
        int const n = side + 1;
        std::vector<HostPointId> pts;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                double const p[3] = {0.1 * i, 0.0, 0.1 * j};
                pts.push_back(mesh.NewPoint(obj, 0, p));
            }
        moved = pts[0];
        for (int i = 0; i + 1 < n; ++i)
            for (int j = 0; j + 1 < n; ++j) {
                std::size_t const a = std::size_t(i * n + j);
                mesh.NewPolygon(obj, 0, VH_TYPE_FACE,
                                {pts[a], pts[a + 1], pts[a + n + 1], pts[a + n]}, "Default");
            }
        mesh.ForEachPolygon([&](SimPolygon& p) { mesh.Select(p, true); });
    }
};

// The tools at work over a grid of side x side quads, one host at a time: 0 the move (a vector
// clicked), 1 the rotate (a quarter turn clicked about a centre beside the grid), 2 the array
// clone (its frame clicked with counts of 9 along X and Y).
BenchXformHost& XformHost(int kind, int side = c_xform_quads_side) {
    static std::unique_ptr<BenchXformHost> h;
    static int current = -1;
    static int currentSide = 0;
    if (h && current == kind && currentSide == side) return *h;
    h.reset();
    h = std::make_unique<BenchXformHost>(side);
    current = kind;
    currentSide = side;
    if (kind == 0) {
        h->Activate(&Activate_w_MoveTool);
        h->Click(SimViewKind::Top, {0, 0, 0});
        h->Click(SimViewKind::Top, {1, 0, 0.5});
    } else if (kind == 1) {
        h->Activate(&Activate_w_RotTool);
        h->Click(SimViewKind::Top, {-1, 0, -1});
        h->Click(SimViewKind::Top, {0, 0, -1});
        h->Click(SimViewKind::Top, {-1, 0, 0});
    } else {
        for (int tag : {Opt::e_ArrayCloneCountX, Opt::e_ArrayCloneCountY})
            if (int* v = ServerTagInt(ServerOptTag(tag))) *v = 9;
        if (int* v = ServerTagInt(ServerOptTag(Opt::e_ArrayCloneCountZ))) *v = 0;
        h->Activate(&Activate_ArrayClone);
        h->Build(); // the selection read
        h->Click(SimViewKind::Top, {0, 0, 0});
    }
    return *h;
}

// range(0): 0 the move, 1 the rotate.
void BenchXformBuild(benchmark::State& state, int side) {
    BenchXformHost& h = XformHost(int(state.range(0)), side);
    h.Build();
    for (auto _ : state) h.Build();
    state.counters["polygons"] = double(h.Polygons());
    // The grid's first point, at the origin, must have been moved or turned away from it.
    SimPoint const* p = h.mesh.LivePoint(h.moved);
    if (p == nullptr || (p->info.position[0] == 0.0 && p->info.position[2] == 0.0))
        state.SkipWithError("the build left the selection where it was");
}

void BM_XformBuild10kQuads(benchmark::State& state) {
    BenchXformBuild(state, c_xform_quads_side);
}
BENCHMARK(BM_XformBuild10kQuads)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_XformBuild1e6Points(benchmark::State& state) {
    BenchXformBuild(state, c_xform_large_side);
}
BENCHMARK(BM_XformBuild1e6Points)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One build writing the 99 copies into an edit that holds nothing yet (what the last build
// wrote is undone outside the timing, as the host's own add below starts from an empty edit).
void BM_ArrayClone1e6Quads(benchmark::State& state) {
    BenchXformHost& h = XformHost(2);
    for (auto _ : state) {
        state.PauseTiming();
        SimEdit* e = h.tool->CurrentEdit();
        if (e == nullptr) {
            state.SkipWithError("no edit");
            return;
        }
        e->BeginBuild();
        state.ResumeTiming();
        h.tool->Record().build(h.tool->Record().instance, e->Op());
    }
    state.counters["polygons"] = double(h.Polygons());
}
BENCHMARK(BM_ArrayClone1e6Quads)->Unit(benchmark::kMillisecond)->Iterations(3);

// The host's own add of 1001 x 1001 points and 1000 x 1000 quads in one edit.
void BM_HostAdd1e6Quads(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto m = std::make_unique<SimMesh>();
        auto edit = std::make_unique<SimEdit>(*m);
        state.ResumeTiming();
        benchmark::DoNotOptimize(BenchAddQuadGrid(edit->Op(), 1001));
        state.PauseTiming();
        edit->Commit();
        edit.reset();
        m.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HostAdd1e6Quads)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same add with every quad made as a copy of one quad of the mesh, which lends its surface
// and its tags: the host's call by which the clone writes its copies, without the clone.
void BM_HostAddFromTemplate1e6Quads(benchmark::State& state) {
    int const side = 1001;
    for (auto _ : state) {
        state.PauseTiming();
        auto m = std::make_unique<SimMesh>();
        int const obj = m->CurrentObject();
        double const a[3] = {0, 0, -1}, b[3] = {1, 0, -1}, c[3] = {1, 1, -1};
        HostPolygonId const from = m->NewPolygon(
            obj, 0, VH_TYPE_FACE,
            {m->NewPoint(obj, 0, a), m->NewPoint(obj, 0, b), m->NewPoint(obj, 0, c)}, "Default");
        auto edit = std::make_unique<SimEdit>(*m);
        st_MeshEditOp* op = edit->Op();
        state.ResumeTiming();
        benchmark::DoNotOptimize(BenchAddQuadGrid(op, side, from));
        state.PauseTiming();
        edit->Commit();
        edit.reset();
        m.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HostAddFromTemplate1e6Quads)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return RunWithRatios(argc, argv, [](RatioReporter const& times) {
        double const r = times.RealRatio("BM_ArrayClone1e6Quads/iterations:3",
                                         "BM_HostAdd1e6Quads/iterations:3");
        if (r > 0.0)
            std::printf("array clone of 1e6 quads / host add of 1e6 quads: %.2f (goal <= 1.2)\n",
                        r);
        double const c =
            times.CpuRatio("BM_ArrayClone1e6Quads/iterations:3", "BM_HostAdd1e6Quads/iterations:3");
        if (c > 0.0) std::printf("the same by CPU time: %.2f (goal <= 1.2)\n", c);
        double const f = times.RealRatio("BM_ArrayClone1e6Quads/iterations:3",
                                         "BM_HostAddFromTemplate1e6Quads/iterations:3");
        if (f > 0.0)
            std::printf("array clone / host add copying one quad's surface and tags: %.2f\n", f);
        double const t = times.RealRatio("BM_XformBuild10kQuads/1", "BM_XformBuild10kQuads/0");
        if (t > 0.0) std::printf("rotate / move of 10 000 quads: %.2f (goal <= 1.2)\n", t);
        double const m = times.RealRatio("BM_XformBuild1e6Points/1", "BM_XformBuild1e6Points/0");
        if (m > 0.0) std::printf("rotate / move of 1e6 points: %.2f (goal <= 1.2)\n", m);
        double const mc = times.CpuRatio("BM_XformBuild1e6Points/1", "BM_XformBuild1e6Points/0");
        if (mc > 0.0) std::printf("the same by CPU time: %.2f (goal <= 1.2)\n", mc);
    });
}
