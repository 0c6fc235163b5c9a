// The roof tool servers through the stand-in host: one Build of the line and of the rectangle
// roof tool over a primary layer of 1 000 000 points (nothing changed: the snap model's change
// check, then the roof written; a point moved: both models read again, then the roof written),
// and the interactive rebuild of a roof of 50 corners (a drag step of the n-gon roof tool with 50
// edges and its build; the build of a locked 50-point line roof; the build of the auto roof over
// a selected 50-corner outline, and over selected outlines of 800 and 5 000 corners, regular
// and with jittered radii (about half the corners reflex): one frame, 16 ms, and 100 ms are the
// goals).

#include "BenchGrowth.h"
#include "BenchServerHost.h"

#include "objects/roof/RoofOpt.h"
#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "servers/arch/AutoRoofServer.h"
#include "servers/arch/RoofCircleServer.h"
#include "servers/arch/RoofLineServer.h"
#include "servers/arch/RoofRectServer.h"
#include "servers/frame/ToolServer.h"
#include "tool/construct/NetTool.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int c_bench_roof_corners = 50;

enum class BenchRoofKind { Line, Rect, NGon, LineRing, Auto, AutoJittered };

// The jitter of the radii of the jittered auto roof outline (a fraction either way): about half
// its corners reflex.
constexpr double c_bench_roof_jitter = 0.05;

struct BenchRoofHost : BenchServerHost {
    BenchRoofHost(BenchRoofKind kind, bool bigLayer, int corners = c_bench_roof_corners)
        : BenchServerHost("bench_server_roof_home") {
        int const obj = mesh.CurrentObject();
        if (bigLayer) {
            AddPointGrid(c_bench_server_side);
        } else {
            // One triangle away from the roof, so that the layer is not empty.
            std::vector<HostPointId> ids;
            for (double x : {20.0, 21.0, 20.5}) {
                double const p[3] = {x, 0.0, x - 20.0};
                ids.push_back(mesh.NewPoint(obj, 0, p));
            }
            mesh.NewPolygon(obj, 0, VH_TYPE_FACE, ids, "Default");
        }
        if (kind == BenchRoofKind::Auto || kind == BenchRoofKind::AutoJittered) {
            // The outline of a building: a regular polygon of radius 5, selected; jittered, its
            // radii drawn from a seeded generator.
            std::vector<HostPointId> ids;
            std::mt19937 rng(11);
            std::uniform_real_distribution<double> jitter(-c_bench_roof_jitter,
                                                          c_bench_roof_jitter);
            for (int k = 0; k < corners; ++k) {
                double const a = -2 * std::numbers::pi * k / corners;
                double const r = kind == BenchRoofKind::AutoJittered ? 5 * (1 + jitter(rng)) : 5.0;
                double const p[3] = {r * std::cos(a), 0.0, r * std::sin(a)};
                ids.push_back(mesh.NewPoint(obj, 0, p));
            }
            mesh.NewPolygon(obj, 0, VH_TYPE_FACE, ids, "Default");
            mesh.ForEachPolygon([&](SimPolygon& p) { mesh.Select(p, true); });
        }
        if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_NGonRoof, NGonRoofObjOpt::e_Sides)))
            *v = c_bench_roof_corners;
        if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Roof, RoofOpt::e_Type))) *v = 1;
        SaveOptions(options, g_opt);
        Activate(Activation(kind));
        SimView& top = views.Get(SimViewKind::Top);
        switch (kind) {
        case BenchRoofKind::Line:
            tool->Down(top, 300, 300);
            tool->Up(300, 300);
            tool->Down(top, 500, 320);
            tool->Up(500, 320);
            break;
        case BenchRoofKind::LineRing:
            for (int k = 0; k < c_bench_roof_corners; ++k) {
                double const a = 2 * std::numbers::pi * k / c_bench_roof_corners;
                double const x = 400 + 200 * std::cos(a), y = 300 + 200 * std::sin(a);
                tool->Down(top, x, y);
                tool->Up(x, y);
            }
            tool->Down(top, 600, 300);
            tool->Up(600, 300);
            break;
        case BenchRoofKind::Rect:
        case BenchRoofKind::NGon:
            tool->Down(top, 400, 300);
            tool->Drag(450, 340);
            tool->Up(500, 380);
            break;
        case BenchRoofKind::Auto:
        case BenchRoofKind::AutoJittered:
            tool->Down(top, 400, 300);
            tool->Up(400, 300);
            break;
        }
    }
    static HostActivateFunc* Activation(BenchRoofKind kind) {
        switch (kind) {
        case BenchRoofKind::Line:
        case BenchRoofKind::LineRing:
            return &Activate_w_RoofLineTool;
        case BenchRoofKind::Rect:
            return &Activate_w_RoofRectangleTool;
        case BenchRoofKind::NGon:
            return &Activate_w_RoofCircleTool;
        case BenchRoofKind::Auto:
        case BenchRoofKind::AutoJittered:
            return &Activate_w_AutoRoof;
        }
        return nullptr;
    }
};

