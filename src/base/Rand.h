#pragma once

#include <cstdint>

// The module's one linear congruential generator (64-bit state, Knuth's MMIX constants).
// The state is public on purpose: callers that want a repeatable sequence seed it by
// assigning to m_lcr_value (a 32-bit signed seed widened with its sign, so -1 gives
// 2^64 - 1) and may advance it with the same step themselves. It is zero when the module
// loads and nothing else seeds it. Not thread-safe: one thread uses it at a time.
class Rand {
public:
    static std::uint64_t m_lcr_value;

    static constexpr std::uint64_t c_mul = 6364136223846793005ull;
    static constexpr std::uint64_t c_add = 1442695040888963407ull;

    // Advances the state one step (modulo 2^64 by unsigned wrap-around) and returns the
    // high 32 bits of the new state, the generator's raw output.
    static std::uint32_t Step() {
        m_lcr_value = m_lcr_value * c_mul + c_add;
        return static_cast<std::uint32_t>(m_lcr_value >> 32);
    }

    // One step, then the raw output scaled into [0, 1], both ends reachable; only float and
    // double exist (below).
    template <class T>
    static T ValT();
};

// Output times 2^-32 in single precision. The conversion to float rounds to 24 bits, so
// outputs from 4294967168 up give exactly 1.
template <>
inline float Rand::ValT<float>() {
    return static_cast<float>(Step()) * 0x1p-32f;
}

// Output divided by 2^32 - 1: 0 and 1 are both reachable.
template <>
inline double Rand::ValT<double>() {
    return static_cast<double>(Step()) / 4294967295.0;
}
