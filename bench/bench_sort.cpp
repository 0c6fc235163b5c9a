// The sort entry points against std::sort on the same doubles: random, reversed (descending),
// presorted (ascending), reversed with every value twice (equal neighbours: only identical
// values may be reversed as a run) and reversed with one item in a thousand exchanged with
// another (no shortcut applies, smoothsort does all of its work), the sorting networks alone,
// and the pointer form. For presorted input a plain linear pass (the is-it-sorted check that a
// sort with a presorted shortcut needs at least) is timed as well, and the networks are set
// against the same comparator lists run by the branching compare-exchange, one call per
// comparator.
//
// Each benchmark draws its input from a pool of different arrays made before the timed loop
// and copies the next one into the work buffer every iteration: sorting the same few values
// again and again would let the branch predictor learn them. The copy costs the same in every
// column of a ratio; for the small sizes it is one fixed-size block of 4, 8 or 16 items (the
// arrays are padded to 16), so that a library call for a few bytes does not drown the few
// nanoseconds of a network.

#include "BenchRatio.h"
#include "base/Sort.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

enum SortBenchPattern {
    c_random = 0,
    c_reversed = 1,
    c_presorted = 2,
    c_reversedPairs = 3,
    c_reversedNoisy = 4
};
char const* const c_patternNames[] = {"random", "reversed", "presorted", "reversed pairs",
                                      "reversed, 0.1% moved"};

// Enough arrays that no branch history survives from one use of an array to the next, within
// about 32 MB of doubles.
std::size_t PoolCount(int n) {
    std::size_t const budget = std::size_t{1} << 22;
    std::size_t const fit = budget / static_cast<std::size_t>(n);
    return std::clamp<std::size_t>(fit, 4, 4096);
}

// Arrays up to this many items are copied as one block of this size.
constexpr int c_blockItems = 16;
std::size_t Padded(int n) {
    return static_cast<std::size_t>(std::max(n, c_blockItems));
}

struct SortBenchPool {
    int n = 0;
    std::vector<std::vector<double>> arrays;
    std::size_t next = 0;

    std::vector<double> const& Next() {
        std::vector<double> const& a = arrays[next];
        if (++next == arrays.size()) next = 0;
        return a;
    }
};

SortBenchPool MakePool(int pattern, int n) {
    std::mt19937_64 gen(12345u + static_cast<unsigned>(n) * 7u + static_cast<unsigned>(pattern));
    std::uniform_real_distribution<double> dist(-1.0e6, 1.0e6);
    SortBenchPool pool;
    pool.n = n;
    pool.arrays.resize(PoolCount(n));
    for (std::vector<double>& v : pool.arrays) {
        v.resize(static_cast<std::size_t>(n));
        for (double& x : v) x = dist(gen);
        if (pattern == c_reversed) std::sort(v.begin(), v.end(), std::greater<double>());
        if (pattern == c_presorted) std::sort(v.begin(), v.end());
        if (pattern == c_reversedPairs) {
            for (std::size_t i = 1; i < v.size(); i += 2) v[i] = v[i - 1];
            std::sort(v.begin(), v.end(), std::greater<double>());
        }
        if (pattern == c_reversedNoisy) {
            std::sort(v.begin(), v.end(), std::greater<double>());
            std::uniform_int_distribution<std::size_t> at(0, v.size() - 1);
            for (std::size_t i = 0; i < v.size() / 1000 + 1; ++i) std::swap(v[at(gen)], v[at(gen)]);
        }
        v.resize(Padded(n), 0.0);
    }
    return pool;
}

