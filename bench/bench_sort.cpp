// The two sort entry points (value form SortArray, pointer form SortCont) against std::sort on
// the same random doubles. Every iteration restores the unsorted input first; the copy costs the
// same in both columns of a ratio.

#include "BenchRatio.h"
#include "base/Sort.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<double> RandomDoubles(int n) {
    std::mt19937_64 gen(12345u + static_cast<unsigned>(n));
    std::uniform_real_distribution<double> dist(-1.0e6, 1.0e6);
    std::vector<double> v(static_cast<std::size_t>(n));
    for (double& x : v) x = dist(gen);
    return v;
}

// Pointers to the random doubles, in the doubles' storage order (so unsorted by value).
std::vector<double*> PointersTo(std::vector<double>& values) {
    std::vector<double*> p(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) p[i] = &values[i];
    return p;
}

template <class Sort>
void RunValues(benchmark::State& state, Sort sort) {
    int const n = static_cast<int>(state.range(0));
    std::vector<double> const src = RandomDoubles(n);
    std::vector<double> work(src.size());
    for (auto _ : state) {
        std::memcpy(work.data(), src.data(), src.size() * sizeof(double));
        sort(work.data(), n);
        benchmark::DoNotOptimize(work.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

template <class Sort>
void RunPointers(benchmark::State& state, Sort sort) {
    int const n = static_cast<int>(state.range(0));
    std::vector<double> values = RandomDoubles(n);
    std::vector<double*> const src = PointersTo(values);
    std::vector<double*> work(src.size());
    for (auto _ : state) {
        std::memcpy(work.data(), src.data(), src.size() * sizeof(double*));
        sort(work.data(), n);
        benchmark::DoNotOptimize(work.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_SortArray(benchmark::State& state) {
    RunValues(state, [](double* a, int n) { SortArray(a, 0, n - 1); });
}
void BM_StdSort(benchmark::State& state) {
    RunValues(state, [](double* a, int n) { std::sort(a, a + n); });
}
void BM_SortCont(benchmark::State& state) {
    RunPointers(state, [](double** a, int n) { SortCont(a, 0, n - 1); });
}
void BM_StdSortPtr(benchmark::State& state) {
    RunPointers(state, [](double** a, int n) {
        std::sort(a, a + n, [](double const* x, double const* y) { return *x < *y; });
    });
}

int const c_sizes[] = {8, 64, 10000, 1000000};

void Sizes(benchmark::internal::Benchmark* b) {
    for (int n : c_sizes) b->Arg(n);
}

BENCHMARK(BM_SortArray)->Apply(Sizes);
BENCHMARK(BM_StdSort)->Apply(Sizes);
BENCHMARK(BM_SortCont)->Apply(Sizes);
BENCHMARK(BM_StdSortPtr)->Apply(Sizes);

} // namespace

int main(int argc, char** argv) {
    return RunWithRatios(argc, argv, [](RatioReporter const& times) {
        // CPU time is the steadier measure on a loaded machine; both are shown.
        std::printf("\nratios ours / std::sort (below 1: ours faster), real time and CPU time\n");
        std::printf("%10s %14s %14s %14s %14s\n", "items", "SortArray real", "SortArray cpu",
                    "SortCont real", "SortCont cpu");
        for (int n : c_sizes) {
            std::string const size = std::to_string(n);
            std::string const sep = "/";
            std::string const ours = "BM_SortArray" + sep + size;
            std::string const theirs = "BM_StdSort" + sep + size;
            std::string const oursP = "BM_SortCont" + sep + size;
            std::string const theirsP = "BM_StdSortPtr" + sep + size;
            double const r[4] = {times.RealRatio(ours, theirs), times.CpuRatio(ours, theirs),
                                 times.RealRatio(oursP, theirsP), times.CpuRatio(oursP, theirsP)};
            // A size filtered out of the run has no ratios.
            if (r[0] < 0.0 && r[2] < 0.0) continue;
            std::printf("%10d %14.2f %14.2f %14.2f %14.2f\n", n, r[0], r[1], r[2], r[3]);
        }
    });
}
