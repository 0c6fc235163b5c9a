// The road lines tool's build as the host makes it, along one selected curve of
// 100, 1 000 and 10 000 straight segments (a zigzag of unit steps in the ground
// plane), painted as dashes of length 1 with gaps of 1 and as a solid line.
// Each timed build takes back the last one and paints again; the scene and the
// activation are not timed. After the usual output the growth exponent over
// each tenfold is printed; the goal is linear growth (1.0, at most 1.2).

#include "BenchGrowth.h"
#include "BenchServerHost.h"

#include "host/LwElements.h"
#include "mesh/curs/Curs.h"
#include "servers/legacy/RoadLinesServer.h"

namespace {

// One selected curve through segments + 1 points, each step one unit along x
// and half a unit to and fro along z.
void BenchRoadCurve(BenchServerHost& h, int segments) {
    SimEdit edit(h.mesh, nullptr);
    LwElements w;
    w.AddLwMesh(0, 0, VH_LAYERS_PRIMARY, edit.Op());
    w.BuildBegin();
    VectorArray<Vec3<double>, double> pts;
    for (int i = 0; i <= segments; ++i) pts.Add(Vec3<double>(i, 0, (i % 2) * 0.5), segments + 1);
    Curs curs;
    curs.AddPolyLine(pts, false, -1, 1);
    w.WriteCurs(curs.m_curs, curs.m_pnts, nullptr);
    w.BuildEnd();
    edit.Commit();
    h.mesh.ForEachPolygon([&](SimPolygon& p) { h.mesh.Select(p, true); });
}

void BM_RoadLines(benchmark::State& state, int line) {
    int const segments = int(state.range(0));
    BenchServerHost h("vemro_bench_road_lines");
    BenchRoadCurve(h, segments);
    h.Activate(&Activate_w_RoadLines);
    void* inst = h.tool->Record().instance;
    SetRoadLines(inst, e_RoadCtlLine1, &line);
    for (auto _ : state) h.Build();
    state.SetItemsProcessed(state.iterations() * segments);
    // The tool takes out the curve it painted, so every polygon left is an outline.
    state.counters["outlines"] = double(h.Polygons());
}

void BM_RoadLinesDash(benchmark::State& state) {
    BM_RoadLines(state, 1);
}
void BM_RoadLinesSolid(benchmark::State& state) {
    BM_RoadLines(state, 0);
}

BENCHMARK(BM_RoadLinesDash)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoadLinesSolid)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunWithRatios(argc, argv, [](RatioReporter const& times) {
        for (char const* name : {"BM_RoadLinesDash", "BM_RoadLinesSolid"})
            BenchPrintGrowth(times, name, {100, 1000, 10000}, "/iterations:3");
    });
}
