// Rebuilds of the architectural builders: a railing along a 200-segment path (top rail,
// two sub-rails, posts at every segment end and filling between them), a wall along a chain of
// 20, 100, 1 000 and 10 000 segments, centred, extruded, with side surfaces and a UV map (the
// growth from 100 to 10 000 segments printed after the runs: one rebuild per click must stay
// linear, and within a 16 ms frame at 1 000 segments), and the wall of 20 segments with ten
// windows measured, built and cut through it.

#include "BenchGrowth.h"

#include "base/CSys.h"
#include "base/Container.h"
#include "cell/Cell.h"
#include "cell/RegisterAllCells.h"
#include "geom/segment/LineSegment.h"
#include "mesh/polys/SinkElements.h"
#include "mesh/polys/st_UV_OPTIONS.h"
#include "objbase/ObjectCells.h"
#include "objects/arch/ArchObjCells.h"
#include "objects/arch/Wall.h"
#include "objects/arch/WallDepthEdge.h"
#include "objects/arch/WindowObj.h"
#include "objects/arch/WindowOpt.h"
#include "objects/railing/RailingObj.h"
#include "objects/railing/RailingOpt.h"
#include "options/OptSetTags.h"
#include "options/OptionSetCells.h"
#include "options/RectToolSize.h"
#include "scene/SceneCells.h"
#include "tool/construct/RectTool.h"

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

// The left-handed frame the tool servers pass.
CSys<double> const c_bench_rail_frame(Vec3<double>(1, 0, 0), Vec3<double>(0, -1, 0),
                                      Vec3<double>(0, 0, 1), Vec3<double>(0, 0, 0));

