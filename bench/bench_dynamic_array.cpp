// Appending n ints one at a time: DynamicArray::Add with a growth step of 1 (a reallocation on
// every append), with a step of 1024 elements, and with a step of n (one allocation), against
// std::vector::push_back (geometric growth). After the runs, the time of each DynamicArray form
// is printed as a ratio to std::vector at the same n (below 1: faster than std::vector).

#include "base/DynamicArray.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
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

// Console output as usual, plus the time per iteration of every run kept by name.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(std::vector<Run> const& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (Run const& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred)
                m_times[r.benchmark_name()] = r.GetAdjustedRealTime();
    }

    void PrintRatios() const {
        std::printf("\nDynamicArray::Add time / std::vector::push_back time\n");
        for (int n : c_sizes) {
            auto const base = m_times.find("BM_Vector_PushBack/" + std::to_string(n));
            if (base == m_times.end() || base->second <= 0.0) continue;
            struct Form {
                char const* label;
                std::string step;
            };
            Form const forms[] = {{"step 1   ", "1"}, {"step 1024", "1024"}, {"step n   ", "0"}};
            for (Form const& f : forms) {
                auto const it =
                    m_times.find("BM_DynamicArray_Add/n:" + std::to_string(n) + "/step:" + f.step);
                if (it == m_times.end()) continue;
                std::printf("  n %6d  %s  %6.2f\n", n, f.label, it->second / base->second);
            }
        }
    }

private:
    std::map<std::string, double> m_times;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
