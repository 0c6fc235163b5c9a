// The automatic roof over footprints of 4, 50, 500 and 2 000 corners: the whole build (the
// skeleton of the outline's wavefront, export of the faces). Three families: regular polygons
// (convex), random orthogonal polygons and, to 5 000 corners, regular polygons with jittered
// radii (about half the corners reflex), these also round eight courtyards, and the wavefront
// alone over the jittered ones. Then the roof object's whole rebuild over a parent polygon of 50
// corners. A 50-corner roof must rebuild within one 16 ms frame. Counters: the wavefront events,
// and whether the roof came out closed (1) or not (0).

#include "RoofKit.h"

#include "objects/roof/AutoRoofObj.h"
#include "objects/roof/AutoRoofWavefront.h"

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

// The wavefront alone over the jittered outline (no footprint, no faces): the skeleton's own
// share of the roof's build.
void BM_RoofWavefrontJittered(benchmark::State& state) {
    Loop const outline = JitteredPolygon(static_cast<int>(state.range(0)), 10.0, 0.05, 7);
    int const n = static_cast<int>(outline.size());
    double const tol = ScaleOf(outline) / 10000.0;
    RoofWaveSkeleton skel;
    for (auto _ : state) {
        RoofWavefront(outline, 20 * n + 100, tol, skel);
        benchmark::DoNotOptimize(skel.nodes.data());
    }
    state.counters["steps"] = skel.steps;
    state.counters["nodes"] = static_cast<double>(skel.nodes.size());
}
BENCHMARK(BM_RoofWavefrontJittered)->Arg(800)->Arg(5000)->Unit(benchmark::kMillisecond);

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

// A courtyard of n corners (a regular polygon of radius 10) in a square of side 40: the roof
// object's whole rebuild with the outline a polygon and the courtyard a closed curve of the
// parent (the footprint tells the courtyard from a filled hole segment by segment), against the
// same footprint handed to the roof build as a flat face with its hole (no footprint search).
Loop CourtyardLoop(int n) {
    Loop yard = Reversed(RegularPolygon(n, 10.0));
    for (V2& p : yard) p = V2(p.x + 20.0, p.y + 20.0);
    return yard;
}

// The second argument 1: the wavefront stops after one event, so that what is left is the
// footprint (the outline, the courtyard told from a filled hole) and the setup of the wavefront.
void BM_AutoRoofObjCourtyardCurve(benchmark::State& state) {
    int const n = static_cast<int>(state.range(0));
    int const maxIter = state.range(1) == 1 ? 1 : 20 * n + 100;
    MemElements parentElems;
    MemElements sink;
    GObj parent(parentElems);
    CSys<double> const cs = WorkPlane();
    DynamicArray<int> idx;
    for (V2 const& p : Rect(40, 40)) {
        V3 w;
        cs.CalcPntCsToWorld(w, p.x, p.y, 0.0);
        idx.Add(parent.m_polys.m_pnts.AddPoint(w, 64), 64);
    }
    parent.m_polys.AddPol(idx, 4);
    VectorArray<Vec3<double>, double> pts;
    for (V2 const& p : CourtyardLoop(n)) {
        V3 w;
        cs.CalcPntCsToWorld(w, p.x, p.y, 0.0);
        pts.Add(w, n);
    }
    parent.m_curs.AddPolyLine(pts, true, -1, 1);
    AutoRoofObj o(sink);
    int refused = 0;
    for (auto _ : state) {
        o.ResetGeom();
        refused = o.AllocAutoRoof(parent, 0, std::numbers::pi / 4.0, maxIter, 0.05, 1e-6, cs);
        benchmark::DoNotOptimize(o.m_polys.m_pols.Length());
    }
    state.counters["corners"] = n + 4;
    state.counters["polygons"] = o.m_polys.m_pols.Length();
    state.counters["refused"] = refused;
}
BENCHMARK(BM_AutoRoofObjCourtyardCurve)
    ->ArgsProduct({{1250, 2500, 5000, 6000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

void BM_AutoRoofCourtyardFace(benchmark::State& state) {
    int const n = static_cast<int>(state.range(0));
    int refused = 0;
    for (auto _ : state) {
        RoofRun run;
        run.AddFootprint(Rect(40, 40), {CourtyardLoop(n)});
        run.steps = AllocAutoRoofPolys(run.polys, std::numbers::pi / 4.0, 20 * n + 100, 1e-6,
                                       run.cs, &refused);
        run.polys.FSurfToPolys();
        benchmark::DoNotOptimize(run.polys.m_pols.Length());
    }
    state.counters["refused"] = refused;
}
BENCHMARK(BM_AutoRoofCourtyardFace)
    ->Arg(1250)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(6000)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
