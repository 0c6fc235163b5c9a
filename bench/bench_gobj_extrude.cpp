// Curve extrusion of the working object: 1 000 closed curves (circles as poly-lines of 32
// lines, 0.05 apart on a grid) swept into capped prisms of polygons, and 1 000 open curves of
// 8 lines swept into NURBS wall strips.

#include "base/VectorArray.h"
#include "mesh/curs/Curs.h"
#include "mesh/polys/SinkElements.h"
#include "objbase/GObj.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

void BenchGObjCurves(Curs& set, int count, bool closed) {
    int const perRow = 40;
    for (int c = 0; c < count; ++c) {
        double const x = (c % perRow) * 3.0;
        // Integer division gives the row: curve 85 sits in column 5 of row 2, at (15, 6). The
        // spacing of 3 leaves gaps of 1 between circles of radius 1.
        double const y = (c / perRow) * 3.0;
        VectorArray<Vec3<double>, double> p;
        // A closed curve doesn't repeat its first point, so 32 points give 32 lines; an open one
        // needs 9 points for 8 lines and spans 0.3 * 8 = 2.4 in x.
        int const n = closed ? 32 : 9;
        for (int k = 0; k < n; ++k) {
            double const a = closed ? 2.0 * 3.14159265358979323846 * k / n : 0.3 * k;
            p.Add(closed ? Vec3<double>(x + std::cos(a), y + std::sin(a), 0)
                         : Vec3<double>(x + a, y + 0.2 * std::sin(3.0 * a), 0),
                  n);
        }
        set.AddPolyLine(p, closed, -1, count);
    }
}

void BM_GObjExtrudeCursPolys(benchmark::State& state) {
    SinkElements sink;
    Curs curves;
    BenchGObjCurves(curves, static_cast<int>(state.range(0)), true);
    for (auto _ : state) {
        GObj o(sink);
        o.extrudeCurs_Polys(curves, 0.01, Vec3<double>(0, 0, 2.5));
        benchmark::DoNotOptimize(o.m_polys.m_pols.Length());
    }
    // Counts curves rather than polygons, so the reported rate is curves per second.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_GObjExtrudeCursPolys)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_GObjExtrudeOpenCursNurbs(benchmark::State& state) {
    SinkElements sink;
    Curs curves;
    BenchGObjCurves(curves, static_cast<int>(state.range(0)), false);
    for (auto _ : state) {
        GObj o(sink);
        o.ExtrudeOpenCurs_Nurbs(curves, Vec3<double>(0, 0, 2.5));
        benchmark::DoNotOptimize(o.m_polys.m_surfs.Length());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_GObjExtrudeOpenCursNurbs)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
