#pragma once

// CRC-64/WE: the ECMA-182 polynomial 0x42F0E1EBA9EA3693, bits taken most significant first,
// register started at all ones, neither input nor output reflected, final XOR with all ones.
// It names the cell classes (a class key is the CRC of the class-name string) and guards the
// payloads of cell chunk files. Everything here is constexpr, so class keys are constants
// fixed when the system is built.

#include <array>
#include <cstddef>

inline constexpr unsigned long long c_crc64_poly = 0x42F0E1EBA9EA3693ull;

// Entry i is the register after shifting i·2^56 through eight steps of the polynomial.
inline constexpr std::array<unsigned long long, 256> Crc64Table = [] {
    std::array<unsigned long long, 256> table{};
    for (unsigned long long i = 0; i < 256; ++i) {
        unsigned long long reg = i << 56;
        for (int bit = 0; bit < 8; ++bit)
            reg = (reg & (1ull << 63)) != 0 ? (reg << 1) ^ c_crc64_poly : reg << 1;
        table[i] = reg;
    }
    return table;
}();

// CRC-64/WE of n bytes.
constexpr unsigned long long Crc64(char const* data, std::size_t n) {
    unsigned long long crc = ~0ull;
    for (std::size_t i = 0; i < n; ++i)
        crc = Crc64Table[((crc >> 56) ^ static_cast<unsigned char>(data[i])) & 0xFF] ^ (crc << 8);
    return ~crc;
}

// CRC-64/WE of a NUL-ended text, the NUL excluded.
constexpr unsigned long long Crc64(char const* text) {
    std::size_t n = 0;
    while (text[n] != '\0') ++n;
    return Crc64(text, n);
}
