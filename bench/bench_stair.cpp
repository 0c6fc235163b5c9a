// A 200-step stair rebuilt from its layout: steps cut from the flights, the closed step solids
// and (for the chain) the corner landings. The stair objects rebuild this way on every change,
// so one rebuild should fit in one 16 ms frame. Counters: steps and polygons built.

#include "cell/Cell.h"
#include "cell/ParamCells.h"
#include "cell/RegisterAllCells.h"
#include "cell/Tag.h"
#include "mesh/polys/SinkElements.h"
#include "objects/railing/RailingOpt.h"
#include "objects/stair/Stair.h"
#include "objects/stair/StepsOpt.h"
#include "scene/SceneCells.h"
#include "tool/construct/NetTool.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <numbers>

namespace {

struct StairBenchKit {
    HCell holder;
    Tag* steps;
    Tag* height;
    SinkElements sink;
    PopupRailingObjOpt rail;
    std::unique_ptr<NetTool> chain;

    explicit StairBenchKit(int type) {
        static bool const registered = [] {
            Cell::AllocCellTable();
            RegisterAllCells();
            RegisterSceneCells();
            RegisterRailingOptCells();
            RegisterNetToolCells();
            RegisterStairCells();
            return true;
        }();
        (void)registered;
        steps = &holder.AddTag("Steps", new StepsOpt());
        height = &holder.AddTag("Height", new DistCell(0.0));
        auto& opts = *static_cast<StepsOpt*>(steps->GetM());
        OptSetSetInt(opts, StepsOpt::e_Type, type);
        OptSetSetDbl(opts, StepsOpt::e_StepDepth, 0.25);
    }
};

enum class BenchLayout { Straight, Chain, Spiral };

void RunStair(benchmark::State& state, BenchLayout layout) {
    int const type = static_cast<int>(state.range(0));
    StairBenchKit kit(type);
    if (layout == BenchLayout::Chain) {
        kit.chain.reset(NetTool::Create());
        auto& opts = *static_cast<StepsOpt*>(kit.steps->GetM());
        opts.m_tool = *kit.chain;
        OptSetSetInt(opts, StepsOpt::e_Platf, e_PlatfCorner);
    }
    // 50 m of walking line at 0.25 m per step: 200 steps.
    VectorArray<Vec3<double>, double> pts;
    for (int k = 0; k <= 5; ++k) pts.Add(Vec3<double>(k % 2 == 0 ? 0.0 : 10.0, 3.0 * k, 0.0), 8);
    int steps = 0, pols = 0;
    for (auto _ : state) {
        Stair s(kit.sink, *kit.steps);
        switch (layout) {
        case BenchLayout::Straight:
            s.AllocRectangle(1, 0, 50.0, 1.2, 30.0, nullptr);
            break;
        case BenchLayout::Chain:
            s.AllocChain(pts, 2, 1.2, 30.0, nullptr, 1e-6);
            break;
        case BenchLayout::Spiral:
            // Mean side length (2 pi (0.5 + 15.4) / 2) about 50 m.
            s.AllocSpiral(15.4, 0.5, 2.0 * std::numbers::pi, 30.0, nullptr, 1e-6);
            break;
        }
        s.BuildStair(false, *kit.height, e_CwAcw(1), kit.rail, 1e-6);
        steps = s.StepList.Length();
        pols = s.m_polys.m_pols.Length();
        benchmark::DoNotOptimize(pols);
    }
    state.counters["steps"] = steps;
    state.counters["polygons"] = pols;
}

void BM_StairStraight(benchmark::State& state) {
    RunStair(state, BenchLayout::Straight);
}
void BM_StairChainLandings(benchmark::State& state) {
    RunStair(state, BenchLayout::Chain);
}
void BM_StairSpiral(benchmark::State& state) {
    RunStair(state, BenchLayout::Spiral);
}
// Arguments: the step kind (0 box, 1 slab, 2 separate treads).
BENCHMARK(BM_StairStraight)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StairChainLandings)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StairSpiral)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
