#pragma once

// CRC-64/WE: the ECMA-182 polynomial 0x42F0E1EBA9EA3693, bits taken most significant first,
// register started at all ones, neither input nor output reflected, final XOR with all ones.
// It names the cell classes (a class key is the CRC of the class-name string), guards the
// payloads of cell chunk files and checks wrap picks: every user goes through Crc64 or
// Crc64Update below, so there is one routine. Everything here is constexpr, so class keys are
// constants fixed when the system is built.
//
// The routine takes eight bytes per step ("slicing by eight": eight 256-entry tables, 16 KiB,
// each table k giving the register after a byte followed by k zero bytes); the result is that
// of the classic one-byte step crc = Crc64Table[(crc >> 56) ^ byte] ^ (crc << 8), which the
// tests check against, and several times faster on long payloads (bench/bench_crc64.cpp).

#include <array>
#include <cstddef>

inline constexpr unsigned long long c_crc64_poly = 0x42F0E1EBA9EA3693ull;

// Table k, entry i: the register after shifting i·2^56 through 8·(k + 1) steps of the
// polynomial; table 0 is the classic one-byte table.
inline constexpr std::array<std::array<unsigned long long, 256>, 8> Crc64Tables = [] {
    std::array<std::array<unsigned long long, 256>, 8> tables{};
    for (unsigned long long i = 0; i < 256; ++i) {
        unsigned long long reg = i << 56;
        for (int bit = 0; bit < 8; ++bit)
            reg = (reg & (1ull << 63)) != 0 ? (reg << 1) ^ c_crc64_poly : reg << 1;
        tables[0][i] = reg;
    }
    for (int k = 1; k < 8; ++k)
        for (int i = 0; i < 256; ++i) {
            const unsigned long long prev = tables[k - 1][i];
            tables[k][i] = (prev << 8) ^ tables[0][prev >> 56];
        }
    return tables;
}();

inline constexpr std::array<unsigned long long, 256> const& Crc64Table = Crc64Tables[0];

// Continues a CRC-64/WE over n more bytes: `crc` is the CRC of the bytes before them (0 for
// none), so Crc64Update(Crc64Update(0, a), b) is the CRC of a followed by b.
constexpr unsigned long long Crc64Update(unsigned long long crc, char const* data, std::size_t n) {
    unsigned long long reg = ~crc;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        // The next eight bytes as one big-endian word, first byte on top.
        unsigned long long word = 0;
        for (int k = 0; k < 8; ++k) word = (word << 8) | static_cast<unsigned char>(data[i + k]);
        reg ^= word;
        reg = Crc64Tables[7][(reg >> 56) & 0xFF] ^ Crc64Tables[6][(reg >> 48) & 0xFF] ^
              Crc64Tables[5][(reg >> 40) & 0xFF] ^ Crc64Tables[4][(reg >> 32) & 0xFF] ^
              Crc64Tables[3][(reg >> 24) & 0xFF] ^ Crc64Tables[2][(reg >> 16) & 0xFF] ^
              Crc64Tables[1][(reg >> 8) & 0xFF] ^ Crc64Tables[0][reg & 0xFF];
    }
    for (; i < n; ++i)
        reg =
            Crc64Tables[0][((reg >> 56) ^ static_cast<unsigned char>(data[i])) & 0xFF] ^ (reg << 8);
    return ~reg;
}

// CRC-64/WE of n bytes; 0 for none.
constexpr unsigned long long Crc64(char const* data, std::size_t n) {
    return Crc64Update(0, data, n);
}

// CRC-64/WE of a NUL-ended text, the NUL excluded.
constexpr unsigned long long Crc64(char const* text) {
    std::size_t n = 0;
    while (text[n] != '\0') ++n;
    return Crc64(text, n);
}

static_assert(Crc64("123456789") == 0x62EC59E3F1A4F00Aull, "the CRC-64/WE check value");
static_assert(Crc64("") == 0);