// One host at a time (the host globals are process-wide).
BenchRoofHost& BenchRoof(BenchRoofKind kind, bool bigLayer, int corners = c_bench_roof_corners) {
    static std::unique_ptr<BenchRoofHost> h;
    static BenchRoofKind last = BenchRoofKind::Line;
    static bool lastBig = false;
    static int lastCorners = 0;
    if (!h || last != kind || lastBig != bigLayer || lastCorners != corners) {
        h.reset();
        h = std::make_unique<BenchRoofHost>(kind, bigLayer, corners);
        last = kind;
        lastBig = bigLayer;
        lastCorners = corners;
    }
    return *h;
}

// range(0): 0 the line roof, 1 the rectangle roof.
BenchRoofKind BenchRoofBigKind(benchmark::State const& state) {
    return state.range(0) != 0 ? BenchRoofKind::Rect : BenchRoofKind::Line;
}

void BM_RoofServerBuildUnchanged(benchmark::State& state) {
    BenchServerBuildUnchanged(state, BenchRoof(BenchRoofBigKind(state), true));
}
BENCHMARK(BM_RoofServerBuildUnchanged)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_RoofServerBuildReread(benchmark::State& state) {
    BenchServerBuildReread(state, BenchRoof(BenchRoofBigKind(state), true));
}
BENCHMARK(BM_RoofServerBuildReread)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A drag step of the n-gon roof with 50 edges: the handle moved, the roof built again.
void BM_RoofServerNGon50DragStep(benchmark::State& state) {
    BenchRoofHost& h = BenchRoof(BenchRoofKind::NGon, false);
    SimView& top = h.views.Get(SimViewKind::Top);
    h.tool->Down(top, 500, 380);
    double x = 500;
    for (auto _ : state) {
        x = x == 500 ? 510 : 500;
        h.tool->Drag(x, 380);
    }
    h.tool->Up(x, 380);
    state.counters["polygons"] = double(h.Polygons());
}
BENCHMARK(BM_RoofServerNGon50DragStep)->Unit(benchmark::kMillisecond);

// The build of a locked line roof round 50 points, and of the auto roof over a 50-corner outline.
void BM_RoofServerRebuild50(benchmark::State& state) {
    BenchRoofHost& h =
        BenchRoof(state.range(0) != 0 ? BenchRoofKind::Auto : BenchRoofKind::LineRing, false);
    h.Build();
    for (auto _ : state) h.Build();
    state.counters["polygons"] = double(h.Polygons());
}
BENCHMARK(BM_RoofServerRebuild50)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The build of the auto roof over a selected outline of range(0) corners.
void BM_AutoRoofServerBuild(benchmark::State& state) {
    BenchRoofHost& h = BenchRoof(BenchRoofKind::Auto, false, static_cast<int>(state.range(0)));
    h.Build();
    for (auto _ : state) h.Build();
    state.counters["polygons"] = double(h.Polygons());
}
constexpr int kAutoRoofCorners[] = {200, 800, 5000};
BENCHMARK(BM_AutoRoofServerBuild)
    ->Arg(kAutoRoofCorners[0])
    ->Arg(kAutoRoofCorners[1])
    ->Arg(kAutoRoofCorners[2])
    ->Unit(benchmark::kMillisecond);

// The same over a regular outline whose radii are jittered: about half its corners reflex, so
// that many corners look for the edge they split.
void BM_AutoRoofServerBuildJittered(benchmark::State& state) {
    BenchRoofHost& h =
        BenchRoof(BenchRoofKind::AutoJittered, false, static_cast<int>(state.range(0)));
    h.Build();
    for (auto _ : state) h.Build();
    state.counters["polygons"] = double(h.Polygons());
}
BENCHMARK(BM_AutoRoofServerBuildJittered)
    ->Arg(kAutoRoofCorners[0])
    ->Arg(kAutoRoofCorners[1])
    ->Arg(kAutoRoofCorners[2])
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunWithRatios(argc, argv, [](RatioReporter const& times) {
        std::string const mid = "BM_AutoRoofServerBuild/" + std::to_string(kAutoRoofCorners[1]);
        std::string const large = "BM_AutoRoofServerBuild/" + std::to_string(kAutoRoofCorners[2]);
        BenchPrintGrowth(times, "BM_AutoRoofServerBuild",
                         {kAutoRoofCorners[0], kAutoRoofCorners[1], kAutoRoofCorners[2]}, "",
                         "over the corner count");
        std::string const jitteredMid =
            "BM_AutoRoofServerBuildJittered/" + std::to_string(kAutoRoofCorners[1]);
        std::string const jittered =
            "BM_AutoRoofServerBuildJittered/" + std::to_string(kAutoRoofCorners[2]);
        for (auto const& [name, goal] : {std::pair{mid, 16.0}, std::pair{large, 100.0},
                                         std::pair{jitteredMid, 16.0}, std::pair{jittered, 100.0}})
            if (BenchTime const* t = times.Find(name))
                std::printf("%s: %.1f ms (goal %.0f ms)\n", name.c_str(), t->real * 1e3, goal);
    });
}
