// One Build of the line and of the box tool server over a primary layer of 1 000 000 points,
// through the stand-in host: the build of an edit in which nothing changed (the snap model's
// change check over every point and polygon read, then the curve or box written) and the build
// after a change (the layers read again into both models, the working object's curves and
// volumes, then the curve or box written).

#include "host/module/ServerTable.h"
#include "servers/draw/BoxServer.h"
#include "servers/draw/LineServer.h"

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
#include <string>

namespace {

constexpr int c_bench_side = 1000; // points per row; the layer holds side * side points

struct BenchServerHost {
    std::filesystem::path home;
    SimMesh mesh;
    SimGlobals globals{mesh};
    SimModule module;
    SimHistory history{mesh};
    SimViews views;
    std::unique_ptr<SimTool> tool;
    HostPointId moved = nullptr;

    BenchServerHost(HostActivateFunc* activate, bool drag) {
        // The options files go to a folder of the benchmark's own.
        home = std::filesystem::temp_directory_path() / "bench_server_home";
        std::filesystem::create_directories(home);
        setenv("HOME", home.c_str(), 1);
        globals.Install();
        module.Attach(&_mod_descrip);
        int const obj = mesh.CurrentObject();
        for (int i = 0; i < c_bench_side; ++i)
            for (int j = 0; j < c_bench_side; ++j) {
                double const p[3] = {0.01 * i - 5.0, -1.0, 0.01 * j - 5.0};
                HostPointId const id = mesh.NewPoint(obj, 0, p);
                if (moved == nullptr) moved = id;
            }
        tool = std::make_unique<SimTool>(history, views);
        tool->Activate(activate, &SimGlobals::Access);
        SimView& top = views.Get(SimViewKind::Top);
        tool->Down(top, 300, 300);
        if (drag) {
            // A rectangle dragged corner to corner.
            tool->Drag(400, 350);
            tool->Up(500, 400);
            return;
        }
        // A chain of two clicked points.
        tool->Up(300, 300);
        tool->Down(top, 500, 320);
        tool->Up(500, 320);
    }
    ~BenchServerHost() {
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
};

// One host at a time (the host globals are process-wide): the line tool's, then the box tool's.
BenchServerHost& BenchHost(bool box) {
    static std::unique_ptr<BenchServerHost> h;
    static bool isBox = false;
    if (!h || isBox != box) {
        h.reset();
        h = std::make_unique<BenchServerHost>(box ? &Activate_w_BoxTool : &Activate_w_Line, box);
        isBox = box;
    }
    return *h;
}

// range(0): 0 the line tool, 1 the box tool.
void BM_ServerBuildUnchanged(benchmark::State& state) {
    BenchServerHost& h = BenchHost(state.range(0) != 0);
    h.Build();
    for (auto _ : state) h.Build();
    state.SetItemsProcessed(state.iterations() * c_bench_side * c_bench_side);
}
BENCHMARK(BM_ServerBuildUnchanged)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ServerBuildReread(benchmark::State& state) {
    BenchServerHost& h = BenchHost(state.range(0) != 0);
    SimPoint* p = h.mesh.LivePoint(h.moved);
    double step = 1e-6;
    for (auto _ : state) {
        // A point of the layer moved: the change check fires and both models are read again.
        p->info.position[0] += step;
        step = -step;
        h.Build();
    }
    state.SetItemsProcessed(state.iterations() * c_bench_side * c_bench_side);
}
BENCHMARK(BM_ServerBuildReread)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
