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
//
// And the edge-to-stair tool's rebuild between picked lines beside a layer of side * side
// faces (every face read as a flat surface whose edges are candidates for the stair's sides):
// the sides are looked up among the edges of every curve and surface of the layer, so the
// rebuild should grow with the faces plus the picks, not with their product.

#include "BenchRatio.h"
#include "BenchServerHost.h"
#include "SimHost.h"
#include "SimScript.h"

#include "host/LwElements.h"
#include "mesh/curs/Curs.h"
#include "objects/stair/StepsOpt.h"
#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "servers/arch/EdgToStairServer.h"
#include "servers/arch/LineStairServer.h"
#include "servers/arch/StairServerKit.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

// The edge-to-stair tool in the stand-in host over a layer of side * side unit quads below the
// ground (x 10 and up, away from the picks) and `lines` lines 2 long along x, 3 apart along z
// and each 0.3 higher than the one before, every line picked in the top view; the height is
// measured between the first and the last. Each timed step is a panel change ("Show
// Dimension" turned off and on), which asks for one rebuild.
void BM_EdgToStairServerRebuild(benchmark::State& state) {
    int const side = int(state.range(0)), lines = int(state.range(1));
    std::filesystem::path const home =
        std::filesystem::temp_directory_path() / "bench_server_edg_stair_home";
    std::filesystem::create_directories(home);
    setenv("HOME", home.c_str(), 1);
    {
        SimHostSettings settings;
        settings.logCalls = false;
        SimHost sim(settings);
        if (!sim.Attach(&_mod_descrip) || !sim.Run(SimReadScript("new\nlayers 1\n"))) {
            state.SkipWithError(sim.Error().c_str());
            return;
        }
        SimMesh& mesh = sim.Mesh();
        int const obj = mesh.CurrentObject();
        std::vector<HostPointId> grid;
        for (int i = 0; i <= side; ++i)
            for (int j = 0; j <= side; ++j) {
                double const p[3] = {10.0 + i, -1.0, double(j)};
                grid.push_back(mesh.NewPoint(obj, 0, p));
            }
        auto at = [&](int i, int j) { return grid[std::size_t(i * (side + 1) + j)]; };
        for (int i = 0; i < side; ++i)
            for (int j = 0; j < side; ++j)
                mesh.NewPolygon(obj, 0, VH_TYPE_FACE,
                                {at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j)},
                                "Default");
        std::string picks = "activate EdgToStair\nset \"Auto Edge Height\" 1\n";
        {
            // The lines as a tool writes curves, through the module's host mesh writer.
            SimEdit edit(mesh);
            LwElements w;
            w.AddLwMesh(0, 0, VH_LAYERS_PRIMARY, edit.Op());
            w.BuildBegin();
            Curs curs;
            for (int k = 0; k < lines; ++k) {
                VectorArray<Vec3<double>, double> pts;
                pts.Add(Vec3<double>(0.0, 0.3 * k, 3.0 * k), 2);
                pts.Add(Vec3<double>(2.0, 0.3 * k, 3.0 * k), 2);
                curs.AddPolyLine(pts, false, -1, 1);
                picks += "click top at 1 0 " + std::to_string(3.0 * k) + "\n";
            }
            w.WriteCurs(curs.m_curs, curs.m_pnts, nullptr);
            edit.Commit();
        }
        long long const layer = (long long)side * side + lines;
        long long faces = 0;
        if (!sim.Run(SimReadScript(picks))) {
            state.SkipWithError(sim.Error().c_str());
            return;
        }
        mesh.ForEachPolygon([&faces](SimPolygon const&) { ++faces; });
        state.counters["faces"] = double(faces - layer);
        SimScript const steps[2] = {SimReadScript("set \"Show Dimension\" 0\n"),
                                    SimReadScript("set \"Show Dimension\" 1\n")};
        int k = 0;
        for (auto _ : state)
            if (!sim.Run(steps[k++ % 2])) {
                state.SkipWithError(sim.Error().c_str());
                break;
            }
    }
    std::filesystem::remove_all(home);
}
BENCHMARK(BM_EdgToStairServerRebuild)
    ->Args({0, 2})
    ->Args({50, 2})
    ->Args({100, 2})
    ->Args({200, 2})
    ->Args({0, 6})
    ->Args({100, 6})
    ->Unit(benchmark::kMillisecond);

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
