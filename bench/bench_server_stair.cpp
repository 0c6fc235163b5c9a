// The stair tool servers' builds through the stand-in host. A build of the line stair on a
// primary layer of 1 000 000 points: the build of an edit in which nothing changed (the model's
// change check over every point read, then the stair built and written) and the build after a
// change (the layer read again into the one model and the engine's topology, then the stair).
// And the interactive rebuild of a 200-step stair (the rebuild a drag or a panel change asks
// for, on a small layer): laid, built, frozen and written into the host, which should fit in a
// 16 ms frame. Counters: the stair's faces in the host.
//
// Beside the box stair's rebuild, measured in the same run: the stand-in host's own part of it
// (what the last build wrote undone, then the same points and faces made again through the
// host's calls, with no module in between), so that the module's part is the rebuild less
// that; and the rebuild at 201 steps, where a wall stays one face a step instead of a band a
// riser high (some 1 000 faces instead of 41 000).

#include "BenchRatio.h"
#include "BenchServerHost.h"

#include "objects/stair/StepsOpt.h"
#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "servers/arch/LineStairServer.h"
#include "servers/arch/StairServerKit.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// A line stair tool with its walking line clicked from `from` to `to` along x on the ground, over
// a layer of side * side points.
struct StairBenchHost : BenchServerHost {
    StairBenchHost(int side, double from, double to) : BenchServerHost("bench_server_stair_home") {
        AddPointGrid(side);
        // Steps of 0.3 without step snapping, the height following the steps.
        if (double* v = ServerTagDouble(StairStepsTag(StepsOpt::e_StepDepth))) *v = 0.3;
        if (int* v = ServerTagInt(StairStairsTag(StairsOpt::e_Snap))) *v = 0;
        if (int* v = ServerTagInt(StairStairsTag(StairsOpt::e_HeightType))) *v = 1;
        SaveOptions(options, g_opt);
        SimView& top = views.Get(SimViewKind::Top);
        top.SetCenter({0, 0, 0});
        top.SetPixelSize(0.1);
        Activate(&Activate_w_LineStairTool);
        for (double x : {from, to}) Click(SimViewKind::Top, {x, 0, 0});
    }
};

// One host at a time (the host globals are process-wide). fresh: a new host even when the one
// there is of the kind, so that a run of rebuilds starts in a host of its own: the stand-in host
// keeps a handle slot for every item an edit ever made, so that the rebuilds of a long run
// would each walk further.
StairBenchHost& StairBench(int kind, bool fresh = false) {
    static std::unique_ptr<StairBenchHost> h;
    static int current = -1;
    if (!h || current != kind || fresh) {
        h.reset();
        // 0: the big layer and a 3 m stair of 10 steps; 1: a small layer and 60 m, 200 steps;
        // 2: the small layer and 60.3 m, 201 steps.
        h = kind == 0   ? std::make_unique<StairBenchHost>(c_bench_server_side, 0.0, 3.0)
            : kind == 1 ? std::make_unique<StairBenchHost>(10, -30.0, 30.0)
                        : std::make_unique<StairBenchHost>(10, -30.15, 30.15);
        current = kind;
    }
    return *h;
}

void BM_StairServerBuildUnchanged(benchmark::State& state) {
    StairBenchHost& h = StairBench(0);
    BenchServerBuildUnchanged(state, h);
    state.counters["faces"] = double(h.Polygons());
}
BENCHMARK(BM_StairServerBuildUnchanged)->Unit(benchmark::kMillisecond);

void BM_StairServerBuildReread(benchmark::State& state) {
    StairBenchHost& h = StairBench(0);
    BenchServerBuildReread(state, h);
    state.counters["faces"] = double(h.Polygons());
}
BENCHMARK(BM_StairServerBuildReread)->Unit(benchmark::kMillisecond);

// The rebuild of the stair of the host kind with its step kind set, in a host of its own.
void RunStairRebuild(benchmark::State& state, int kind, int type) {
    StairBenchHost& h = StairBench(kind, true);
    if (int* v = ServerTagInt(StairStepsTag(StepsOpt::e_Type))) *v = type;
    h.Build();
    for (auto _ : state) h.Build();
    state.counters["faces"] = double(h.Polygons());
}

