// The architecture tool servers through the stand-in host, one Build at a time as the host
// makes it (what the last build wrote undone first):
//   - the wall tool over a primary layer of 1 000 000 points, a chain of two clicked points:
//     the build of an edit in which nothing changed (the snap model's change check over every
//     point read, then the wall written) and the build after a point moved (both models read
//     again, the working object's volumes, then the wall);
//   - the interactive rebuild of a wall along a chain of 20 segments;
//   - the interactive rebuild of a window drawn on such a wall (selected) that 10 windows
//     already open: the wall measured behind the rectangle, the window built and the opening
//     drilled through the wall.
// An interactive rebuild should take well under a frame (16 ms).

#include "BenchServerHost.h"

#include "objects/arch/WallObj.h"
#include "objects/arch/WindowOpt.h"
#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "options/OptSetTags.h"
#include "options/PrimOpt.h"
#include "servers/arch/WallServer.h"
#include "servers/arch/WindowServer.h"
#include "servers/frame/ToolServer.h"
#include "tool/construct/NetTool.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr int c_bench_arch_segments = 20;
constexpr int c_bench_arch_windows = 10;
constexpr double c_bench_arch_pixel = 0.05;

// A host whose top view is 40 m wide, so that the whole wall is in sight.
struct BenchArchHost : BenchServerHost {
    BenchArchHost() : BenchServerHost("bench_server_arch_home") {
        views.Get(SimViewKind::Top).SetPixelSize(c_bench_arch_pixel);
    }
    void SelectAll() {
        mesh.ForEachPolygon([&](SimPolygon& p) { mesh.Select(p, true); });
    }
};

// The wall's settings: on the left of its chain (its front face on the chain), 0.2 wide and
// 2.5 high.
void BenchArchWallOptions() {
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Wall, WallObjOpt::e_Side)))
        *v = NetTool::e_SideLeft;
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Prim, PrimOpt::e_DepthType))) *v = 1;
    if (double* v = ServerTagDouble(ServerOptSetTag(Opt::e_Wall, WallObjOpt::e_Height))) *v = 2.5;
    SaveOptions(options, g_opt);
}

// A chain of 20 segments on the ground plane, a square wave: 3.6 along x, then 1 along z
// (alternately away and back), ten times. The segments along x at z = 0 (every other one)
// have their front face on the chain, facing the front view.
constexpr double c_bench_arch_run = 3.6;
constexpr double c_bench_arch_start = -18.0;
void BenchArchWallChain(BenchArchHost& h) {
    double x = c_bench_arch_start, z = 0.0;
    h.Click(SimViewKind::Top, {x, 0.0, z});
    for (int k = 0; k < c_bench_arch_segments / 2; ++k) {
        x += c_bench_arch_run;
        h.Click(SimViewKind::Top, {x, 0.0, z});
        z = z == 0.0 ? 1.0 : 0.0;
        h.Click(SimViewKind::Top, {x, 0.0, z});
    }
}

// The volume the faces of the wall (not the windows' glass and frame) enclose.
double BenchArchWallVolume(SimMesh& mesh) {
    double v = 0;
    mesh.ForEachPolygon([&](SimPolygon const& p) {
        std::string const s = p.info.surfaceName != nullptr ? p.info.surfaceName : "";
        if (s == "glass" || s == "frame" || p.points.size() < 3) return;
        SimPoint const* a = mesh.FindPoint(p.points[0]);
        for (std::size_t i = 1; i + 1 < p.points.size(); ++i) {
            SimPoint const* b = mesh.FindPoint(p.points[i]);
            SimPoint const* c = mesh.FindPoint(p.points[i + 1]);
            double const* pa = a->info.position;
            double const* pb = b->info.position;
            double const* pc = c->info.position;
            v += pa[0] * (pb[1] * pc[2] - pb[2] * pc[1]) - pa[1] * (pb[0] * pc[2] - pb[2] * pc[0]) +
                 pa[2] * (pb[0] * pc[1] - pb[1] * pc[0]);
        }
    });
    return v / 6;
}

