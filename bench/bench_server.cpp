// One Build of the line and of the box tool server over a primary layer of 1 000 000 points,
// through the stand-in host: the build of an edit in which nothing changed (the snap model's
// change check over every point and polygon read, then the curve or box written) and the build
// after a change (the layers read again into both models, the working object's curves and
// volumes, then the curve or box written).

#include "BenchServerHost.h"

#include "servers/draw/BoxServer.h"
#include "servers/draw/LineServer.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A host with the line tool's chain of two clicked points, or the box tool's dragged rectangle,
// over the large grid.
struct BenchServerDrawHost : BenchServerHost {
    BenchServerDrawHost(HostActivateFunc* activate, bool drag)
        : BenchServerHost("bench_server_home") {
        AddPointGrid(c_bench_server_side);
        Activate(activate);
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
};

// One host at a time (the host globals are process-wide): the line tool's, then the box tool's.
BenchServerHost& BenchHost(bool box) {
    static std::unique_ptr<BenchServerDrawHost> h;
    static bool isBox = false;
    if (!h || isBox != box) {
        h.reset();
        h = std::make_unique<BenchServerDrawHost>(box ? &Activate_w_BoxTool : &Activate_w_Line,
                                                  box);
        isBox = box;
    }
    return *h;
}

// range(0): 0 the line tool, 1 the box tool.
void BM_ServerBuildUnchanged(benchmark::State& state) {
    BenchServerBuildUnchanged(state, BenchHost(state.range(0) != 0));
}
BENCHMARK(BM_ServerBuildUnchanged)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ServerBuildReread(benchmark::State& state) {
    BenchServerBuildReread(state, BenchHost(state.range(0) != 0));
}
BENCHMARK(BM_ServerBuildReread)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
