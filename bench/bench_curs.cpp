// Curve groups in the XY plane, grouped into outline and hole loops: squares on a grid, each
// with a smaller square inside it (a hole), 1 000, 4 000 and 16 000 closed curves; and the same
// squares drawn as four separate lines each, so that every group is gathered from open curves
// that meet at their ends. Then the crossings of two such sets of squares.

#include "base/VectorArray.h"
#include "mesh/curs/CGroups.h"
#include "mesh/curs/Curs.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

void AddSquare(Curs& set, double x, double y, double s) {
    VectorArray<Vec3<double>, double> p;
    p.Add(Vec3<double>(x, y, 0), 4);
    p.Add(Vec3<double>(x + s, y, 0), 4);
    p.Add(Vec3<double>(x + s, y + s, 0), 4);
    p.Add(Vec3<double>(x, y + s, 0), 4);
    set.AddPolyLine(p, true, -1, 1024);
}

void AddSquareOfLines(Curs& set, double x, double y, double s) {
    Vec3<double> const c[] = {Vec3<double>(x, y, 0), Vec3<double>(x + s, y, 0),
                              Vec3<double>(x + s, y + s, 0), Vec3<double>(x, y + s, 0)};
    for (int k = 0; k < 4; ++k) {
        VectorArray<Vec3<double>, double> p;
        p.Add(c[k], 2);
        p.Add(c[(k + 1) % 4], 2);
        set.AddPolyLine(p, false, -1, 1024);
    }
}

// Squares with holes on a grid of 5 : 4 cells, as many as give state.range(0) curves.
template <class AddOne>
void TimeGroups(benchmark::State& state, int curvesPerSquare, AddOne const& add) {
    int const cells = static_cast<int>(state.range(0)) / (2 * curvesPerSquare);
    int const rows = static_cast<int>(std::lround(std::sqrt(cells * 4.0 / 5.0)));
    int const cols = cells / rows;
    Curs set;
    for (int i = 0; i < cols; ++i)
        for (int j = 0; j < rows; ++j) {
            add(set, 3.0 * i, 3.0 * j, 2.0);
            add(set, 3.0 * i + 0.5, 3.0 * j + 0.5, 1.0);
        }
    int groups = 0;
    int holes = 0;
    for (auto _ : state) {
        CGroups g(set, e_PAxisPosZ, 1e-9);
        groups = g.groups.Length();
        holes = 0;
        for (int k = 0; k < groups; ++k) holes += g.groups[k]->innerLoops.CurCount();
        benchmark::DoNotOptimize(groups);
    }
    state.counters["curves"] = set.CurCount();
    state.counters["groups"] = groups;
    state.counters["holeLoops"] = holes;
}

void BM_CurveGroups(benchmark::State& state) {
    TimeGroups(state, 1, AddSquare);
}
BENCHMARK(BM_CurveGroups)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(16000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_CurveGroupsOfLines(benchmark::State& state) {
    TimeGroups(state, 4, AddSquareOfLines);
}
BENCHMARK(BM_CurveGroupsOfLines)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(16000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Two sets of state.range(0) closed squares each on a grid, every square of the second set
// crossing one square of the first twice: the crossings of the two sets (a Boolean of curves
// starts with them).
void BM_CutTwoSets(benchmark::State& state) {
    int const count = static_cast<int>(state.range(0));
    int const side = static_cast<int>(std::lround(std::sqrt(double(count))));
    int cuts = 0;
    // Made and dropped outside the timed part: the sets keep the cut states.
    std::unique_ptr<Curs> loops, tool;
    std::unique_ptr<Container<Index>> tokens;
    for (auto _ : state) {
        state.PauseTiming();
        loops = std::make_unique<Curs>();
        tool = std::make_unique<Curs>();
        tokens = std::make_unique<Container<Index>>();
        for (int i = 0; i < side; ++i)
            for (int j = 0; j < side; ++j) {
                AddSquare(*loops, 3.0 * i, 3.0 * j, 2.0);
                AddSquare(*tool, 3.0 * i + 1.0, 3.0 * j + 1.0, 1.5);
            }
        state.ResumeTiming();
        loops->CutCursCurs(*tokens, *tool, 1e-9, e_PAxisPosZ);
        cuts = tokens->Length();
        benchmark::DoNotOptimize(cuts);
    }
    state.counters["curvesPerSet"] = side * side;
    state.counters["crossings"] = cuts;
}
BENCHMARK(BM_CutTwoSets)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(16000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

BENCHMARK_MAIN();
