// One Build of the line and of the box tool server over a primary layer of 1 000 000 points,
// through the stand-in host: the build of an edit in which nothing changed (the snap model's
// change check over every point and polygon read, then the curve or box written) and the build
// after a change (the layers read again into both models, the working object's curves and
// volumes, then the curve or box written). Then the change check alone and the read alone of a
// view of that layer: the unchanged check's goal is 2 ms.

#include "BenchRatio.h"
#include "BenchServerHost.h"

#include "host/LwElements.h"
#include "servers/draw/BoxServer.h"
#include "servers/draw/LineServer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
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

// A view of the large layer read through the line tool's edit; range(0): 0 the change check of
// an unchanged layer, 1 the read.
void BM_LayerViewOf1e6Points(benchmark::State& state) {
    BenchServerHost& h = BenchHost(false);
    h.Build();
    SimEdit* e = h.tool->CurrentEdit();
    if (e == nullptr) {
        state.SkipWithError("no edit");
        return;
    }
    st_MeshEditOp* op = e->Op();
    LwElements view;
    view.AddLwMesh(0, 0, VH_LAYERS_PRIMARY, op);
    bool dirty = false;
    for (auto _ : state) {
        if (state.range(0) == 0) {
            dirty = view.CheckDirty(op);
            benchmark::DoNotOptimize(dirty);
        } else {
            view.AddLwMesh(0, 0, VH_LAYERS_PRIMARY, op);
        }
    }
    if (dirty) state.SkipWithError("an unchanged layer reported changed");
    state.counters["points"] = view.InPntCount();
}
BENCHMARK(BM_LayerViewOf1e6Points)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunWithRatios(argc, argv, [](RatioReporter const& times) {
        if (BenchTime const* t = times.Find("BM_LayerViewOf1e6Points/0"))
            std::printf("change check of an unchanged layer of 1e6 points: %.2f ms (goal 2 ms)\n",
                        t->real * 1e3);
        if (BenchTime const* t = times.Find("BM_LayerViewOf1e6Points/1"))
            std::printf("read of a layer of 1e6 points: %.1f ms\n", t->real * 1e3);
    });
}
