// Rebuilds of the architectural builders: a railing along a 200-segment path (top rail,
// two sub-rails, posts at every segment end and filling between them), and a wall along a
// 20-segment chain, centred, extruded, with side surfaces and a UV map.

#include "base/CSys.h"
#include "base/Container.h"
#include "geom/segment/LineSegment.h"
#include "mesh/polys/SinkElements.h"
#include "mesh/polys/st_UV_OPTIONS.h"
#include "objects/arch/Wall.h"
#include "objects/railing/RailingObj.h"
#include "objects/railing/RailingOpt.h"
#include "options/OptSetTags.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// A gently winding path of n segments, each about 1 m long.
void BenchArchPath(Container<BaseSegment<double>>& out, int n) {
    for (int i = 0; i < n; ++i) {
        auto at = [](int k) {
            double const a = 0.05 * k;
            return Vec3<double>(k * 1.0, 3.0 * std::sin(a), 0.0);
        };
        BaseSegment<double>* s = new LineSegment<double>(at(i), at(i + 1));
        out.m_items = MoveItemToCont(out.m_items, out.m_count, out.m_capacity, s, n);
    }
}

void BM_RailingRebuild(benchmark::State& state) {
    SinkElements sink;
    Container<Container<BaseSegment<double>>> paths;
    BenchArchPath(paths.AddEmptyM(1), static_cast<int>(state.range(0)));
    PopupRailingObjOpt opt;
    OptSetSetInt(opt, RailingOpt::e_SubRailProfile, 3);
    OptSetSetInt(opt, RailingOpt::e_SubRailCount, 2);
    OptSetSetInt(opt, RailingOpt::e_Post, 2);
    OptSetSetInt(opt, RailingOpt::e_Fill, 1);
    // The left-handed frame the tool servers pass.
    CSys<double> const frame(Vec3<double>(1, 0, 0), Vec3<double>(0, -1, 0), Vec3<double>(0, 0, 1),
                             Vec3<double>(0, 0, 0));
    for (auto _ : state) {
        RailingObj obj(sink);
        obj.AllocRailing(paths, opt, frame, 1e-6);
        benchmark::DoNotOptimize(obj.m_polys.m_surfs.Length());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RailingRebuild)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_WallRebuild(benchmark::State& state) {
    SinkElements sink;
    int const n = static_cast<int>(state.range(0));
    // A zig-zag chain of n segments.
    VectorArray<Vec3<double>, double> path;
    for (int i = 0; i <= n; ++i) path.Add(Vec3<double>(i * 2.0, (i % 2) * 1.5, 0.0), n + 1);
    VectorArray<Vec3<double>, double> ends;
    CSys<double> const plane(Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 1),
                             Vec3<double>(0, 0, 0));
    st_UV_OPTIONS uv;
    uv.Active = 1;
    for (auto _ : state) {
        Wall wall(sink);
        wall.AllocWallUV(path, ends, 2, 0.2, 2.5, -1, "Left Wall", "Right Wall", plane, 1e-6,
                         nullptr, uv);
        benchmark::DoNotOptimize(wall.m_polys.m_pols.Length());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_WallRebuild)->Arg(20)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
