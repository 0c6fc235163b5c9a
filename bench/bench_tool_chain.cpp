// The chain tool at 10, 1 000 and 10 000 points: one refresh after the last point moved (the
// points, the constraints of every point handle, the button states and the preview curve are
// rebuilt) and one hover over the middle of the chain (the handle search, then the pick on the
// preview curve that places the insertion marker). A chain refresh of a typical tool (about 20
// points) must fit well within one 16 ms frame.

#include "cell/RegisterAllCells.h"
#include "mesh/polys/BEvent.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/OptionSetCells.h"
#include "scene/SceneCells.h"
#include "scene/Ucs.h"
#include "scene/Viewport.h"
#include "sys/VirtualGate.h"
#include "tool/ConstrKinds.h"
#include "tool/PointTool.h"
#include "tool/construct/CsTool.h"
#include "tool/construct/NetTool.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A top view that draws nothing, 100 pixels to the unit.
class BenchChainViewport : public Viewport {
public:
    BenchChainViewport() {
        m_axis = static_cast<e_PAxis>(2);
        m_pixSize = 0.01;
        m_frame.AllocRCSysInLeft(2);
    }
    void DRAW_LINE(Vec3<double> const&, Vec3<double> const&, e_Col) override {}
    void DRAW_PNT(Vec3<double> const&, e_BrushSize, e_Col) override {}
    int NurbsDiv() const override { return 8; }
    int WghtDigits() const override { return 2; }
    int KnotDigits() const override { return 3; }
};

void BenchChainSetUp() {
    static bool done = false;
    if (done) return;
    done = true;
    Cell::AllocCellTable();
    RegisterAllCells();
    RegisterGateCells();
    RegisterOptionSetCells();
    RegisterSceneCells();
    RegisterConstrCells();
    RegisterToolCells();
    RegisterCsToolCells();
    RegisterNetToolCells();
    g_opt.m_obj = new Opt();
    options.m_obj = new OptLeg();
}

// A phased free chain of n points zigzagging along X in the ground plane of the top view.
std::unique_ptr<NetTool> BenchChain(int n) {
    auto tool = std::make_unique<NetTool>();
    tool->IniMode(NetTool::e_ModeFree);
    CSys<double> top;
    top.AllocRCSysInLeft(2);
    tool->WorkUcsM()->Set(2, top);
    *tool->TagM(CsTool::e_Phase).IntM() = 1;
    for (int i = 0; i < n; ++i) {
        Vec3<double> const p(i * 1.0, (i % 2) * 0.5, 0.0);
        tool->PointsM().InsertDirt(new NetPnt(*tool, p), i, 16);
    }
    tool->Refresh();
    return tool;
}

void BM_ChainRefresh(benchmark::State& state) {
    BenchChainSetUp();
    int const n = static_cast<int>(state.range(0));
    std::unique_ptr<NetTool> tool = BenchChain(n);
    if (tool->PntCount() != n || tool->m_previewCur.m_obj == nullptr)
        state.SkipWithError("chain not built");
    tool->ChangeIndex(n - 1);
    double y = 0.0;
    for (auto _ : state) {
        y = y > 0.25 ? 0.0 : y + 0.01;
        tool->ChangePos(Vec3<double>(n + 1.0, y, 0.0));
        tool->Refresh();
        benchmark::DoNotOptimize(tool->m_previewCur.m_obj);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ChainRefresh)->Arg(10)->Arg(20)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_ChainHover(benchmark::State& state) {
    BenchChainSetUp();
    int const n = static_cast<int>(state.range(0));
    std::unique_ptr<NetTool> tool = BenchChain(n);
    BenchChainViewport vp;
    BEvent ev;
    ev.SetVpt(&vp);
    // Over the middle of the segment from point n/2 to the next.
    int const mid = n / 2 - 1;
    Vec3<double> const a = tool->HndPos(mid);
    Vec3<double> const b = tool->HndPos(mid + 1);
    Vec3<double> const p = (a + b) * 0.5;
    ev.m_eventRay = BRay<double>(p, Vec3<double>(0, 0, -1));
    ev.m_eventVpt = Vec2<double>(-p.x, p.y);
    ev.SetEventPnt(p);
    for (auto _ : state) {
        tool->MouseHover(ev);
        if (tool->m_newPnt.m_obj == nullptr || tool->m_newPnt.m_obj->id != mid + 1)
            state.SkipWithError("no insertion marker on the hovered segment");
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ChainHover)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
