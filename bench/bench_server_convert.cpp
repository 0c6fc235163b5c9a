// The curves-to-surface tool's build as the host makes it after a click, on closed curve
// networks of 100, 1 000 and 10 000 segments: a grid of separate squares (many small curves)
// and one closed polygon of that many sides (one long curve cut against itself), both also of
// 100 000. After the usual output the growth exponent over each tenfold and over the whole
// range is printed; the goal is at most 1.2.

#include "BenchGrowth.h"
#include "BenchServerHost.h"

#include "host/LwElements.h"
#include "mesh/curs/Curs.h"
#include "servers/edit/CursToSurfServer.h"

#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

// Curves written through the module's host mesh writer, selected, as a drawing tool leaves them
// once the user selects them.
template <class F>
void BenchConvertCurves(BenchServerHost& h, F&& fill) {
    SimEdit edit(h.mesh, nullptr);
    LwElements w;
    w.AddLwMesh(0, 0, VH_LAYERS_PRIMARY, edit.Op());
    w.BuildBegin();
    Curs curs;
    fill(curs);
    w.WriteCurs(curs.m_curs, curs.m_pnts, nullptr);
    w.BuildEnd();
    edit.Commit();
    h.mesh.ForEachPolygon([&](SimPolygon& p) { h.mesh.Select(p, true); });
}

// n / 4 unit squares a unit apart in a square grid on the ground plane.
void BenchConvertSquares(Curs& curs, int n) {
    int const count = n / 4;
    int const side = int(std::ceil(std::sqrt(double(count))));
    VectorArray<Vec3<double>, double> pts;
    for (int k = 0; k < count; ++k) {
        double const x = 2.0 * (k % side);
        double const z = 2.0 * (k / side);
        pts.Reset();
        pts.Add(Vec3<double>(x, 0, z), 4);
        pts.Add(Vec3<double>(x, 0, z + 1), 4);
        pts.Add(Vec3<double>(x + 1, 0, z + 1), 4);
        pts.Add(Vec3<double>(x + 1, 0, z), 4);
        curs.AddPolyLine(pts, true, -1, count);
    }
}

// The closed regular polygon of n sides and radius 10 on the ground plane.
void BenchConvertNgon(Curs& curs, int n) {
    VectorArray<Vec3<double>, double> pts;
    for (int k = 0; k < n; ++k) {
        double const a = 2 * std::numbers::pi * k / n;
        pts.Add(Vec3<double>(10 * std::cos(a), 0, 10 * std::sin(a)), n);
    }
    curs.AddPolyLine(pts, true, -1, 1);
}

template <void (*Scene)(Curs&, int)>
void BM_CursToSurf(benchmark::State& state) {
    int const n = int(state.range(0));
    BenchServerHost h("vemro_bench_curs_to_surf");
    BenchConvertCurves(h, [n](Curs& c) { Scene(c, n); });
    h.Activate(&Activate_w_CursToSurfTool);
    for (auto _ : state) h.Build();
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["polygons"] = double(h.Polygons());
}

void BM_CursToSurfSquares(benchmark::State& state) {
    BM_CursToSurf<&BenchConvertSquares>(state);
}
void BM_CursToSurfNgon(benchmark::State& state) {
    BM_CursToSurf<&BenchConvertNgon>(state);
}

BENCHMARK(BM_CursToSurfSquares)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CursToSurfNgon)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunWithRatios(argc, argv, [](RatioReporter const& times) {
        for (char const* name : {"BM_CursToSurfSquares", "BM_CursToSurfNgon"})
            BenchPrintGrowth(times, name, {100, 1000, 10000, 100000}, "", "goal at most 1.2");
    });
}