template <class Sort>
void RunValues(benchmark::State& state, Sort sort) {
    int const pattern = static_cast<int>(state.range(0));
    int const n = static_cast<int>(state.range(1));
    SortBenchPool pool = MakePool(pattern, n);
    std::vector<double> work(Padded(n));
    for (auto _ : state) {
        std::vector<double> const& src = pool.Next();
        if (n <= 4)
            std::memcpy(work.data(), src.data(), 4 * sizeof(double));
        else if (n <= 8)
            std::memcpy(work.data(), src.data(), 8 * sizeof(double));
        else if (n <= c_blockItems)
            std::memcpy(work.data(), src.data(), c_blockItems * sizeof(double));
        else
            std::memcpy(work.data(), src.data(), src.size() * sizeof(double));
        sort(work.data(), n);
        benchmark::DoNotOptimize(work.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// Pointers to random doubles in a random order; the pool holds different orders of the same
// pointees.
template <class Sort>
void RunPointers(benchmark::State& state, Sort sort) {
    int const n = static_cast<int>(state.range(0));
    std::mt19937_64 gen(777u + static_cast<unsigned>(n));
    std::uniform_real_distribution<double> dist(-1.0e6, 1.0e6);
    std::vector<double> values(static_cast<std::size_t>(n));
    for (double& x : values) x = dist(gen);
    std::vector<std::vector<double*>> pool(PoolCount(n));
    for (std::vector<double*>& p : pool) {
        p.resize(values.size());
        for (std::size_t i = 0; i < values.size(); ++i) p[i] = &values[i];
        std::shuffle(p.begin(), p.end(), gen);
    }
    std::vector<double*> work(values.size());
    std::size_t next = 0;
    for (auto _ : state) {
        std::vector<double*> const& src = pool[next];
        if (++next == pool.size()) next = 0;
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
// The least a sort with a presorted shortcut does on presorted input: one pass that compares
// neighbours.
void BM_LinearPass(benchmark::State& state) {
    RunValues(state, [](double* a, int n) {
        bool const sorted = std::is_sorted(a, a + n);
        benchmark::DoNotOptimize(sorted);
    });
}
void BM_SortNetwork(benchmark::State& state) {
    RunValues(state, [](double* a, int n) { SortNetwork(a, 0, n - 1); });
}
// The comparator list of n items run by a compare-exchange that tests and jumps, as the plain
// form of the network does: random input mispredicts about half of the jumps.
template <std::size_t N>
void RunBranching(double* a, SortNetPair const (&net)[N]) {
    for (SortNetPair const& c : net) {
        if (a[c.j] < a[c.i]) {
            double const t = a[c.i];
            a[c.i] = a[c.j];
            a[c.j] = t;
        }
    }
}
void SortBranching(double* a, int n) {
    switch (n) {
    case 3:
        RunBranching(a, SortNet3);
        break;
    case 5:
        RunBranching(a, SortNet5);
        break;
    case 8:
        RunBranching(a, SortNet8);
        break;
    case 12:
        RunBranching(a, SortNet12);
        break;
    case 15:
        RunBranching(a, SortNet15);
        break;
    default:
        break;
    }
}
void BM_BranchingNetwork(benchmark::State& state) {
    RunValues(state, [](double* a, int n) { SortBranching(a, n); });
}
void BM_SortCont(benchmark::State& state) {
    RunPointers(state, [](double** a, int n) { SortCont(a, 0, n - 1); });
}
void BM_StdSortPtr(benchmark::State& state) {
    RunPointers(state, [](double** a, int n) {
        std::sort(a, a + n, [](double const* x, double const* y) { return *x < *y; });
    });
}

int const c_sizes[] = {8, 64, 1000, 10000, 1000000};
int const c_orderedSizes[] = {1000, 1000000};
int const c_networkSizes[] = {3, 5, 8, 12, 15};

void AllPatterns(benchmark::internal::Benchmark* b) {
    b->ArgNames({"pattern", "n"});
    for (int n : c_sizes) b->Args({c_random, n});
    for (int p : {c_reversed, c_presorted, c_reversedPairs, c_reversedNoisy})
        for (int n : c_orderedSizes) b->Args({p, n});
    for (int n : c_networkSizes)
        if (n != 8) b->Args({c_random, n});
}

void Presorted(benchmark::internal::Benchmark* b) {
    b->ArgNames({"pattern", "n"});
    for (int n : c_orderedSizes) b->Args({c_presorted, n});
}

void NetworkSizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"pattern", "n"});
    for (int n : c_networkSizes) b->Args({c_random, n});
}

void PointerSizes(benchmark::internal::Benchmark* b) {
    for (int n : c_sizes) b->Arg(n);
}

BENCHMARK(BM_SortArray)->Apply(AllPatterns);
BENCHMARK(BM_StdSort)->Apply(AllPatterns);
BENCHMARK(BM_LinearPass)->Apply(Presorted);
BENCHMARK(BM_SortNetwork)->Apply(NetworkSizes);
BENCHMARK(BM_BranchingNetwork)->Apply(NetworkSizes);
BENCHMARK(BM_SortCont)->Apply(PointerSizes);
BENCHMARK(BM_StdSortPtr)->Apply(PointerSizes);

std::string RunName(char const* bench, int pattern, int n) {
    std::string const p = std::to_string(pattern);
    std::string const size = std::to_string(n);
    std::string name = bench;
    name += "/pattern:";
    name += p;
    name += "/n:";
    name += size;
    return name;
}

void PrintRatio(RatioReporter const& times, std::string const& what, std::string const& ours,
                std::string const& theirs) {
    double const real = times.RealRatio(ours, theirs);
    double const cpu = times.CpuRatio(ours, theirs);
    // A run filtered out of the command line has no ratio.
    if (real < 0.0) return;
    std::printf("%-44s %8.2f %8.2f\n", what.c_str(), real, cpu);
}

} // namespace

int main(int argc, char** argv) {
    return RunWithRatios(argc, argv, [](RatioReporter const& times) {
        // CPU time is the steadier measure on a loaded machine; both are shown.
        std::printf("\nratios (below 1: the first is faster)            real      cpu\n");
        for (int p = c_random; p <= c_reversedNoisy; ++p) {
            for (int n : c_sizes) {
                std::string const what = std::string("SortArray / std::sort, ") +
                                         c_patternNames[p] + ", " + std::to_string(n);
                PrintRatio(times, what, RunName("BM_SortArray", p, n), RunName("BM_StdSort", p, n));
            }
        }
        for (int n : c_orderedSizes) {
            std::string const what = "SortArray / linear pass, presorted, " + std::to_string(n);
            PrintRatio(times, what, RunName("BM_SortArray", c_presorted, n),
                       RunName("BM_LinearPass", c_presorted, n));
        }
        for (int n : c_networkSizes) {
            std::string const what = "SortNetwork / std::sort, random, " + std::to_string(n);
            PrintRatio(times, what, RunName("BM_SortNetwork", c_random, n),
                       RunName("BM_StdSort", c_random, n));
        }
        for (int n : c_networkSizes) {
            std::string const what = "SortNetwork / branching, random, " + std::to_string(n);
            PrintRatio(times, what, RunName("BM_SortNetwork", c_random, n),
                       RunName("BM_BranchingNetwork", c_random, n));
        }
        for (int n : c_sizes) {
            std::string const size = std::to_string(n);
            std::string const what = "SortCont / std::sort, random, " + size;
            PrintRatio(times, what, "BM_SortCont/" + size, "BM_StdSortPtr/" + size);
        }
    });
}
