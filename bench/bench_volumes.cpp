// Rays through a volume set: 1e5 rays cast against every object of a set of 100 cubes (10 x 10
// in x and y, each an object of six faces), collecting and sorting their hits, and 1e5
// point-inside tests against a set of 1 000 cubes. Every ray runs along x through one row.

#include "../tests/support/MemElements.h"
#include "mesh/boolean/CRay.h"
#include "mesh/boolean/CVolumes.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// nz layers of 10 x 10 unit cubes on a grid of pitch 2, one host object each.
std::unique_ptr<MemElements> CubeHost(int nz) {
    auto m = std::make_unique<MemElements>();
    std::vector<std::vector<int>> const faces = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                                 {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j)
            for (int k = 0; k < nz; ++k) {
                int c[8];
                for (int b = 0; b < 8; ++b)
                    c[b] = m->AddVertex(Vec3<double>(2.0 * i + ((b & 1) ? 1 : 0),
                                                     2.0 * j + ((b & 2) ? 1 : 0),
                                                     2.0 * k + ((b & 4) ? 1 : 0)));
                for (auto const& f : faces)
                    m->AddPolygon(MemElements::e_Face, {c[f[0]], c[f[1]], c[f[2]], c[f[3]]});
            }
    m->Load();
    return m;
}

void BM_RaysThroughVolumeSet(benchmark::State& state) {
    auto host = CubeHost(1);
    CVolumes set(*host, true, false);
    int const n = static_cast<int>(state.range(0));
    long hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (int r = 0; r < n; ++r) {
            double const y = 2.0 * (r % 10) + 0.1 + 0.8 * ((r * 7919) % 1000) / 1000.0;
            double const z = 0.1 + 0.8 * ((r * 104729) % 997) / 997.0;
            CRay ray(Vec3<double>(-1.0, y, z), Vec3<double>(1.0, 0.0, 0.0));
            ray.CutRay(set, 1e-9);
            if (ray.cuts.Length() > 1) SortArray(ray.cuts.m_buffer, 0, ray.cuts.Length() - 1);
            hits += ray.cuts.Length();
        }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = static_cast<double>(hits);
    state.counters["objects"] = set.objects.Length();
}
BENCHMARK(BM_RaysThroughVolumeSet)
    ->Arg(1000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_PointInsideTests(benchmark::State& state) {
    auto host = CubeHost(10);
    CVolumes set(*host, true, false);
    int const n = 100000;
    long inside = 0;
    for (auto _ : state) {
        inside = 0;
        for (int r = 0; r < n; ++r) {
            int const o = r % 1000;
            double const f = ((r * 7919) % 1000) / 1000.0;
            Vec3<double> const p(2.0 * (o / 100) + 1.5 * f, 2.0 * ((o / 10) % 10) + 0.5,
                                 2.0 * (o % 10) + 0.5);
            inside += set.CalcPointInside(o, p, 1e-9);
        }
        benchmark::DoNotOptimize(inside);
    }
    state.counters["inside"] = static_cast<double>(inside);
}
BENCHMARK(BM_PointInsideTests)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
