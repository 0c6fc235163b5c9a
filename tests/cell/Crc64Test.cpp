/*
 * Compares the table-driven Crc64 with a reference that shifts one bit at a time, over
 * pseudo-random bytes that are the same on each run. It also checks that a checksum can be
 * continued piece by piece and that each lookup table follows from the polynomial.
 */
#include "cell/Crc64.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// The CRC computed one bit at a time straight from its definition, sharing nothing with the
// table-driven routine.
unsigned long long Crc64BitByBit(const std::string& bytes) {
    // The register starts with all bits set and is inverted on return, so empty input gives 0.
    unsigned long long reg = ~0ull;
    for (unsigned char byte : bytes) {
        reg ^= static_cast<unsigned long long>(byte) << 56;
        for (int bit = 0; bit < 8; ++bit)
            reg = (reg & (1ull << 63)) != 0 ? (reg << 1) ^ 0x42F0E1EBA9EA3693ull : reg << 1;
    }
    return ~reg;
}

std::string Crc64TestBytes(std::size_t n, unsigned seed) {
    std::string s(n, '\0');
    unsigned x = seed * 2654435761u + 1u;
    for (char& c : s) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 16);
    }
    return s;
}

TEST(Crc64Test, EightBytesPerStepAgreeWithTheDefinitionAtEveryLengthAndOffset) {
    const std::string data = Crc64TestBytes(300, 7);
    // Starts 0 to 8 try each alignment to eight bytes. Lengths rise by one up to 40, then by 37.
    for (std::size_t start = 0; start < 9; ++start)
        for (std::size_t n = 0; start + n <= data.size(); n += (n < 40 ? 1 : 37)) {
            const std::string piece = data.substr(start, n);
            ASSERT_EQ(Crc64(data.data() + start, n), Crc64BitByBit(piece)) << start << " " << n;
        }
}

TEST(Crc64Test, UpdateContinuesAcrossPieces) {
    const std::string data = Crc64TestBytes(5000, 3);
    const unsigned long long whole = Crc64(data.data(), data.size());
    // 7, 8 and 9 cut around one eight-byte step; 0 and 5000 leave one piece empty.
    for (std::size_t cut : {0u, 1u, 7u, 8u, 9u, 1024u, 4999u, 5000u}) {
        const unsigned long long first = Crc64Update(0, data.data(), cut);
        EXPECT_EQ(Crc64Update(first, data.data() + cut, data.size() - cut), whole) << cut;
    }
    EXPECT_EQ(Crc64Update(0, nullptr, 0), 0u);
}

TEST(Crc64Test, HigherTablesAreTheFirstShiftedByWholeBytes) {
    for (int k = 1; k < 8; ++k)
        for (int i = 0; i < 256; ++i) {
            // A byte followed by k zero bytes.
            std::string bytes(static_cast<std::size_t>(k + 1), '\0');
            bytes[0] = static_cast<char>(i);
            // The tables hold plain remainders, so nothing is inverted here. For k = 1 the byte is
            // shifted 16 times.
            unsigned long long reg = static_cast<unsigned long long>(i) << 56;
            for (int step = 0; step < 8 * (k + 1); ++step)
                reg = (reg & (1ull << 63)) != 0 ? (reg << 1) ^ c_crc64_poly : reg << 1;
            ASSERT_EQ(Crc64Tables[k][i], reg) << k << " " << i;
        }
}

} // namespace