// Builds the railing object along paths with opt at every iteration, its flat faces made
// polygons when asked (as the railing tools write it), n segments an iteration.
void BenchRailingBuild(benchmark::State& state, Container<Container<BaseSegment<double>>>& paths,
                       PopupRailingObjOpt& opt, bool polygons, int n) {
    SinkElements sink;
    for (auto _ : state) {
        RailingObj obj(sink);
        obj.AllocRailing(paths, opt, c_bench_rail_frame, 1e-6, 16);
        if (polygons) obj.m_polys.FSurfToPolys();
        benchmark::DoNotOptimize(obj.m_polys.m_surfs.Length());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_RailingRebuild(benchmark::State& state) {
    Container<Container<BaseSegment<double>>> paths;
    BenchArchPath(paths.AddEmptyM(1), static_cast<int>(state.range(0)));
    PopupRailingObjOpt opt;
    OptSetSetInt(opt, RailingOpt::e_SubRailProfile, 3);
    OptSetSetInt(opt, RailingOpt::e_SubRailCount, 2);
    OptSetSetInt(opt, RailingOpt::e_Post, 2);
    OptSetSetInt(opt, RailingOpt::e_Fill, 1);
    BenchRailingBuild(state, paths, opt, false, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_RailingRebuild)->Arg(200)->Unit(benchmark::kMillisecond);

// The railing object along a square wave of n segments 2 m long: a round top rail, two square
// sub-rails, square posts at the segment ends, two square sub-posts a segment and slabs between
// the posts, built and its flat faces made polygons as the railing tools write it.
void BM_RailingObjWave(benchmark::State& state) {
    int const n = static_cast<int>(state.range(0));
    Container<Container<BaseSegment<double>>> paths;
    Container<BaseSegment<double>>& path = paths.AddEmptyM(1);
    auto at = [](int k) { return Vec3<double>(2.0 * ((k + 1) / 2), 2.0 * ((k / 2) % 2), 0.0); };
    for (int i = 0; i < n; ++i) {
        BaseSegment<double>* s = new LineSegment<double>(at(i), at(i + 1));
        path.m_items = MoveItemToCont(path.m_items, path.m_count, path.m_capacity, s, n);
    }
    PopupRailingObjOpt opt;
    OptSetSetInt(opt, RailingOpt::e_RailProfile, 3);
    OptSetSetInt(opt, RailingOpt::e_SubRailProfile, 2);
    OptSetSetInt(opt, RailingOpt::e_SubRailCount, 2);
    OptSetSetInt(opt, RailingOpt::e_Post, 2);
    OptSetSetInt(opt, RailingOpt::e_SubPost, 2);
    OptSetSetInt(opt, RailingOpt::e_SubPostCount, 2);
    OptSetSetInt(opt, RailingOpt::e_Fill, 1);
    BenchRailingBuild(state, paths, opt, true, n);
}
BENCHMARK(BM_RailingObjWave)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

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
BENCHMARK(BM_WallRebuild)->Arg(20)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The cell classes the window's option sets and rectangle tool are made of, for one benchmark.
struct BenchArchCells {
    BenchArchCells() {
        Cell::AllocCellTable();
        RegisterAllCells();
        RegisterSceneCells();
        RegisterOptionSetCells();
        RegisterObjectCells();
        RegisterWindowOptCells();
        RegisterRectToolCells();
        RegisterArchObjCells();
    }
    ~BenchArchCells() { Cell::FreeCellTable(); }
};

// The wall of BM_WallRebuild with a window in the middle of every other segment: the wall is
// built, each window measures the wall behind it, builds its frame and pane and its opening
// body, and the ten bodies are cut out of the wall's volume in one boolean.
void BM_WallWindowsRebuild(benchmark::State& state) {
    BenchArchCells cells;
    SinkElements sink;
    int const n = static_cast<int>(state.range(0));
    int const windows = static_cast<int>(state.range(1));
    VectorArray<Vec3<double>, double> path;
    for (int i = 0; i <= n; ++i) path.Add(Vec3<double>(i * 2.0, (i % 2) * 1.5, 0.0), n + 1);
    VectorArray<Vec3<double>, double> ends;
    CSys<double> const plane(Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 1),
                             Vec3<double>(0, 0, 0));
    st_UV_OPTIONS uv;
    WindowObjOpt data;
    RectToolSize& size = *const_cast<RectToolSize*>(data.Size());
    OptSetSetDbl(size, RectToolSize::e_X, 1.0);
    OptSetSetDbl(size, RectToolSize::e_Y, 1.2);
    auto const& preset = *dynamic_cast<PopupWindowOpt const*>(data.Preset());
    RectTool tool;
    double const tol = 1e-6;
    Vec3<double> const up(0, 0, 1);
    for (auto _ : state) {
        Wall wall(sink);
        wall.AllocWallUV(path, ends, 2, 0.2, 2.5, -1, nullptr, nullptr, plane, tol, nullptr, uv);
        GObj target(sink);
        target.m_polys.AddPolysNurbsUV(wall.m_polys, true, false, false);
        target.m_volumes.AddObject(target.m_polys, false, 16, nullptr);
        GObj cutter(sink);
        for (int w = 0; w < windows && 2 * w < n; ++w) {
            Vec3<double> const a = path[2 * w];
            Vec3<double> const b = path[2 * w + 1];
            Vec3<double> const d = (b - a).Unit();
            Vec3<double> const out(-d.y, d.x, 0.0);
            // On the left face, in the middle of the segment, 1.2 m up; i x j = -k as the
            // rectangle tool's frames.
            CSys<double> const f(d, up, out, (a + b) * 0.5 + out * 0.1 + up * 1.2);
            WallDepthEdge const measure(target.m_volumes, f, data, size, tol);
            WindowObj win(sink);
            win.AllocWindow(preset, size, 0.0, measure, tol);
            CSys<double> const local(f.i, f.j, f.k * -1.0, f.origin);
            if (win.AllocDrillPolys(measure, tool, 8, local))
                cutter.m_polys.AddPolysNurbsUV(*win.DrillPolys(), true, false, false);
        }
        cutter.WriteLegacy(static_cast<e_RTBOOL>(2), false, 0.05, 1, &target, plane, false, tol,
                           nullptr);
        benchmark::DoNotOptimize(cutter.m_polys.m_pols.Length());
    }
    state.SetItemsProcessed(state.iterations() * windows);
}
BENCHMARK(BM_WallWindowsRebuild)->Args({20, 10})->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunWithRatios(argc, argv, [](RatioReporter const& times) {
        BenchPrintGrowth(times, "BM_WallRebuild", {100, 1000, 10000});
    });
}
