// The regression vault's run of all shipped cases (tests/data/vault): the load of the tree (every
// case file read, the input models prepared) and the test run of every case with its comparison
// and report, as the vault's "Load All" and "Test All" do them.

#include "geom/curve/NurbsCurve.h"
#include "geom/surface/BezierSurface.h"
#include "geom/surface/FlatSurface.h"
#include "geom/surface/NurbsSurface.h"
#include "ntools/edit/EditNurbs.h"
#include "options/OptionSetCells.h"
#include "vault/VaultCase.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string const c_bench_vault = std::string(VEMRO_TEST_DATA_DIR) + "/vault";

void BenchVaultCells() {
    static bool const s_done = [] {
        Cell::AllocCellTable();
        RegisterKernelCells();
        RegisterOptionSetCells();
        RegisterEditNurbsCells();
        return RegisterNurbsCurveElem() && RegisterFlatSurfaceElem() &&
               RegisterBezierSurfaceElem() && RegisterNurbsSurfaceElem();
    }();
    (void)s_done;
}

void BM_VaultLoadTree(benchmark::State& state) {
    BenchVaultCells();
    for (auto _ : state) {
        Container<VaultGroupD> groups;
        LoadVaultTree(c_bench_vault, groups);
        benchmark::DoNotOptimize(groups.Length());
    }
}
BENCHMARK(BM_VaultLoadTree)->Unit(benchmark::kMicrosecond);

void BM_VaultTestAll(benchmark::State& state) {
    BenchVaultCells();
    Container<VaultGroupD> groups;
    LoadVaultTree(c_bench_vault, groups);
    int passed = 0;
    int cases = 0;
    for (auto _ : state) {
        passed = 0;
        cases = 0;
        for (int i = 0; i < groups.Length(); ++i)
            for (int k = 0; k < groups[i]->m_cases.Length(); ++k) {
                std::string name;
                std::string text;
                VaultResult const r = VaultCompareReport(*groups[i]->m_cases[k], name, text);
                passed += VaultPassed(r, text) ? 1 : 0;
                ++cases;
            }
    }
    state.counters["cases"] = cases;
    state.counters["passed"] = passed;
}
BENCHMARK(BM_VaultTestAll)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
