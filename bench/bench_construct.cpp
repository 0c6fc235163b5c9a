// The add-to-library tool frames the layer's geometry with its buttons after every mouse-down
// and drag step: RefreshToolBoxFromScene maps every point of the working object (and the two
// box corners of every shape instance) into the work plane. 1e6 points on a tilted plane.

#include "mesh/polys/Polys.h"
#include "mesh/polys/SinkElements.h"
#include "objbase/GObj.h"
#include "scene/Ucs.h"
#include "tool/construct/AddLibTool.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

void BM_RefreshToolBoxFromScene(benchmark::State& state) {
    SinkElements sink;
    GObj obj(sink);
    int const n = static_cast<int>(state.range(0));
    Points<double>& pts = obj.m_polys.m_pnts;
    pts.m_pnts.ReAllocMem(n);
    for (int k = 0; k < n; ++k) {
        Pnt<double> p;
        double const a = 0.001 * k;
        p.m_pos = Vec3<double>(std::cos(a) * (1 + k % 97), std::sin(a) * 3.0, 0.01 * (k % 13));
        pts.m_pnts.Add(p, 1024);
    }
    AddLibTool tool;
    // A work plane tilted against the world axes, the tool placed on it.
    Vec3<double> const i = Vec3<double>(1, 1, 0).Unit();
    Vec3<double> const k = Vec3<double>(0.2, -0.2, 1).Unit();
    Vec3<double> const j = k.Cross(i).Unit();
    tool.SyncPlatfRCSys(CSys<double>(i, j, k, Vec3<double>(1, 2, 3)), e_SyncNodeSet);
    *tool.TagM(CsTool::e_Phase).IntM() = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tool.RefreshToolBoxFromScene(obj));
        benchmark::DoNotOptimize(tool.ButAnchorBox().max.x);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

} // namespace

BENCHMARK(BM_RefreshToolBoxFromScene)->Arg(1000000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
