// The transform and clone servers over a selection of 10 000 quads, through the stand-in host:
// one build of the move and of the rotate tool as the host makes it while the user drags (what
// the last build wrote undone first, the selection moved or turned in place; goal: one frame of
// 16 ms), and one build of the array clone writing 99 copies of it, 1 000 000 quads in the
// layer with the source, beside the host's own time to add a grid of 1 000 000 quads in the
// same run (goal: at most twice that).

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

// A host whose primary layer holds the selected grid of quads, 0.1 apart in the ground plane.
struct BenchXformHost : BenchServerHost {
    BenchXformHost() : BenchServerHost("bench_server_xform_home") {
        int const obj = mesh.CurrentObject();
        int const n = c_xform_quads_side + 1;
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

// The tools at work, one host at a time: 0 the move (a vector clicked), 1 the rotate (a
// quarter turn clicked about a centre beside the grid), 2 the array clone (its frame clicked
// with counts of 9 along X and Y).
BenchXformHost& XformHost(int kind) {
    static std::unique_ptr<BenchXformHost> h;
    static int current = -1;
    if (h && current == kind) return *h;
    h.reset();
    h = std::make_unique<BenchXformHost>();
    current = kind;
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
void BM_XformBuild10kQuads(benchmark::State& state) {
    BenchXformHost& h = XformHost(int(state.range(0)));
    h.Build();
    for (auto _ : state) h.Build();
    state.counters["polygons"] = double(h.Polygons());
    // The grid's first point, at the origin, must have been moved or turned away from it.
    SimPoint const* p = h.mesh.LivePoint(h.moved);
    if (p == nullptr || (p->info.position[0] == 0.0 && p->info.position[2] == 0.0))
        state.SkipWithError("the build left the selection where it was");
}
BENCHMARK(BM_XformBuild10kQuads)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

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

} // namespace

int main(int argc, char** argv) {
    return RunWithRatios(argc, argv, [](RatioReporter const& times) {
        double const r = times.RealRatio("BM_ArrayClone1e6Quads/iterations:3",
                                         "BM_HostAdd1e6Quads/iterations:3");
        if (r > 0.0) std::printf("array clone of 1e6 quads / host add of 1e6 quads: %.2f\n", r);
        double const t = times.RealRatio("BM_XformBuild10kQuads/1", "BM_XformBuild10kQuads/0");
        if (t > 0.0) std::printf("rotate / move of 10 000 quads: %.2f (goal <= 1.2)\n", t);
    });
}
