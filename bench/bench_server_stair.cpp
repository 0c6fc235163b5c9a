// The stair tool servers' builds through the stand-in host. A build of the line stair on a
// primary layer of 1 000 000 points: the build of an edit in which nothing changed (the model's
// change check over every point read, then the stair built and written) and the build after a
// change (the layer read again into the one model and the engine's topology, then the stair).
// And the interactive rebuild of a 200-step stair (the rebuild a drag or a panel change asks
// for, on a small layer): laid, built, frozen and written into the host, which should fit in a
// 16 ms frame. Counters: the stair's faces in the host.

#include "BenchServerHost.h"

#include "objects/stair/StepsOpt.h"
#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "servers/arch/LineStairServer.h"
#include "servers/arch/StairServerKit.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A line stair tool with its walking line clicked from `from` to `to` along x on the ground, over
// a layer of side * side points.
struct StairBenchHost : BenchServerHost {
    StairBenchHost(int side, double from, double to) : BenchServerHost("bench_server_stair_home") {
        AddPointGrid(side);
        // Steps of 0.3 without step snapping, the height following the steps.
        if (double* v = ServerTagDouble(StairStepsTag(StepsOpt::e_StepDepth))) *v = 0.3;
        if (int* v = ServerTagInt(StairStairsTag(StairsOpt::e_Snap))) *v = 0;
        if (int* v = ServerTagInt(StairStairsTag(StairsOpt::e_HeightType))) *v = 1;
        SaveOptions(options, g_opt);
        SimView& top = views.Get(SimViewKind::Top);
        top.SetCenter({0, 0, 0});
        top.SetPixelSize(0.1);
        Activate(&Activate_w_LineStairTool);
        for (double x : {from, to}) Click(SimViewKind::Top, {x, 0, 0});
    }
};

// One host at a time (the host globals are process-wide).
StairBenchHost& StairBench(int kind) {
    static std::unique_ptr<StairBenchHost> h;
    static int current = -1;
    if (!h || current != kind) {
        h.reset();
        // 0: the big layer and a 3 m stair of 10 steps; 1: a small layer and 60 m, 200 steps.
        h = kind == 0 ? std::make_unique<StairBenchHost>(c_bench_server_side, 0.0, 3.0)
                      : std::make_unique<StairBenchHost>(10, -30.0, 30.0);
        current = kind;
    }
    return *h;
}

void BM_StairServerBuildUnchanged(benchmark::State& state) {
    StairBenchHost& h = StairBench(0);
    BenchServerBuildUnchanged(state, h);
    state.counters["faces"] = double(h.Polygons());
}
BENCHMARK(BM_StairServerBuildUnchanged)->Unit(benchmark::kMillisecond);

void BM_StairServerBuildReread(benchmark::State& state) {
    StairBenchHost& h = StairBench(0);
    BenchServerBuildReread(state, h);
    state.counters["faces"] = double(h.Polygons());
}
BENCHMARK(BM_StairServerBuildReread)->Unit(benchmark::kMillisecond);

// Arguments: the step kind (0 box, 2 separate treads).
void BM_StairServerRebuild200Steps(benchmark::State& state) {
    StairBenchHost& h = StairBench(1);
    if (int* v = ServerTagInt(StairStepsTag(StepsOpt::e_Type))) *v = int(state.range(0));
    h.Build();
    for (auto _ : state) h.Build();
    state.counters["faces"] = double(h.Polygons());
}
BENCHMARK(BM_StairServerRebuild200Steps)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
