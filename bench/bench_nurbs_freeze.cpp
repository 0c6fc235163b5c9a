// Display tessellation of a NURBS surface as the surface polygon type asks for it: a rational
// bicubic patch of 16 x 16 control points at display division 16 (a 241 x 241 point grid),
// with normals and control weights, and the same without control weights.

#include "base/DynamicGrid.h"
#include "geom/elem/Points.h"
#include "geom/surface/NurbsSurface.h"
#include "host/NurbsFreeze.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr int kCp = 16;
constexpr int kDivision = 16;

struct Patch {
    Points<float> store;
    NurbsSurface<float> surface{store};

    Patch() {
        DynamicGrid<int> ids;
        DynamicGrid<float> weights;
        AllocGridFnc(ids.m_rows, ids.m_count_u, ids.m_count_v, ids.m_capacity_u, ids.m_capacity_v,
                     kCp, kCp);
        AllocGridFnc(weights.m_rows, weights.m_count_u, weights.m_count_v, weights.m_capacity_u,
                     weights.m_capacity_v, kCp, kCp);
        for (int i = 0; i < kCp; ++i)
            for (int j = 0; j < kCp; ++j) {
                float const z = 0.4f * std::sin(0.5f * float(i)) * std::cos(0.3f * float(j));
                ids.m_rows[i][j] = store.AddPoint(Vec3<float>(float(i), float(j), z), kCp * kCp);
                weights.m_rows[i][j] = 1.f + 0.25f * float((i + j) % 3);
            }
        surface.AllocGrid(ids, &weights);
    }
};

void BM_NurbsFreezeBicubic16(benchmark::State& state) {
    Patch const patch;
    bool const control = state.range(0) != 0;
    for (auto _ : state) {
        NurbsFreeze<float> f;
        f.AllocNSurf(patch.surface, kDivision, true, control);
        benchmark::DoNotOptimize(f.m_idx.m_buffer);
    }
    state.SetLabel(control ? "with control weights" : "points, normals, quads, outlines");
}

} // namespace

BENCHMARK(BM_NurbsFreezeBicubic16)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
