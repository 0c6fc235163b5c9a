// The automatic roof over footprints of 4, 50, 500 and 2 000 corners: the whole build (the
// skeleton of the outline's wavefront, export of the faces). Three families: regular polygons
// (convex), random orthogonal polygons and, to 5 000 corners, regular polygons with jittered
// radii (about half the corners reflex), these also round eight courtyards. Then the roof object's
// whole rebuild over a parent polygon of 50 corners. A 50-corner roof must rebuild within one 16 ms
// frame. Counters: the wavefront events, and whether the roof came out closed (1) or not (0).

#include "RoofKit.h"

#include "objects/roof/AutoRoofObj.h"

#include <benchmark/benchmark.h>

#include <numbers>

namespace {

using namespace roofkit;

// A random orthogonal footprint of about n corners.
Loop OrthoFootprint(int n) {
    if (n <= 4) return Rect(2, 1);
    return RandomOrthogonal(n * 10 / 18, 3);
}

void RunRoof(benchmark::State& state, Loop const& outline, std::vector<Loop> const& yards = {}) {
    int steps = 0;
    bool closed = false;
    double const tol = ScaleOf(outline) / 10000.0;
    for (auto _ : state) {
        RoofRun run;
        run.AddFootprint(outline, yards);
        run.Build(std::numbers::pi / 4.0, 20 * static_cast<int>(outline.size()) + 100, tol);
        state.PauseTiming();
        steps = run.steps;
        run.polys.FSurfToPolys();
        closed = IsClosedSurface(Faces(run));
        state.ResumeTiming();
    }
    state.counters["corners"] = static_cast<double>(outline.size());
    state.counters["steps"] = steps;
    state.counters["closed"] = closed ? 1 : 0;
}

void BM_AutoRoofConvex(benchmark::State& state) {
    RunRoof(state, RegularPolygon(static_cast<int>(state.range(0)), 10.0));
}
BENCHMARK(BM_AutoRoofConvex)->Arg(4)->Arg(50)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_AutoRoofOrthogonal(benchmark::State& state) {
    RunRoof(state, OrthoFootprint(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_AutoRoofOrthogonal)
    ->Arg(4)
    ->Arg(50)
    ->Arg(500)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond);

// Regular polygons with jittered radii: about half the corners reflex, each a split event
// candidate.
void BM_AutoRoofJittered(benchmark::State& state) {
    RunRoof(state, JitteredPolygon(static_cast<int>(state.range(0)), 10.0, 0.05, 7));
}
BENCHMARK(BM_AutoRoofJittered)->Arg(500)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond);

// The same outlines round eight jittered courtyards of 25 corners on a ring half-way out: the
// wavefront joins each courtyard's cycle to the outline's, and splits sort the courtyards
// between the pieces until they are all joined.
void BM_AutoRoofJitteredYards(benchmark::State& state) {
    std::vector<Loop> yards;
    for (int k = 0; k < 8; ++k) {
        double const a = 2.0 * std::numbers::pi * k / 8;
        Loop yard = Reversed(JitteredPolygon(25, 1.2, 0.2, 11 + k));
        for (V2& p : yard) p = V2(p.x + 5.5 * std::cos(a), p.y + 5.5 * std::sin(a));
        yards.push_back(yard);
    }
    RunRoof(state, JitteredPolygon(static_cast<int>(state.range(0)), 10.0, 0.05, 7), yards);
}
BENCHMARK(BM_AutoRoofJitteredYards)->Arg(500)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond);

// The automatic roof object's rebuild over a parent polygon of about 50 corners:
// the footprint found at the top of the parent, the skeleton, the faces turned into polygons
// and the material, as the object does on every change of its options.
void RunRoofObj(benchmark::State& state, Loop const& outline) {
    MemElements parentElems;
    MemElements sink;
    GObj parent(parentElems);
    CSys<double> const cs = WorkPlane();
    DynamicArray<int> idx;
    for (V2 const& p : outline) {
        V3 w;
        cs.CalcPntCsToWorld(w, p.x, p.y, 0.0);
        idx.Add(parent.m_polys.m_pnts.AddPoint(w, 64), 64);
    }
    parent.m_polys.AddPol(idx, 4);
    AutoRoofObj o(sink);
    double const tol = ScaleOf(outline) / 10000.0;
    for (auto _ : state) {
        o.ResetGeom();
        o.AllocAutoRoof(parent, 0, std::numbers::pi / 4.0, 10000, 0.05, tol, cs);
        benchmark::DoNotOptimize(o.m_polys.m_pols.Length());
    }
    state.counters["corners"] = static_cast<double>(outline.size());
    state.counters["polygons"] = o.m_polys.m_pols.Length();
}

void BM_AutoRoofObjRebuildOrthogonal(benchmark::State& state) {
    RunRoofObj(state, OrthoFootprint(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_AutoRoofObjRebuildOrthogonal)->Arg(50)->Unit(benchmark::kMillisecond);

// A comb of 12 teeth: 48 right-angled corners, split events at every tooth.
void BM_AutoRoofObjRebuildComb(benchmark::State& state) {
    RunRoofObj(state, Comb(static_cast<int>(state.range(0)) / 4, 2.0, 1.0));
}
BENCHMARK(BM_AutoRoofObjRebuildComb)->Arg(48)->Unit(benchmark::kMillisecond);

void BM_AutoRoofObjRebuildConvex(benchmark::State& state) {
    RunRoofObj(state, RegularPolygon(static_cast<int>(state.range(0)), 10.0));
}
BENCHMARK(BM_AutoRoofObjRebuildConvex)->Arg(50)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
