// Appending n ints one at a time: DynamicArray::Add with a growth step of 1 (a reallocation on
// every append), with a step of 1024 elements, and with a step of n (one allocation), against
// std::vector::push_back (geometric growth). After the runs, the time of each DynamicArray form
// is printed as a ratio to std::vector at the same n (below 1: faster than std::vector).

#include "base/DynamicArray.h"

#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

void BM_Vector_PushBack(benchmark::State& state) {
    int const n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::vector<int> v;
        for (int k = 0; k < n; ++k) v.push_back(k);
        benchmark::DoNotOptimize(v.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// step 0 stands for "the final size": one allocation, as a caller that knows n would do.
void BM_DynamicArray_Add(benchmark::State& state) {
    int const n = static_cast<int>(state.range(0));
    int const step = state.range(1) > 0 ? static_cast<int>(state.range(1)) : n;
    for (auto _ : state) {
        DynamicArray<int> a;
        for (int k = 0; k < n; ++k) a.Add(k, step);
        benchmark::DoNotOptimize(a.m_buffer);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

constexpr int c_sizes[] = {1000, 100000};

BENCHMARK(BM_Vector_PushBack)->Arg(c_sizes[0])->Arg(c_sizes[1]);
BENCHMARK(BM_DynamicArray_Add)
    ->ArgNames({"n", "step"})
    ->Args({c_sizes[0], 1})
    ->Args({c_sizes[0], 1024})
    ->Args({c_sizes[0], 0})
    ->Args({c_sizes[1], 1})
    ->Args({c_sizes[1], 1024})
    ->Args({c_sizes[1], 0});

} // namespace

int main(int argc, char** argv) {
    return RunWithRatios(argc, argv, [](RatioReporter const& times) {
        std::printf("\nDynamicArray::Add time / std::vector::push_back time\n");
        struct Form {
            char const* label;
            char const* step;
        };
        Form const forms[] = {{"step 1   ", "1"}, {"step 1024", "1024"}, {"step n   ", "0"}};
        for (int n : c_sizes) {
            std::string const size = std::to_string(n);
            for (Form const& f : forms) {
                double const ratio =
                    times.RealRatio("BM_DynamicArray_Add/n:" + size + "/step:" + f.step,
                                    "BM_Vector_PushBack/" + size);
                if (ratio >= 0.0) std::printf("  n %6d  %s  %6.2f\n", n, f.label, ratio);
            }
        }
    });
}
