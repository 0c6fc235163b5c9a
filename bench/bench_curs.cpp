// Curve groups of 1 000 curves: 500 squares on a 25 x 20 grid, each with a smaller square inside
// it (a hole), all in the XY plane, grouped into outline and hole loops.

#include "base/VectorArray.h"
#include "mesh/curs/CGroups.h"
#include "mesh/curs/Curs.h"

#include <benchmark/benchmark.h>

namespace {

void AddSquare(Curs& set, double x, double y, double s) {
    VectorArray<Vec3<double>, double> p;
    p.Add(Vec3<double>(x, y, 0), 4);
    p.Add(Vec3<double>(x + s, y, 0), 4);
    p.Add(Vec3<double>(x + s, y + s, 0), 4);
    p.Add(Vec3<double>(x, y + s, 0), 4);
    set.AddPolyLine(p, true, -1, 1024);
}

void BM_CurveGroups1000(benchmark::State& state) {
    Curs set;
    for (int i = 0; i < 25; ++i)
        for (int j = 0; j < 20; ++j) {
            AddSquare(set, 3.0 * i, 3.0 * j, 2.0);
            AddSquare(set, 3.0 * i + 0.5, 3.0 * j + 0.5, 1.0);
        }
    int groups = 0;
    for (auto _ : state) {
        CGroups g(set, e_PAxisPosZ, 1e-9);
        groups = g.groups.Length();
        benchmark::DoNotOptimize(groups);
    }
    state.counters["groups"] = groups;
}
BENCHMARK(BM_CurveGroups1000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
