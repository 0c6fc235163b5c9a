// Curve segments: evaluation, point projection of 1e5 points onto a cubic NURBS segment of 50
// spans, the arc-length cache of that segment, and the intersection of two such segments that
// cross each other about a hundred times in the view plane.

#include "geom/curve/SegCutEdg.h"
#include "geom/segment/NewPntCnt.h"
#include "geom/segment/NurbsSegment.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

constexpr int kSpans = 50;
constexpr int kProjections = 100000;

// A wavy rational cubic along x; phase shifts the wave so that two of them cross.
template <class T>
std::unique_ptr<NurbsSegment<T>> Wave(double phase) {
    int const n = kSpans + 3;
    DynamicArray<Vec3<T>> pos;
    DynamicArray<T> w;
    for (int i = 0; i < n; ++i) {
        pos.Add(Vec3<T>(T(i), T(std::sin(1.3 * i + phase)), T(0.1 * std::cos(0.4 * i))), n);
        w.Add(T(0.8 + 0.4 * ((i * 5) % 3) / 2.0), n);
    }
    return std::make_unique<NurbsSegment<T>>(pos, &w, e_p3, false);
}

template <class T>
void BM_SegPoint(benchmark::State& state) {
    auto const seg = Wave<T>(0);
    T const t0 = seg->StartT();
    T const t1 = seg->EndT();
    for (auto _ : state) {
        Vec3<T> acc(0, 0, 0);
        Vec3<T> p;
        for (int k = 0; k < kProjections; ++k) {
            seg->CalcPnt(p, t0 + (t1 - t0) * T(k) / T(kProjections - 1));
            acc += p;
        }
        benchmark::DoNotOptimize(acc);
    }
    state.SetItemsProcessed(state.iterations() * kProjections);
}

template <class T>
void BM_SegProjectPoint(benchmark::State& state) {
    auto const seg = Wave<T>(0);
    DynamicArray<Vec3<T>> pts;
    for (int k = 0; k < kProjections; ++k) {
        double const x = (kSpans + 2.0) * k / (kProjections - 1);
        pts.Add(Vec3<T>(T(x), T(1.5 * std::sin(7.1 * k)), T(0.3 * std::cos(3.3 * k))),
                kProjections);
    }
    T const tol = sizeof(T) == 8 ? T(1e-10) : T(1e-5);
    for (auto _ : state) {
        int found = 0;
        for (int k = 0; k < kProjections; ++k) {
            SegCut<T, Vec3<T>> cut;
            found += seg->IteratePnt(cut, pts[k], std::numeric_limits<T>::max(), tol) ? 1 : 0;
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kProjections);
}

template <class T>
void BM_SegArcLength(benchmark::State& state) {
    auto seg = Wave<T>(0);
    T const tol = sizeof(T) == 8 ? T(1e-8) : T(1e-4);
    for (auto _ : state) benchmark::DoNotOptimize(seg->AllocLength(tol));
}

template <class T>
void BM_SegIntersect(benchmark::State& state) {
    auto const a = Wave<T>(0);
    auto const b = Wave<T>(2.0);
    T const tol = sizeof(T) == 8 ? T(1e-9) : T(1e-5);
    int cuts = 0;
    for (auto _ : state) {
        SegCutEdg<T> ea(a.get());
        SegCutEdg<T> eb(b.get());
        NewPntCnt cnt;
        cuts = SegCutEdg<T>::IntersectSeg(cnt, ea, eb, false, e_PAxisPosZ, tol, T(100) * tol);
        benchmark::DoNotOptimize(cuts);
    }
    state.counters["crossings"] = cuts;
}

} // namespace

BENCHMARK_TEMPLATE(BM_SegPoint, double)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_SegPoint, float)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_SegProjectPoint, double)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_SegProjectPoint, float)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_SegArcLength, double)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_SegArcLength, float)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_SegIntersect, double)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_SegIntersect, float)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
