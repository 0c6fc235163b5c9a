// The stair tool servers' builds through the stand-in host. A build of the line stair on a
// primary layer of 1 000 000 points: the build of an edit in which nothing changed (the model's
// change check over every point read, then the stair built and written) and the build after a
// change (the layer read again into the one model and the engine's topology, then the stair).
// And the interactive rebuild of a 200-step stair (the rebuild a drag or a panel change asks
// for, on a small layer): laid, built, frozen and written into the host, which should fit in a
// 16 ms frame. Counters: the stair's faces in the host.

#include "host/module/ServerTable.h"
#include "objects/stair/StepsOpt.h"
#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "servers/arch/LineStairServer.h"
#include "servers/arch/StairServerKit.h"

#include "SimEdit.h"
#include "SimGlobals.h"
#include "SimHistory.h"
#include "SimMesh.h"
#include "SimModule.h"
#include "SimTool.h"
#include "SimView.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

constexpr int c_stair_bench_side = 1000; // points per row; the big layer holds side * side

struct StairBenchHost {
    std::filesystem::path home;
    SimMesh mesh;
    SimGlobals globals{mesh};
    SimModule module;
    SimHistory history{mesh};
    SimViews views;
    std::unique_ptr<SimTool> tool;
    HostPointId moved = nullptr;

    // side: points per row of the layer; from and to: the walking line's ends on the ground.
    StairBenchHost(int side, double from, double to) {
        home = std::filesystem::temp_directory_path() / "bench_server_stair_home";
        std::filesystem::create_directories(home);
        setenv("HOME", home.c_str(), 1);
        globals.Install();
        module.Attach(&_mod_descrip);
        int const obj = mesh.CurrentObject();
        for (int i = 0; i < side; ++i)
            for (int j = 0; j < side; ++j) {
                double const p[3] = {0.01 * i - 5.0, -1.0, 0.01 * j - 5.0};
                HostPointId const id = mesh.NewPoint(obj, 0, p);
                if (moved == nullptr) moved = id;
            }
        // Steps of 0.3 without step snapping, the height following the steps.
        if (double* v = ServerTagDouble(StairStepsTag(StepsOpt::e_StepDepth))) *v = 0.3;
        if (int* v = ServerTagInt(StairStairsTag(StairsOpt::e_Snap))) *v = 0;
        if (int* v = ServerTagInt(StairStairsTag(StairsOpt::e_HeightType))) *v = 1;
        SaveOptions(options, g_opt);
        SimView& top = views.Get(SimViewKind::Top);
        top.SetCenter({0, 0, 0});
        top.SetPixelSize(0.1);
        tool = std::make_unique<SimTool>(history, views);
        tool->Activate(&Activate_w_LineStairTool, &SimGlobals::Access);
        for (double x : {from, to}) {
            double px = 0, py = 0;
            top.WorldToPixel({x, 0, 0}, px, py);
            tool->Down(top, px, py);
            tool->Up(px, py);
        }
    }
    ~StairBenchHost() {
        tool.reset();
        module.Unload();
        std::filesystem::remove_all(home);
    }
    // One build as the host makes it: what the last build wrote is undone first.
    void Build() {
        SimEdit* e = tool->CurrentEdit();
        e->BeginBuild();
        tool->Record().build(tool->Record().instance, e->Op());
    }
    long long Faces() {
        long long n = 0;
        mesh.ForEachPolygon([&](SimPolygon const&) { ++n; });
        return n;
    }
};

// One host at a time (the host globals are process-wide).
StairBenchHost& StairBench(int kind) {
    static std::unique_ptr<StairBenchHost> h;
    static int current = -1;
    if (!h || current != kind) {
        h.reset();
        // 0: the big layer and a 3 m stair of 10 steps; 1: a small layer and 60 m, 200 steps.
        h = kind == 0 ? std::make_unique<StairBenchHost>(c_stair_bench_side, 0.0, 3.0)
                      : std::make_unique<StairBenchHost>(10, -30.0, 30.0);
        current = kind;
    }
    return *h;
}

void BM_StairServerBuildUnchanged(benchmark::State& state) {
    StairBenchHost& h = StairBench(0);
    h.Build();
    for (auto _ : state) h.Build();
    state.SetItemsProcessed(state.iterations() * c_stair_bench_side * c_stair_bench_side);
    state.counters["faces"] = double(h.Faces());
}
BENCHMARK(BM_StairServerBuildUnchanged)->Unit(benchmark::kMillisecond);

void BM_StairServerBuildReread(benchmark::State& state) {
    StairBenchHost& h = StairBench(0);
    SimPoint* p = h.mesh.LivePoint(h.moved);
    double step = 1e-6;
    for (auto _ : state) {
        // A point of the layer moved: the change check fires and the model is read again.
        p->info.position[0] += step;
        step = -step;
        h.Build();
    }
    state.SetItemsProcessed(state.iterations() * c_stair_bench_side * c_stair_bench_side);
    state.counters["faces"] = double(h.Faces());
}
BENCHMARK(BM_StairServerBuildReread)->Unit(benchmark::kMillisecond);

// Arguments: the step kind (0 box, 2 separate treads).
void BM_StairServerRebuild200Steps(benchmark::State& state) {
    StairBenchHost& h = StairBench(1);
    if (int* v = ServerTagInt(StairStepsTag(StepsOpt::e_Type))) *v = int(state.range(0));
    h.Build();
    for (auto _ : state) h.Build();
    state.counters["faces"] = double(h.Faces());
}
BENCHMARK(BM_StairServerRebuild200Steps)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
