#pragma once

// The growth exponents a scaling benchmark prints after its usual output: for one benchmark
// run at ascending sizes, the exponent log(t_b / t_a) / log(b / a) of each step from one size
// to the next, and over the whole range when there are more than two sizes. A step whose runs
// have no time (filtered out, or failed) is left out; nothing is printed when none is left.
//
//     BenchPrintGrowth(times, "BM_Foo", {100, 1000, 10000}, "", "goal: linear, at most 1.2");
//
// prints "BM_Foo growth exponent: 100 to 1 000 1.02, 1 000 to 10 000 1.05, 100 to 10 000 1.04
// (goal: linear, at most 1.2)". The runs are named name/size followed by suffix (for example
// "/iterations:3").

#include "BenchRatio.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

// n with its thousands apart ("10 000").
inline std::string BenchGroupedNumber(long long n) {
    std::string digits = std::to_string(n < 0 ? -n : n);
    std::string out;
    for (std::size_t k = 0; k < digits.size(); ++k) {
        if (k > 0 && (digits.size() - k) % 3 == 0) out += ' ';
        out += digits[k];
    }
    return n < 0 ? "-" + out : out;
}

inline void BenchPrintGrowth(RatioReporter const& times, std::string const& name,
                             std::vector<long long> const& sizes, std::string const& suffix = "",
                             std::string const& goal = "goal: linear, at most 1.2") {
    auto run = [&](long long size) {
        std::string const s = std::to_string(size);
        return name + "/" + s + suffix;
    };
    std::string steps;
    auto step = [&](long long a, long long b) {
        double const r = times.RealRatio(run(b), run(a));
        if (!(r > 0) || !(b > a) || a <= 0) return;
        char exponent[32];
        std::snprintf(exponent, sizeof exponent, "%.2f", std::log(r) / std::log(double(b) / a));
        steps += (steps.empty() ? "" : ", ") + BenchGroupedNumber(a) + " to " +
                 BenchGroupedNumber(b) + " " + exponent;
    };
    for (std::size_t k = 0; k + 1 < sizes.size(); ++k) step(sizes[k], sizes[k + 1]);
    if (sizes.size() > 2) step(sizes.front(), sizes.back());
    if (steps.empty()) return;
    std::printf("%s growth exponent: %s%s\n", name.c_str(), steps.c_str(),
                goal.empty() ? "" : (" (" + goal + ")").c_str());
}