// Arguments: the step kind (0 box, 2 separate treads).
void BM_StairServerRebuild200Steps(benchmark::State& state) {
    RunStairRebuild(state, 1, int(state.range(0)));
}
BENCHMARK(BM_StairServerRebuild200Steps)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

// The box stair one step longer.
void BM_StairServerRebuild201Steps(benchmark::State& state) {
    RunStairRebuild(state, 2, 0);
}
BENCHMARK(BM_StairServerRebuild201Steps)->Unit(benchmark::kMillisecond);

// What the host holds of a build: its new points and its faces over them, with their surfaces.
struct StairWritten {
    std::vector<std::array<double, 3>> points;
    std::vector<std::vector<int>> faces; // indexes into points
    std::vector<std::string> surfaces;   // one a face
};

// The faces the 200-step box stair's rebuild writes, read from the host.
StairWritten StairBoxWritten() {
    StairBenchHost& h = StairBench(1, true);
    if (int* v = ServerTagInt(StairStepsTag(StepsOpt::e_Type))) *v = 0;
    h.Build();
    StairWritten w;
    std::unordered_map<HostPointId, int> at;
    h.mesh.ForEachPolygon([&](SimPolygon const& p) {
        std::vector<int>& face = w.faces.emplace_back();
        for (HostPointId q : p.points) {
            auto [it, fresh] = at.emplace(q, int(w.points.size()));
            if (fresh) {
                double const* pos = h.mesh.FindPoint(q)->info.position;
                w.points.push_back({pos[0], pos[1], pos[2]});
            }
            face.push_back(it->second);
        }
        w.surfaces.emplace_back(h.mesh.SurfaceName(p));
    });
    return w;
}

// The host's part of the box stair's rebuild: in one edit, build after build, what the build
// before wrote is undone and the same points and faces are made again, as the module's write
// makes them (a new point for each, then each face over its points on its surface).
void BM_StairHostRewrite200Steps(benchmark::State& state) {
    StairWritten const w = StairBoxWritten();
    SimMesh mesh;
    SimEdit edit(mesh);
    st_MeshEditOp* op = edit.Op();
    std::vector<HostPointId> ids(w.points.size());
    std::vector<HostPointId> face;
    auto write = [&] {
        edit.BeginBuild();
        for (std::size_t i = 0; i < w.points.size(); ++i)
            ids[i] = op->newPoint(op->editState, w.points[i].data());
        for (std::size_t f = 0; f < w.faces.size(); ++f) {
            face.clear();
            for (int k : w.faces[f]) face.push_back(ids[std::size_t(k)]);
            benchmark::DoNotOptimize(
                op->newFace(op->editState, w.surfaces[f].c_str(), int(face.size()), face.data()));
        }
    };
    write();
    for (auto _ : state) write();
    long long faces = 0;
    mesh.ForEachPolygon([&faces](SimPolygon const&) { ++faces; });
    state.counters["faces"] = double(faces);
}
BENCHMARK(BM_StairHostRewrite200Steps)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunWithRatios(argc, argv, [](RatioReporter const& times) {
        BenchTime const* all = times.Find("BM_StairServerRebuild200Steps/0");
        BenchTime const* host = times.Find("BM_StairHostRewrite200Steps");
        BenchTime const* beyond = times.Find("BM_StairServerRebuild201Steps");
        if (all != nullptr)
            std::printf("200-step box stair rebuild: %.1f ms, CPU %.1f ms (goal 16 ms)\n",
                        all->real * 1e3, all->cpu * 1e3);
        if (all != nullptr && host != nullptr)
            std::printf("  the stand-in host's part: %.1f ms, CPU %.1f ms; the module's part: %.1f "
                        "ms, CPU %.1f ms\n",
                        host->real * 1e3, host->cpu * 1e3, (all->real - host->real) * 1e3,
                        (all->cpu - host->cpu) * 1e3);
        if (beyond != nullptr)
            std::printf("201-step box stair rebuild (a wall one face a step): %.1f ms, CPU %.1f "
                        "ms\n",
                        beyond->real * 1e3, beyond->cpu * 1e3);
    });
}
