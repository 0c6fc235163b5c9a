// Shingles laid over a 10 x 10 roof with 0.3 x 0.4 pieces (overlaps 0.05 across, 0.1 up):
// the whole build of the shingle builder over a 10 x 10 gable and a 10 x 8 hip roof at 45
// degrees, every face piece near its roof volume's sides clipped by the volume's planes, and
// for comparison by the polygon boolean the planes stand in for. The ridge, hips and barges
// get their pieces too. Counters: pieces laid and output polygons. The goal for each roof is
// one 16 ms frame.

#include "BenchRatio.h"
#include "ShingleKit.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

using namespace shinglekit;

void RunShingles(benchmark::State& state, bool hip, e_ShingleClip clip = e_ShingleClipPlanes) {
    int pieces = 0;
    int polygons = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ShingleRun run;
        if (hip)
            run.Hip(10.0, 8.0);
        else
            run.Gable(10.0, 10.0, 5.0);
        run.shapes.Take(run.Shape(e_PartShingle, V3(0.3, 0.4, 0.02)));
        run.shapes.Take(run.Shape(e_PartTop, V3(0.3, 0.4, 0.05)));
        run.shapes.Take(run.Shape(e_PartSlope, V3(0.3, 0.4, 0.05)));
        run.shapes.Take(run.Shape(e_PartBargeLeft, V3(0.2, 0.4, 0.04)));
        run.shapes.Take(run.Shape(e_PartBargeRight, V3(0.2, 0.4, 0.04)));
        run.Val(e_ValOverlayX) = 0.05;
        run.Val(e_ValOverlayY) = 0.1;
        run.Val(e_ValOverlayTop) = 0.1;
        run.Val(e_ValOverlaySlope) = 0.1;
        run.Val(e_ValOverlayBarge) = 0.1;
        run.Val(e_ValOverhangY) = 0.3;
        state.ResumeTiming();
        run.Build(true, clip);
        state.PauseTiming();
        pieces = 0;
        for (int k = 0; k < run.stat.m_counts.Length(); ++k) pieces += run.stat.m_counts[k];
        polygons = run.out.m_pols.Length();
        state.ResumeTiming();
    }
    state.counters["pieces"] = pieces;
    state.counters["polygons"] = polygons;
}

void BM_ShinglesGable10x10(benchmark::State& state) {
    RunShingles(state, false);
}
void BM_ShinglesHip10x8(benchmark::State& state) {
    RunShingles(state, true);
}
void BM_ShinglesGable10x10Boolean(benchmark::State& state) {
    RunShingles(state, false, e_ShingleClipBoolean);
}
void BM_ShinglesHip10x8Boolean(benchmark::State& state) {
    RunShingles(state, true, e_ShingleClipBoolean);
}

} // namespace

BENCHMARK(BM_ShinglesGable10x10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShinglesHip10x8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShinglesGable10x10Boolean)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShinglesHip10x8Boolean)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return RunWithRatios(argc, argv, [](RatioReporter const& times) {
        for (char const* name : {"BM_ShinglesGable10x10", "BM_ShinglesHip10x8"})
            if (BenchTime const* t = times.Find(name))
                std::printf("%s: %.1f ms (goal 16 ms)\n", name, t->real * 1e3);
        for (char const* name : {"BM_ShinglesGable10x10", "BM_ShinglesHip10x8"}) {
            double const r = times.RealRatio(std::string(name) + "Boolean", name);
            if (r > 0.0) std::printf("%s: the boolean clip takes %.2f times as long\n", name, r);
        }
    });
}
