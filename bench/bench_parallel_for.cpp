// The parallel-for on a per-item task against the same items in a plain loop. After the
// runs, one line per item count gives the speed-up (plain time / parallel time).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "base/TrEval.h"

#include "BenchRatio.h"

// One result slot per item, each item a few dozen transcendental evaluations: about the
// weight of evaluating one NURBS element.
static double EvalItem(int i) {
    double const x = 0.001 * i;
    double acc = 0.0;
    for (int k = 1; k <= 32; ++k) acc += std::sin(x * k) * std::cos(x / k);
    return acc;
}

struct ItemTask {
    std::vector<double>* out = nullptr;
    int items = 0;

    int TrItemCnt() const { return items; }
    int TrThreshold() const { return 1000; }
    void EvalTR(Interval iv) {
        for (int i = iv.start; i < iv.start + iv.count; ++i)
            (*out)[static_cast<size_t>(i)] = EvalItem(i);
    }
};

static void BM_PlainLoop(benchmark::State& state) {
    int const n = static_cast<int>(state.range(0));
    std::vector<double> out(static_cast<size_t>(n));
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) out[static_cast<size_t>(i)] = EvalItem(i);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

static void BM_ParallelFor(benchmark::State& state) {
    int const n = static_cast<int>(state.range(0));
    std::vector<double> out(static_cast<size_t>(n));
    ItemTask task{&out, n};
    for (auto _ : state) {
        TrEvalClass(task, -1);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["workers"] = g_tr_cnt;
}

// 500 stays below the task's threshold and runs on the calling thread.
constexpr int c_items[] = {500, 1000, 10000, 100000};

static void ItemCounts(benchmark::internal::Benchmark* b) {
    for (int n : c_items) b->Arg(n);
}

BENCHMARK(BM_PlainLoop)->Apply(ItemCounts)->UseRealTime();
BENCHMARK(BM_ParallelFor)->Apply(ItemCounts)->UseRealTime();

int main(int argc, char** argv) {
    return RunWithRatios(argc, argv, [](RatioReporter const& times) {
        std::printf("\nparallel-for speed-up over the plain loop (%u hardware threads):\n",
                    std::thread::hardware_concurrency());
        for (int n : c_items) {
            std::string const items = std::to_string(n);
            double const speedUp = times.RealRatio("BM_PlainLoop/" + items + "/real_time",
                                                   "BM_ParallelFor/" + items + "/real_time");
            if (speedUp > 0.0) std::printf("  %7d items: %.2fx\n", n, speedUp);
        }
    });
}
