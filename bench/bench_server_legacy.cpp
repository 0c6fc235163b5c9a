// The legacy offset and round tools' build as the host makes it after a typed distance or
// radius, on a selection of 100, 1 000 and 10 000 polygons: unit cubes a unit apart, every face
// selected (one cube more, unselected, keeps the selection partial), every edge of the
// selection offset by 0.1 or rounded with radius 0.1 (its surfaces frozen coarsely, below).
// Each timed build starts from the tool freshly made on the scene; the scene and the activation
// are not timed. After the usual output
// the growth exponent over each tenfold is printed; the goal is linear growth (1.0, at most 1.2).
// Beside them the knife's drag step on 1 000 and 10 000 faces of the same cubes (goal: within one
// 16 ms frame on 10 000 faces).

#include "BenchGrowth.h"
#include "BenchServerHost.h"

#include "options/OptLeg.h"
#include "servers/legacy/KnifeServer.h"
#include "servers/legacy/LegacyLeg.h"
#include "servers/legacy/OffsetLegacyServer.h"
#include "servers/legacy/RoundLegacyServer.h"

#include <cmath>

namespace {

// cubes + 1 unit cubes in a square grid on the ground, every face of the first cubes selected.
void BenchLegacyCubes(BenchServerHost& h, int cubes) {
    int const obj = h.mesh.CurrentObject();
    int const side = int(std::ceil(std::sqrt(double(cubes + 1))));
    for (int k = 0; k <= cubes; ++k) {
        double const x0 = 2.0 * (k % side), z0 = 2.0 * (k / side);
        HostPointId p[8];
        for (int c = 0; c < 8; ++c) {
            double const q[3] = {x0 + ((c & 1) ? 1.0 : 0.0), (c & 2) ? 1.0 : 0.0,
                                 z0 + ((c & 4) ? 1.0 : 0.0)};
            p[c] = h.mesh.NewPoint(obj, 0, q);
        }
        int const faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                 {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
        for (auto const& f : faces)
            h.mesh.NewPolygon(obj, 0, VH_TYPE_FACE, {p[f[0]], p[f[1]], p[f[2]], p[f[3]]},
                              "Default");
    }
    int n = 0;
    int const selected = 6 * cubes;
    h.mesh.ForEachPolygon([&](SimPolygon& pol) { h.mesh.Select(pol, n++ < selected); });
}

// The round's surfaces frozen at 2 divisions per knot span instead of the stored 8: at 8 a
// rounded cube becomes about 4 900 polygons, linear in the selection but 8 million at 10 000
// selected polygons, more memory than the stand-in host has here.
void BenchRoundCoarse() {
    if (options.m_obj != nullptr) options.m_obj->SetInt32(LegacyLeg::c_round_divisions, 2);
}

template <HostActivateFunc* Activate, int (*Set)(void*, unsigned long, void*), unsigned long Ctl,
          void (*Prepare)() = nullptr>
void BM_LegacyBuild(benchmark::State& state) {
    int const polygons = int(state.range(0));
    long long written = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            BenchServerHost h("vemro_bench_legacy");
            BenchLegacyCubes(h, polygons / 6);
            h.Activate(Activate);
            if constexpr (Prepare != nullptr) Prepare();
            void* inst = h.tool->Record().instance;
            double v = 0.1;
            Set(inst, Ctl, &v);
            long long const before = h.Polygons();
            state.ResumeTiming();
            {
                SimEdit edit(h.mesh, nullptr);
                h.tool->Record().build(inst, edit.Op());
                state.PauseTiming();
                written = h.Polygons() - before;
                if (!edit.IsDone()) edit.Commit();
            }
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * polygons);
    state.counters["polygons_added"] = double(written);
}

void BM_OffsetLegacy(benchmark::State& state) {
    BM_LegacyBuild<&Activate_OffsetLegacy, &SetOffset, e_OffsetCtlValue>(state);
}
void BM_RoundLegacy(benchmark::State& state) {
    BM_LegacyBuild<&Activate_w_RoundTool, &SetFillet, e_FilletCtlValue, &BenchRoundCoarse>(state);
}

BENCHMARK(BM_OffsetLegacy)
    ->Arg(96)
    ->Arg(996)
    ->Arg(9996)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoundLegacy)
    ->Arg(96)
    ->Arg(996)
    ->Arg(9996)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

// The knife's drag step: with the start placed, every move of the end point cuts again, as one
// build. A knife drawn diagonally across the grid of cubes (6 faces each) cuts every cube on
// the diagonal in two and caps both halves; the scene, the activation and the two clicks are
// not timed. The goal is a step within one 16 ms frame on 10 000 faces.
void BM_KnifeDragStep(benchmark::State& state) {
    int const polygons = int(state.range(0));
    BenchServerHost h("vemro_bench_knife");
    BenchLegacyCubes(h, polygons / 6);
    h.Activate(&Activate_w_KnifeTool);
    void* inst = h.tool->Record().instance;
    int off = 0;
    SetKnife(inst, e_KnifeCtlBlades, &off);
    int const side = int(std::ceil(std::sqrt(double(polygons / 6 + 1))));
    double const far = 2.0 * side + 1;
    h.Click(SimViewKind::Top, {-1.5, 0.5, -1.0});
    h.Click(SimViewKind::Top, {far - 0.5, 0.5, far});
    long long const before = 6LL * (polygons / 6 + 1);
    for (auto _ : state) h.Build();
    state.SetItemsProcessed(state.iterations() * polygons);
    // The pieces and caps in place of the cut faces.
    state.counters["polygons_added"] = double(h.Polygons() - before);
}

BENCHMARK(BM_KnifeDragStep)->Arg(996)->Arg(9996)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunWithRatios(argc, argv, [](RatioReporter const& times) {
        for (char const* name : {"BM_OffsetLegacy", "BM_RoundLegacy"})
            BenchPrintGrowth(times, name, {96, 996, 9996}, "/iterations:2");
    });
}
