// Lookups in HashContainer against std::unordered_map with the same keys (64-bit class-key-like
// values) and the same lookup order. After the runs, prints HashContainer's time per lookup
// divided by std::unordered_map's for each table size.

#include "base/HashContainer.h"

#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using Key = HashKeySimple<unsigned long long, unsigned long long>;
using Table = HashContainer<Key, int, 75>;

// Well-mixed 64-bit keys, as class keys computed from names are.
std::vector<unsigned long long> MakeKeys(int n) {
    std::vector<unsigned long long> keys(static_cast<std::size_t>(n));
    unsigned long long state = 0x1234567ull;
    for (auto& k : keys) {
        state += 0x9E3779B97F4A7C15ull;
        unsigned long long z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        k = z ^ (z >> 31);
    }
    return keys;
}

// The lookup order: every key once, in a scrambled order.
std::vector<unsigned long long> LookupOrder(std::vector<unsigned long long> const& keys) {
    std::vector<unsigned long long> order(keys);
    unsigned long long state = 42;
    for (std::size_t i = order.size(); i > 1; --i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        std::swap(order[i - 1], order[(state >> 33) % i]);
    }
    return order;
}

void BM_HashContainerFind(benchmark::State& state) {
    int const n = static_cast<int>(state.range(0));
    auto const keys = MakeKeys(n);
    Table table(n);
    for (int i = 0; i < n; ++i) table.Move(new Pair<Key, int>{Key{keys[i]}, i}, 1);
    auto const order = LookupOrder(keys);
    for (auto _ : state) {
        long long sum = 0;
        for (unsigned long long k : order) sum += *table.Find(Key{k});
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_UnorderedMapFind(benchmark::State& state) {
    int const n = static_cast<int>(state.range(0));
    auto const keys = MakeKeys(n);
    std::unordered_map<unsigned long long, int> map;
    map.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) map.emplace(keys[i], i);
    auto const order = LookupOrder(keys);
    for (auto _ : state) {
        long long sum = 0;
        for (unsigned long long k : order) sum += map.find(k)->second;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// Table sizes: 64 keys, the powers of 16 above it, and 2^18 keys.
constexpr int c_sizes[] = {64, 256, 4096, 65536, 1 << 18};

void TableSizes(benchmark::internal::Benchmark* b) {
    for (int n : c_sizes) b->Arg(n);
}

BENCHMARK(BM_HashContainerFind)->Apply(TableSizes);
BENCHMARK(BM_UnorderedMapFind)->Apply(TableSizes);

} // namespace

int main(int argc, char** argv) {
    return RunWithRatios(argc, argv, [](RatioReporter const& times) {
        for (int n : c_sizes) {
            std::string const size = std::to_string(n);
            double const ratio =
                times.CpuRatio("BM_HashContainerFind/" + size, "BM_UnorderedMapFind/" + size);
            if (ratio >= 0.0)
                std::printf("lookups, %d keys: HashContainer / std::unordered_map = %.2f\n", n,
                            ratio);
        }
    });
}
