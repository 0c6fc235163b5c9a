// Curve segments: evaluation, point projection of 1e5 points onto a cubic NURBS segment of 50
// spans, the arc-length cache of that segment, and the intersection of two such segments that
// cross each other about a hundred times in the view plane.
//
// The point paths of a 100-span segment against the bare kernel: the span search, basis
// functions and homogeneous sum written out here (BM_BareBasis), the segment's own CalcPnt and
// the curve's, each at random parameters and at parameters in ascending order (drawing and
// sampling walk a curve that way); and the projection of points onto that segment. The ratios
// to the bare kernel are printed after the table.

#include "BenchRatio.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/curve/SegCutEdg.h"
#include "geom/elem/Points.h"
#include "geom/knot/BasisFuns.h"
#include "geom/knot/NewPntCnt.h"
#include "geom/segment/NurbsSegment.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <random>
#include <string>

namespace {

constexpr int kSpans = 50;
constexpr int kProjections = 100000;

// A wavy rational cubic along x; phase shifts the wave so that two of them cross.
template <class T>
std::unique_ptr<NurbsSegment<T>> Wave(double phase, int spans = kSpans) {
    int const n = spans + 3;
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

constexpr int kLongSpans = 100;
constexpr int kPoints = 100000;

// The parameters of one run: kPoints in ascending order over the whole range, or the same
// count drawn at random (fixed seed, so that every run and every path sees the same ones).
template <class T>
DynamicArray<T> Params(NurbsSegment<T> const& seg, bool ascending) {
    T const t0 = seg.StartT();
    T const t1 = seg.EndT();
    DynamicArray<T> ts;
    ts.ReAlloc(kPoints);
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> pick(0.0, 1.0);
    for (int k = 0; k < kPoints; ++k) {
        double const f = ascending ? double(k) / double(kPoints - 1) : pick(rng);
        ts[k] = t0 + (t1 - t0) * T(f);
    }
    return ts;
}

// The kernel alone: span search, basis functions and the homogeneous sum, no checks.
template <class T>
void BM_BareBasis(benchmark::State& state) {
    auto const seg = Wave<T>(0, kLongSpans);
    DynamicArray<T> const ts = Params(*seg, state.range(0) != 0);
    BKnot<T> const& knot = seg->m_knot;
    ObjectArray<PntPw<T>> const& cp = seg->m_cp;
    int const p = knot.m_p;
    for (auto _ : state) {
        Vec3<T> acc(0, 0, 0);
        for (int k = 0; k < kPoints; ++k) {
            T const u = ts[k];
            int const span = knot.FindSpan(u);
            T N[4];
            BasisFuns(N, span, u, knot);
            Vec4<T> h(0, 0, 0, 0);
            for (int j = 0; j <= p; ++j) h = h + cp[span - p + j].m_pw * N[j];
            acc += Vec3<T>(h.x / h.w, h.y / h.w, h.z / h.w);
        }
        benchmark::DoNotOptimize(acc);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

// Through the segment interface, as callers hold segments.
template <class T>
void BM_SegCalcPnt(benchmark::State& state) {
    auto const seg = Wave<T>(0, kLongSpans);
    DynamicArray<T> const ts = Params(*seg, state.range(0) != 0);
    BaseSegment<T> const& s = *seg;
    for (auto _ : state) {
        Vec3<T> acc(0, 0, 0);
        Vec3<T> p;
        for (int k = 0; k < kPoints; ++k) {
            s.CalcPnt(p, ts[k]);
            acc += p;
        }
        benchmark::DoNotOptimize(acc);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

// Through the curve interface, the segment held by a one-segment curve.
template <class T>
void BM_CurveCalcPnt(benchmark::State& state) {
    Points<T> store;
    auto* seg = Wave<T>(0, kLongSpans).release();
    DynamicArray<T> const ts = Params(*seg, state.range(0) != 0);
    NurbsCurve<T> curve(store, seg, false);
    BaseCurve<T> const& c = curve;
    for (auto _ : state) {
        Vec3<T> acc(0, 0, 0);
        Vec3<T> p;
        for (int k = 0; k < kPoints; ++k) {
            c.CalcPnt(p, 0, ts[k]);
            acc += p;
        }
        benchmark::DoNotOptimize(acc);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

// One projection onto the 100-span segment, over a thousand points around it.
template <class T>
void BM_SegProject100(benchmark::State& state) {
    auto const seg = Wave<T>(0, kLongSpans);
    constexpr int kTargets = 1000;
    DynamicArray<Vec3<T>> pts;
    for (int k = 0; k < kTargets; ++k) {
        double const x = (kLongSpans + 2.0) * k / (kTargets - 1);
        pts.Add(Vec3<T>(T(x), T(1.5 * std::sin(7.1 * k)), T(0.3 * std::cos(3.3 * k))), kTargets);
    }
    T const tol = sizeof(T) == 8 ? T(1e-10) : T(1e-5);
    int k = 0;
    for (auto _ : state) {
        SegCut<T, Vec3<T>> cut;
        benchmark::DoNotOptimize(seg->IteratePnt(cut, pts[k], std::numeric_limits<T>::max(), tol));
        k = k + 1 == kTargets ? 0 : k + 1;
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK_TEMPLATE(BM_BareBasis, double)->ArgName("seq")->Arg(0)->Arg(1);
BENCHMARK_TEMPLATE(BM_BareBasis, float)->ArgName("seq")->Arg(0)->Arg(1);
BENCHMARK_TEMPLATE(BM_SegCalcPnt, double)->ArgName("seq")->Arg(0)->Arg(1);
BENCHMARK_TEMPLATE(BM_SegCalcPnt, float)->ArgName("seq")->Arg(0)->Arg(1);
BENCHMARK_TEMPLATE(BM_CurveCalcPnt, double)->ArgName("seq")->Arg(0)->Arg(1);
BENCHMARK_TEMPLATE(BM_CurveCalcPnt, float)->ArgName("seq")->Arg(0)->Arg(1);
BENCHMARK_TEMPLATE(BM_SegProject100, double)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_SegProject100, float)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_SegPoint, double)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_SegPoint, float)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_SegProjectPoint, double)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_SegProjectPoint, float)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_SegArcLength, double)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_SegArcLength, float)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_SegIntersect, double)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_SegIntersect, float)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return RunWithRatios(argc, argv, [](RatioReporter const& times) {
        for (char const* type : {"double", "float"})
            for (char const* seq : {"0", "1"}) {
                std::string const tail = std::string("<") + type + ">/seq:" + seq;
                std::string const bare = "BM_BareBasis" + tail;
                double const seg = times.CpuRatio("BM_SegCalcPnt" + tail, bare);
                double const cur = times.CpuRatio("BM_CurveCalcPnt" + tail, bare);
                if (seg > 0.0 && cur > 0.0)
                    std::printf("%s, %s: segment / bare %.2f, curve / bare %.2f\n", type,
                                seq[0] == '1' ? "ascending" : "random", seg, cur);
            }
    });
}
