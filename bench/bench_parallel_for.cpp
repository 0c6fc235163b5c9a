// The parallel-for on a per-item task against the same items in a plain loop. After the
// runs, one line per item count gives the speed-up (plain time / parallel time).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "base/TrEval.h"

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
BENCHMARK(BM_PlainLoop)->Arg(500)->Arg(1000)->Arg(10000)->Arg(100000)->UseRealTime();
BENCHMARK(BM_ParallelFor)->Arg(500)->Arg(1000)->Arg(10000)->Arg(100000)->UseRealTime();

// Prints as usual and keeps each run's real time per iteration, keyed by its name.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> m_real_time;

    void ReportRuns(std::vector<Run> const& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (Run const& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                m_real_time[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
};

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // Item count -> {plain, parallel} real time per iteration.
    std::map<int, std::pair<double, double>> by_items;
    for (auto const& [name, time] : reporter.m_real_time) {
        bool const plain = name.rfind("BM_PlainLoop/", 0) == 0;
        if (!plain && name.rfind("BM_ParallelFor/", 0) != 0) continue;
        int const items = std::stoi(name.substr(name.find('/') + 1));
        (plain ? by_items[items].first : by_items[items].second) = time;
    }
    std::printf("\nparallel-for speed-up over the plain loop (%u hardware threads):\n",
                std::thread::hardware_concurrency());
    for (auto const& [items, times] : by_items)
        if (times.first > 0.0 && times.second > 0.0)
            std::printf("  %7d items: %.2fx\n", items, times.first / times.second);
    return 0;
}
