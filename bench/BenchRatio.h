#pragma once

// Ratios between benchmark runs, printed after the usual console output. A benchmark program
// registers its benchmarks as usual and ends with
//
//     int main(int argc, char** argv) {
//         return RunWithRatios(argc, argv, [](RatioReporter const& times) {
//             double const r = times.RealRatio("BM_Ours/64", "BM_Theirs/64");
//             if (r > 0.0) std::printf("ours / theirs, 64 items: %.2f\n", r);
//         });
//     }
//
// A run is named as the console shows it, without an aggregate suffix: "BM_Foo/64",
// "BM_Foo/n:1000/step:1" (ArgNames), "BM_Foo/500/real_time" (UseRealTime). With
// --benchmark_repetitions=N (with or without --benchmark_report_aggregates_only) a name holds
// the median of its repetitions, otherwise the time of its one run. A run that is filtered
// out or reports an error has no time, and every ratio involving it is -1, so the printing
// code skips it.
//
// Build names from a named string (size = std::to_string(n); "BM_Foo/" + size): g++ 12 at -O2
// warns falsely (-Wrestrict) on a short literal + a temporary std::to_string(n).

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// Time per iteration in seconds (after the benchmark's own adjustments, e.g. manual time).
struct BenchTime {
    double real = 0.0;
    double cpu = 0.0;
    bool median = false; // the median of repetitions rather than a single run
};

// The console reporter, recording each run's time by name as it goes.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(std::vector<Run> const& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (Run const& run : runs) {
            if (run.error_occurred) continue;
            bool const median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type != Run::RT_Iteration && !median) continue;
            BenchTime& t = m_times[run.run_name.str()];
            // Single repetitions are reported before their median; the median wins.
            if (t.median && !median) continue;
            double const perSecond = benchmark::GetTimeUnitMultiplier(run.time_unit);
            t = {run.GetAdjustedRealTime() / perSecond, run.GetAdjustedCPUTime() / perSecond,
                 median};
        }
    }

    // The recorded time of the run named name; null when there is none.
    BenchTime const* Find(std::string const& name) const {
        auto const it = m_times.find(name);
        return it == m_times.end() ? nullptr : &it->second;
    }

    // Real (wall-clock) time of run a divided by that of run b; -1 when either has no time or
    // b's time is not positive.
    double RealRatio(std::string const& a, std::string const& b) const {
        return Ratio(a, b, &BenchTime::real);
    }
    // The same for CPU time (of the calling thread, unless the benchmark measures otherwise).
    double CpuRatio(std::string const& a, std::string const& b) const {
        return Ratio(a, b, &BenchTime::cpu);
    }

private:
    double Ratio(std::string const& a, std::string const& b, double BenchTime::*time) const {
        BenchTime const* const ta = Find(a);
        BenchTime const* const tb = Find(b);
        if (!ta || !tb || !(tb->*time > 0.0)) return -1.0;
        return ta->*time / tb->*time;
    }

    std::map<std::string, BenchTime> m_times;
};

// The whole main() of a ratio benchmark: parses the command line, runs the selected benchmarks
// with a RatioReporter, then calls printRatios(reporter). Returns the process exit code (1 for
// an unrecognised argument).
template <class PrintRatios>
int RunWithRatios(int argc, char** argv, PrintRatios printRatios) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatios(static_cast<RatioReporter const&>(reporter));
    benchmark::Shutdown();
    return 0;
}
