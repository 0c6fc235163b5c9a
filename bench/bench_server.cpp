// One Build of the line tool server over a primary layer of 1 000 000 points, through the
// stand-in host: the build of an edit in which nothing changed (the snap model's change check
// over every point and polygon read, then the curve written) and the build after a change (the
// layers read again into both models, the working object's curves and volumes, the curve
// groups, then the curve written).

#include "host/module/ServerTable.h"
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

    BenchServerHost() {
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
        tool->Activate(&Activate_w_Line, &SimGlobals::Access);
        SimView& top = views.Get(SimViewKind::Top);
        tool->Down(top, 300, 300);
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

BenchServerHost& BenchHost() {
    static BenchServerHost h;
    return h;
}

void BM_ServerLineBuildUnchanged(benchmark::State& state) {
    BenchServerHost& h = BenchHost();
    h.Build();
    for (auto _ : state) h.Build();
    state.SetItemsProcessed(state.iterations() * c_bench_side * c_bench_side);
}
BENCHMARK(BM_ServerLineBuildUnchanged)->Unit(benchmark::kMillisecond);

void BM_ServerLineBuildReread(benchmark::State& state) {
    BenchServerHost& h = BenchHost();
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
BENCHMARK(BM_ServerLineBuildReread)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
