// CRC-64 over 100 MB: the system's one CRC routine (slicing by eight bytes) against the plain
// table walk of one byte per step, which it replaced. Both give the same value; the second
// figure is the reason for the first.

#include "cell/Crc64.h"

#include "BenchRatio.h"

#include <cstdio>
#include <vector>

namespace {

constexpr std::size_t c_crc_bench_bytes = 100u * 1000u * 1000u;

// The one-byte-per-step form: crc = table[(crc >> 56) ^ byte] ^ (crc << 8).
unsigned long long BenchCrc64Bytewise(const char* data, std::size_t n) {
    unsigned long long crc = ~0ull;
    for (std::size_t i = 0; i < n; ++i)
        crc = Crc64Table[((crc >> 56) ^ static_cast<unsigned char>(data[i])) & 0xFF] ^ (crc << 8);
    return ~crc;
}

const std::vector<char>& BenchCrcData() {
    static const std::vector<char> data = [] {
        std::vector<char> bytes(c_crc_bench_bytes);
        unsigned long long x = 0x9E3779B97F4A7C15ull;
        for (char& b : bytes) {
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            b = static_cast<char>(x);
        }
        return bytes;
    }();
    return data;
}

void BM_Crc64Sliced(benchmark::State& state) {
    const std::vector<char>& data = BenchCrcData();
    for (auto _ : state) benchmark::DoNotOptimize(Crc64(data.data(), data.size()));
    state.SetBytesProcessed(static_cast<long long>(state.iterations() * data.size()));
}
BENCHMARK(BM_Crc64Sliced)->Unit(benchmark::kMillisecond);

void BM_Crc64Bytewise(benchmark::State& state) {
    const std::vector<char>& data = BenchCrcData();
    for (auto _ : state) benchmark::DoNotOptimize(BenchCrc64Bytewise(data.data(), data.size()));
    state.SetBytesProcessed(static_cast<long long>(state.iterations() * data.size()));
}
BENCHMARK(BM_Crc64Bytewise)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    const std::vector<char>& data = BenchCrcData();
    if (Crc64(data.data(), data.size()) != BenchCrc64Bytewise(data.data(), data.size())) {
        std::fprintf(stderr, "the two CRC forms disagree\n");
        return 1;
    }
    return RunWithRatios(argc, argv, [](RatioReporter const& times) {
        const double r = times.RealRatio("BM_Crc64Sliced", "BM_Crc64Bytewise");
        if (r > 0.0) std::printf("sliced / bytewise, 100 MB: %.3f\n", r);
    });
}
