// Cap hole of a 500-edge hole through the stand-in host: a tube closed at the bottom whose open
// rim is flat (one polygon) or saddle-shaped (the corner-clipping search). Each iteration reads
// the snapshot, finds, merges and caps the hole, and throws the edit away.

#include "SimEdit.h"
#include "SimMesh.h"
#include "host/LwLegacyMeshEdit.h"
#include "mesh/legacy/CapHole.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

void Tube(SimMesh& m, int n, double amplitude) {
    std::vector<HostPointId> p;
    for (int ring = 0; ring < 2; ++ring)
        for (int i = 0; i < n; ++i) {
            double const t = 2 * std::numbers::pi * i / n;
            double const xyz[3] = {std::cos(t), std::sin(t),
                                   ring ? 1.0 + amplitude * std::cos(2 * t) : 0.0};
            p.push_back(m.NewPoint(0, 0, xyz));
        }
    for (int i = 0; i < n; ++i) {
        int const j = (i + 1) % n;
        m.NewPolygon(
            0, 0, VH_TYPE_FACE,
            {p[std::size_t(i)], p[std::size_t(j)], p[std::size_t(n + j)], p[std::size_t(n + i)]},
            "Default");
    }
    std::vector<HostPointId> bottom(p.rend() - n, p.rend());
    m.NewPolygon(0, 0, VH_TYPE_FACE, bottom, "Default");
}

void CapHole500(benchmark::State& state) {
    int const n = 500;
    SimMesh mesh;
    Tube(mesh, n, state.range(0) ? 0.3 : 0.0);
    st_CAPHOLETOOLDATA tool{};
    resetCapHoleTool(&tool);
    tool.opt.polygonsType = int(state.range(1));
    for (auto _ : state) {
        SimEdit edit(mesh);
        LwLegacyMeshEdit bridge(edit.Op());
        int const found = CapHoleBuild(&tool, &bridge);
        benchmark::DoNotOptimize(found);
        edit.Revert();
    }
    CapHoleEnd(&tool);
    state.SetLabel(std::string(state.range(0) ? "saddle" : "flat") +
                   (state.range(1) ? " planar" : " triple"));
}

} // namespace

BENCHMARK(CapHole500)->Args({0, 1})->Args({1, 0})->Args({1, 1})->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
