// The primitive builders as the tools rebuild them on every change: a pipe swept along a
// 1 000-point rail (square and circular profiles, polygons with UVs, straight and rounded
// rails) and a sphere of about 10 000 polygons (with UVs). Each rebuild should fit in a frame
// (16 ms).

#include "base/VectorArray.h"
#include "mesh/polys/SinkElements.h"
#include "mesh/polys/st_UV_OPTIONS.h"
#include "objects/prim/PrimPipe.h"
#include "objects/prim/_PrimObj.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// A winding rail of n points climbing slowly, with a corner radius at every point.
void BenchPrimRail(VectorArray<Vec3<double>, double>& pts, DynamicArray<double>& radii, int n) {
    for (int k = 0; k < n; ++k) {
        double const t = 0.05 * k;
        pts.Add(Vec3<double>(t * 4 + std::sin(t) * 3, std::cos(t * 1.3) * 5, 0.01 * k), n);
        radii.Add(0.2, n);
    }
}

// range(0): profile shape, range(1): rail mode.
void BM_PrimPipe(benchmark::State& state) {
    SinkElements sink;
    VectorArray<Vec3<double>, double> pts;
    DynamicArray<double> radii;
    BenchPrimRail(pts, radii, 1000);
    int const shape = static_cast<int>(state.range(0));
    int const rail = static_cast<int>(state.range(1));
    for (auto _ : state) {
        _PrimObj o(sink);
        st_UV_OPTIONS uv;
        uv.Active = 1;
        o.AllocPipe(e_PolysTypePolygons, shape, 0.3, 4, rail, 2, pts, radii, Vec3<double>(0, 0, 1),
                    false, -1, nullptr, uv, 1e-6);
        benchmark::DoNotOptimize(o.m_polys.m_pols.Length());
        state.counters["polygons"] = o.m_polys.m_pols.Length();
    }
}
BENCHMARK(BM_PrimPipe)
    ->Args({e_PipeShapeSquare, e_PipePrimLine})
    ->Args({e_PipeShapeCircle, e_PipePrimLine})
    ->Args({e_PipeShapeCircle, e_PipePrimRound})
    ->Unit(benchmark::kMillisecond);

// sides 35: 8 x 35^2 = 9 800 polygons.
void BM_PrimSphere(benchmark::State& state) {
    SinkElements sink;
    int const sides = static_cast<int>(state.range(0));
    for (auto _ : state) {
        _PrimObj o(sink);
        st_UV_OPTIONS uv;
        uv.Active = 1;
        o.AllocSphere(e_PolysTypePolygons, 0, 1, nullptr, 0, sides, -1, nullptr, uv);
        benchmark::DoNotOptimize(o.m_polys.m_pols.Length());
        state.counters["polygons"] = o.m_polys.m_pols.Length();
    }
}
BENCHMARK(BM_PrimSphere)->Arg(35)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
