#include "base/BuildBudget.h"

#include <cmath>
#include <vector>

namespace {

long double BuildSaturate(long double v) {
    if (std::isnan(v)) return c_build_count_cap;
    if (v < 0) return 0;
    return v > c_build_count_cap ? c_build_count_cap : v;
}

} // namespace

long double BuildProduct(std::initializer_list<long double> factors) {
    long double p = 1;
    // Each factor is brought within the cap before it multiplies, and so is each product: the
    // largest product formed is the cap squared, well within long double (and double).
    for (long double f : factors) p = BuildSaturate(p * BuildSaturate(f));
    return p;
}

long double BuildSum(long double a, long double b) {
    return BuildSaturate(BuildSaturate(a) + BuildSaturate(b));
}

bool BuildOverBudget(long double count) {
    return !(count <= static_cast<long double>(c_build_budget));
}

std::string BuildBudgetRefusal(std::initializer_list<char const*> controls,
                               std::initializer_list<char const*> scene) {
    std::vector<std::string> factors;
    for (char const* c : controls)
        factors.push_back('"' + std::string(c != nullptr ? c : "") + '"');
    std::size_t const named = factors.size();
    for (char const* part : scene)
        if (part != nullptr && *part != '\0') factors.emplace_back(part);
    // The first `count` factors, joined by commas and the last by `last`.
    auto joined = [&](std::size_t count, char const* last) {
        std::string out;
        for (std::size_t k = 0; k < count; ++k) {
            if (k > 0) out += k + 1 == count ? last : ", ";
            out += factors[k];
        }
        return out;
    };
    return "The product of " + joined(factors.size(), " and ") +
           " is too large: the build would write more than " + std::to_string(c_build_budget) +
           " points or faces. Nothing is built" +
           (named > 0 ? ": ask for fewer through " + joined(named, " or ") + "." : ".");
}