// A host with the wall tool over the layer of 1 000 000 points and a chain of two points.
BenchArchHost& BenchArchLarge() {
    static std::unique_ptr<BenchArchHost> h;
    if (h) return *h;
    h = std::make_unique<BenchArchHost>();
    h->AddPointGrid(c_bench_server_side);
    BenchArchWallOptions();
    h->Activate(&Activate_w_WallTool);
    h->Click(SimViewKind::Top, {-1.0, 0.0, 0.0});
    h->Click(SimViewKind::Top, {1.0, 0.0, 0.0});
    return *h;
}

void BM_WallServerBuildUnchanged(benchmark::State& state) {
    BenchServerBuildUnchanged(state, BenchArchLarge());
}
BENCHMARK(BM_WallServerBuildUnchanged)->Unit(benchmark::kMillisecond);

void BM_WallServerBuildReread(benchmark::State& state) {
    BenchServerBuildReread(state, BenchArchLarge());
}
BENCHMARK(BM_WallServerBuildReread)->Unit(benchmark::kMillisecond);

void BM_WallServerRebuild20Segments(benchmark::State& state) {
    BenchArchHost h;
    BenchArchWallOptions();
    h.Activate(&Activate_w_WallTool);
    BenchArchWallChain(h);
    h.Build();
    for (auto _ : state) h.Build();
}
BENCHMARK(BM_WallServerRebuild20Segments)->Unit(benchmark::kMillisecond);

void BM_WindowServerRebuildOnAWallWith10Windows(benchmark::State& state) {
    BenchArchHost h;
    BenchArchWallOptions();
    // The windows' parts on their own surfaces, so that the wall can be told from them.
    if (auto* set = ServerOptTag(Opt::e_Window)->GetM(); set != nullptr) {
        auto& preset =
            *static_cast<HCell*>(static_cast<HCell*>(set)->TagM(WindowObjOpt::e_Preset).GetM());
        OptSetSetInt(preset, WindowOpt::e_Materials, 1);
    }
    SaveOptions(options, g_opt);
    h.Activate(&Activate_w_WallTool);
    BenchArchWallChain(h);
    h.tool->Accept();
    double const full = BenchArchWallVolume(h.mesh);
    // Ten windows 0.6 wide and 1.2 high (their sides on the front view's grid), two in each segment
    // along x at z = 0, each its own edit; before each the wall is selected again (the cut polygons
    // come back unselected) and the tool started, as a user does. The front view follows the
    // windows at its own scale (fine enough that the corners snap to nothing nearby).
    auto window = [&h](double x, double z) {
        h.SelectAll();
        h.Activate(&Activate_w_WindowTool);
        h.views.Get(SimViewKind::Front).SetCenter({x, 1.4, z});
        h.Drag(SimViewKind::Front, {x - 0.3, 0.8, z}, {x + 0.3, 2.0, z});
    };
    for (int w = 0; w < c_bench_arch_windows; ++w) {
        double const start = c_bench_arch_start + 2 * c_bench_arch_run * (w / 2);
        window(start + (w % 2 == 0 ? 0.9 : 2.7), 0.0);
        h.tool->Accept();
    }
    // The eleventh window, between the first two, rebuilt as while it is dragged.
    window(c_bench_arch_start + 1.8, 0.0);
    h.Build();
    for (auto _ : state) h.Build();
    state.counters["polygons"] = double(h.Polygons());
    // The openings drilled: the wall's volume lost, in openings of 0.6 by 1.2 through 0.2.
    state.counters["openings"] = (full - BenchArchWallVolume(h.mesh)) / (0.6 * 1.2 * 0.2);
}
BENCHMARK(BM_WindowServerRebuildOnAWallWith10Windows)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
