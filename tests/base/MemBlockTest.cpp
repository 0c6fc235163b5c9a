/*
 * Checks that bytes written to a stream of fixed-size blocks come back unchanged, however the
 * writes, the reads and the block size divide them. A MemBlock holds the data; a MemBlockW appends
 * to it or patches bytes already there, and a MemBlockR walks through it with a position of its
 * own. Most tests write first, then read back through a new reader or compare the whole content
 * through StreamBytes. The rest cover the edges: empty streams, exactly full blocks, and positions
 * or lengths beyond the data.
 */
#include "base/MemBlock.h"

#include "StreamBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Test bytes that depend on their index: 7, 138, 13 and so on. As 131 is odd, 256 consecutive
// bytes are all different, so a lost, doubled or shifted byte changes the comparison.
std::vector<unsigned char> Pattern(std::size_t n) {
    std::vector<unsigned char> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<unsigned char>((i * 131 + 7) & 0xFF);
    return v;
}

// Writes data in pieces of writeStep bytes.
void WriteInSteps(MemBlock& s, std::vector<unsigned char> const& data, std::size_t writeStep) {
    MemBlockW w(s);
    for (std::size_t at = 0; at < data.size(); at += writeStep) {
        // The last piece is cut to what remains: 63 bytes in steps of 5 make twelve full pieces
        // and one of 3. A failed ASSERT leaves only this helper, so the caller checks DataSize
        // itself.
        std::size_t const n = std::min(writeStep, data.size() - at);
        ASSERT_TRUE(w.WriteNextRaw(data.data() + at, n));
    }
}

} // namespace

// Any split of the writes and the reads over any block size gives back the same bytes; values
// straddle block boundaries in every possible way.
TEST(MemBlock, RoundTripOverBlockSizesAndPieceSizes) {
    for (unsigned long long bs : {1ull, 3ull, 7ull, 64ull, 1024ull}) {
        for (std::size_t total : {0u, 1u, 63u, 64u, 65u, 1024u, 3000u}) {
            std::vector<unsigned char> const data = Pattern(total);
            for (std::size_t step : {1u, 2u, 5u, 1000u}) {
                MemBlock s(bs);
                WriteInSteps(s, data, step);
                ASSERT_EQ(s.DataSize(), total);
                MemBlockR r(s);
                std::vector<unsigned char> got(total);
                // Reads go in threes whatever the write step was, so the two divisions fall out of
                // step with each other and, except at block sizes 1 and 3, with the blocks.
                for (std::size_t at = 0; at < total; at += 3) {
                    std::size_t const n = std::min<std::size_t>(3, total - at);
                    ASSERT_TRUE(r.ReadNextRaw(got.data() + at, n));
                    ASSERT_EQ(r.GetPos(), at + n);
                    ASSERT_EQ(r.BytesLeft(), total - at - n);
                }
                ASSERT_EQ(got, data) << "bs=" << bs << " total=" << total << " step=" << step;
                unsigned char c = 0;
                // With all bytes consumed, even one more must be refused. For total 0 this is the
                // very first read.
                EXPECT_FALSE(r.ReadNextRaw(&c, 1));
            }
        }
    }
}

TEST(MemBlock, SizesAtBlockBoundaries) {
    MemBlock s(1024);
    MemBlockW w(s);
    // 1024 bytes fill the first block exactly, and the next byte has to open a second. The size
    // must count neither a block too many at the full mark nor miss the single byte after it.
    std::vector<unsigned char> const a = Pattern(1024);
    w.WriteNextRaw(a.data(), a.size());
    EXPECT_EQ(s.DataSize(), 1024u);
    EXPECT_EQ(w.GetPos(), 1024u);
    unsigned char one = 9;
    w.WriteNextRaw(&one, 1);
    EXPECT_EQ(s.DataSize(), 1025u);
}

// One write of a whole buffer, as when a stream is filled from a file read into memory.
TEST(MemBlock, OneLargeWriteReadsBackWhole) {
    struct Case {
        unsigned long long blockSize;
        std::size_t bytes;
    };
    // Neither total is a multiple of its block size, so the last block stays partly filled: 3000
    // bytes leave 952 in the third block, and 2000000 leave 951424 in the second.
    for (Case c : {Case{1024, 3000}, Case{1048576, 2000000}}) {
        MemBlock s(c.blockSize);
        std::vector<unsigned char> const data = Pattern(c.bytes);
        // The writer is a temporary that ends with this statement; the bytes belong to the stream
        // and stay.
        MemBlockW(s).WriteNextRaw(data.data(), data.size());
        EXPECT_EQ(s.DataSize(), c.bytes);
        EXPECT_EQ(StreamBytes(s), data);
    }
}

TEST(MemBlock, ZeroByteWriteLeavesAnEmptyReadableStream) {
    MemBlock s(1024);
    MemBlockW w(s);
    // A null source is allowed when the count is 0.
    EXPECT_TRUE(w.WriteNextRaw(nullptr, 0));
    EXPECT_EQ(s.DataSize(), 0u);
    MemBlockR r(s);
    unsigned char c = 0x5A;
    EXPECT_FALSE(r.ReadNextRaw(&c, 1));
    // A failed read at the end must leave the target alone.
    EXPECT_EQ(c, 0x5A);
    EXPECT_EQ(r.BytesLeft(), 0u);
    // Data written after the empty first write reads back from the start.
    int const v = 77;
    w.WriteNextRaw(&v, sizeof v);
    MemBlockR r2(s);
    int got = 0;
    EXPECT_TRUE(r2.ReadNext(got));
    EXPECT_EQ(got, 77);
}

TEST(MemBlock, StreamWithoutBlocks) {
    MemBlock s(1024);
    EXPECT_EQ(s.DataSize(), 0u);
    // With no block there is nothing to stand in, yet position 0 is valid because it is also the
    // end. SetPos(10) fails and leaves the position at 0.
    MemBlockR r(s);
    int v = 5;
    EXPECT_FALSE(r.ReadNext(v));
    EXPECT_EQ(v, 5);
    EXPECT_EQ(r.BytesLeft(), 0u);
    EXPECT_EQ(r.GetPos(), 0u);
    EXPECT_TRUE(r.SetPos(0));
    EXPECT_FALSE(r.SetPos(10));
    EXPECT_EQ(r.GetPos(), 0u);
    EXPECT_FALSE(r.ReadNext(v));
    MemBlockW w(s);
    // WriteAtRaw replaces existing bytes and never extends the stream, so any length above 0 fails
    // here, while a length of 0 at the end succeeds.
    EXPECT_FALSE(w.WriteAtRaw(0, &v, sizeof v));
    EXPECT_TRUE(w.WriteAtRaw(0, &v, 0));
}

TEST(MemBlock, ZeroBlockSizeIsUsable) {
    // A block size of 0 could hold nothing; the stream takes 1 instead of looping or dividing
    // by zero.
    MemBlock s(0);
    EXPECT_EQ(s.BlockSize(), 1u);
    MemBlockR empty(s);
    EXPECT_TRUE(empty.SetPos(0));
    double const d = 2.5;
    // Eight bytes in blocks of 1 make eight blocks, so moving to 3 and back to 0 steps through the
    // chain in both directions.
    MemBlockW(s).WriteNextRaw(&d, sizeof d);
    MemBlockR r(s);
    EXPECT_TRUE(r.SetPos(3));
    EXPECT_TRUE(r.SetPos(0));
    double got = 0;
    EXPECT_TRUE(r.ReadNext(got));
    EXPECT_EQ(got, 2.5);

    MemBlock t(16);
    EXPECT_TRUE(t.SetBlockSize(0));
    EXPECT_EQ(t.BlockSize(), 1u);
}

// The block size is open to change until a block exists. The refused call afterwards must leave
// both the size and the stored bytes as they were, because positions are worked out from the size
// the blocks were made with.
TEST(MemBlock, SetBlockSizeOnlyBeforeTheFirstBlock) {
    MemBlock s(1024);
    EXPECT_TRUE(s.SetBlockSize(5000));
    EXPECT_EQ(s.BlockSize(), 5000u);
    std::vector<unsigned char> const data = Pattern(5000);
    MemBlockW(s).WriteNextRaw(data.data(), data.size());
    EXPECT_FALSE(s.SetBlockSize(10));
    EXPECT_EQ(s.BlockSize(), 5000u);
    EXPECT_EQ(StreamBytes(s), data);
}

TEST(MemBlock, ValueSplitAcrossTwoBlocks) {
    MemBlock s(1024);
    MemBlockW w(s);
    // 1022 bytes leave two free in the first block, so the 4-byte value is stored two and two, and
    // the read has to join the halves.
    std::vector<unsigned char> const pad = Pattern(1022);
    w.WriteNextRaw(pad.data(), pad.size());
    std::int32_t const v = 0x11223344;
    w.WriteNextRaw(&v, sizeof v);
    MemBlockR r(s);
    ASSERT_TRUE(r.SetPos(1022));
    std::int32_t got = 0;
    EXPECT_TRUE(r.ReadNext(got));
    EXPECT_EQ(got, v);
    EXPECT_EQ(r.BytesLeft(), 0u);
}

TEST(MemBlock, ValuesAreStoredLittleEndianAsTheirBytes) {
    // The int takes the whole first block and one byte of the second, and the bool follows
    // directly without padding. The expected order 1, 2, 3, 4 assumes a little-endian machine, as
    // the bytes are stored as they lie in memory.
    MemBlock s(3);
    MemBlockW w(s);
    std::int32_t const i = 0x04030201;
    bool const t = true;
    w.WriteNextRaw(&i, sizeof i);
    w.WriteNextRaw(&t, sizeof t);
    unsigned char bytes[5] = {};
    MemBlockR r(s);
    ASSERT_TRUE(r.ReadNextRaw(bytes, 5));
    unsigned char const expected[5] = {1, 2, 3, 4, 1};
    EXPECT_EQ(std::memcmp(bytes, expected, 5), 0);
}

TEST(MemBlock, BoolIsOneByteAndAnyNonZeroByteReadsAsTrue) {
    MemBlock s(2);
    // Bytes 2 and 0xFF are not valid contents of a bool object, so the reader has to turn them
    // into true or false and not copy them over the variable.
    unsigned char const bytes[4] = {0, 1, 2, 0xFF};
    MemBlockW(s).WriteNextRaw(bytes, 4);
    MemBlockR r(s);
    bool const expected[4] = {false, true, true, true};
    for (bool e : expected) {
        // Starts as the opposite of the expected value, so a read that stores nothing is noticed.
        bool b = !e;
        ASSERT_TRUE(r.ReadNext(b));
        EXPECT_EQ(b, e);
    }
    bool untouched = true;
    EXPECT_FALSE(r.ReadNext(untouched));
    EXPECT_TRUE(untouched);
}

TEST(MemBlock, ShortReadCopiesWhatRemainsAndStopsAtTheEnd) {
    MemBlock s(1024);
    unsigned char const two[2] = {0xAB, 0xCD};
    MemBlockW(s).WriteNextRaw(two, 2);
    MemBlockR r(s);
    unsigned char dst[4] = {1, 2, 3, 4};
    // False does not mean that nothing was copied: the two bytes present arrive, the rest of dst
    // keeps its values, and the position moves to the end.
    EXPECT_FALSE(r.ReadNextRaw(dst, 4));
    EXPECT_EQ(dst[0], 0xAB);
    EXPECT_EQ(dst[1], 0xCD);
    EXPECT_EQ(dst[2], 3);
    EXPECT_EQ(dst[3], 4);
    EXPECT_EQ(r.GetPos(), 2u);
    EXPECT_EQ(r.BytesLeft(), 0u);
    EXPECT_FALSE(r.ReadNextRaw(dst, 1));
    EXPECT_TRUE(r.ReadNextRaw(dst, 0)); // asking for nothing never runs past the end
}

TEST(MemBlock, ShortReadAcrossBlocksStopsAtTheEnd) {
    MemBlock s(4);
    std::vector<unsigned char> const data = Pattern(10);
    MemBlockW(s).WriteNextRaw(data.data(), data.size());
    MemBlockR r(s);
    // Filled with 0xEE so that a write past the tenth byte shows. The blocks of 4 hold 4, 4 and 2
    // bytes, and the copy must stop at the 2 used bytes of the last one.
    std::vector<unsigned char> dst(16, 0xEE);
    EXPECT_FALSE(r.ReadNextRaw(dst.data(), dst.size()));
    EXPECT_TRUE(std::equal(data.begin(), data.end(), dst.begin()));
    EXPECT_EQ(dst[10], 0xEE);
    EXPECT_EQ(r.GetPos(), 10u);
}

TEST(MemBlock, ExactlyTheRemainingBytes) {
    MemBlock s(1024);
    std::vector<unsigned char> const data = Pattern(1030);
    MemBlockW(s).WriteNextRaw(data.data(), data.size());
    MemBlockR r(s);
    std::vector<unsigned char> got(1030);
    EXPECT_TRUE(r.ReadNextRaw(got.data(), 1030));
    EXPECT_EQ(r.GetPos(), 1030u);
    EXPECT_EQ(r.BytesLeft(), 0u);
    unsigned char c;
    EXPECT_FALSE(r.ReadNextRaw(&c, 1));
}

TEST(MemBlock, SetPosMovesBothWays) {
    // Ints in 7-byte blocks: most of them straddle a boundary.
    MemBlock s(7);
    MemBlockW w(s);
    for (int i = 0; i < 500; ++i) w.WriteNextRaw(&i, sizeof i);
    MemBlockR r(s);
    // Value i lies at byte 4 * i. For 13 that is byte 52, offset 3 in the block that starts at 49;
    // for 14 it is byte 56, the first of the next block. The order jumps far ahead and back, and
    // ends where it began.
    for (int i : {0, 499, 13, 14, 250, 1, 498, 2, 0}) {
        ASSERT_TRUE(r.SetPos(4ull * i));
        EXPECT_EQ(r.GetPos(), 4ull * i);
        EXPECT_EQ(r.BytesLeft(), 2000ull - 4ull * i);
        int got = -1;
        ASSERT_TRUE(r.ReadNext(got));
        EXPECT_EQ(got, i);
    }
}

TEST(MemBlock, SetPosToTheEndOfAFullLastBlock) {
    MemBlock s(8);
    std::vector<unsigned char> const data = Pattern(16);
    MemBlockW(s).WriteNextRaw(data.data(), data.size());
    MemBlockR r(s);
    // Position 16 divided by the block size of 8 gives index 2, but only blocks 0 and 1 exist. The
    // end must be reachable all the same, and the reader must be able to go back from it.
    EXPECT_TRUE(r.SetPos(16));
    EXPECT_EQ(r.GetPos(), 16u);
    EXPECT_EQ(r.BytesLeft(), 0u);
    unsigned char c;
    EXPECT_FALSE(r.ReadNextRaw(&c, 1));
    EXPECT_TRUE(r.SetPos(8));
    EXPECT_TRUE(r.ReadNextRaw(&c, 1));
    EXPECT_EQ(c, data[8]);
}

TEST(MemBlock, SetPosPastTheDataStandsAtTheEnd) {
    // A damaged size field can ask for any position; the reader must not land inside the
    // unwritten part of a block or past the chain.
    for (unsigned long long target : {11ull, 15ull, 16ull, 1000ull, ~0ull}) {
        MemBlock s(8);
        // Ten bytes leave the second block with 2 used. Targets 11 and 15 fall in its unused part,
        // 16 is its far edge, and the others lie beyond the chain.
        std::vector<unsigned char> const data = Pattern(10);
        MemBlockW(s).WriteNextRaw(data.data(), data.size());
        MemBlockR r(s);
        unsigned char c;
        // One byte is read first, so the final position of 10 shows that a refused SetPos moves
        // the reader to the end and does not leave it at 1.
        ASSERT_TRUE(r.ReadNextRaw(&c, 1));
        EXPECT_FALSE(r.SetPos(target));
        EXPECT_EQ(r.GetPos(), 10u);
        EXPECT_EQ(r.BytesLeft(), 0u);
        EXPECT_FALSE(r.ReadNextRaw(&c, 1));
    }
}

TEST(MemBlock, OverwriteEarlierBytes) {
    // A size placeholder written first and patched once the data after it is known; with a
    // block size of 5 the 8-byte field straddles two blocks.
    MemBlock s(5);
    MemBlockW w(s);
    unsigned char const head[3] = {1, 2, 3};
    w.WriteNextRaw(head, 3);
    unsigned long long const at = w.GetPos();
    unsigned long long size = 0;
    w.WriteNextRaw(&size, sizeof size);
    std::vector<unsigned char> const body = Pattern(23);
    w.WriteNextRaw(body.data(), body.size());
    // The field starts at 3 and takes 8 bytes, so the length of the body is 34 - 3 - 8 = 23.
    // GetPos has to be read before the patch, and the total of 34 must not change through it.
    size = w.GetPos() - at - 8;
    EXPECT_TRUE(w.WriteAtRaw(at, &size, sizeof size));
    EXPECT_EQ(s.DataSize(), 34u);

    MemBlockR r(s);
    unsigned char h[3];
    ASSERT_TRUE(r.ReadNextRaw(h, 3));
    unsigned long long got = 0;
    ASSERT_TRUE(r.ReadNext(got));
    EXPECT_EQ(got, 23u);
    std::vector<unsigned char> b(23);
    ASSERT_TRUE(r.ReadNextRaw(b.data(), 23));
    EXPECT_EQ(b, body);

    // Appending goes on at the end after a patch.
    unsigned char const tail = 0x7F;
    // The reader already stood at the old end; it must see the byte appended after it was created.
    w.WriteNextRaw(&tail, 1);
    EXPECT_EQ(s.DataSize(), 35u);
    unsigned char t = 0;
    EXPECT_TRUE(r.ReadNextRaw(&t, 1));
    EXPECT_EQ(t, 0x7F);
}

TEST(MemBlock, OverwritePastTheDataFailsAndChangesNothing) {
    MemBlock s(4);
    std::vector<unsigned char> const data = Pattern(10);
    MemBlockW w(s);
    w.WriteNextRaw(data.data(), data.size());
    unsigned char const patch[4] = {0, 0, 0, 0};
    // Bytes 8 to 11 would pass the end at 10, and nothing may be written, not even the two that
    // fit. Position 11 is refused even for zero bytes, while position 10, the end itself, is
    // accepted.
    EXPECT_FALSE(w.WriteAtRaw(8, patch, 4));
    EXPECT_FALSE(w.WriteAtRaw(11, patch, 0));
    // 2 plus the largest 64-bit value wraps to 1, which would seem to fit; the check must not rely
    // on that sum.
    EXPECT_FALSE(w.WriteAtRaw(2, patch, ~0ull)); // pos + n wraps around
    EXPECT_TRUE(w.WriteAtRaw(10, patch, 0));
    EXPECT_EQ(s.DataSize(), 10u);
    EXPECT_EQ(StreamBytes(s), data);
    EXPECT_TRUE(w.WriteAtRaw(6, patch, 4)); // the very last bytes
    std::vector<unsigned char> expected = data;
    std::fill(expected.begin() + 6, expected.end(), 0);
    EXPECT_EQ(StreamBytes(s), expected);
}

TEST(MemBlock, SecondWriterAppendsAtTheEnd) {
    MemBlock s(4);
    // Both writers are created on the empty stream. The second must still append after the first
    // one's bytes, so the place to write comes from the stream's current end and not from where
    // the writer began.
    MemBlockW a(s);
    MemBlockW b(s);
    int const x = 1, y = 2, z = 3;
    a.WriteNextRaw(&x, 4);
    b.WriteNextRaw(&y, 4);
    a.WriteNextRaw(&z, 4);
    MemBlockR r(s);
    int got[3] = {};
    ASSERT_TRUE(r.ReadNextRaw(got, sizeof got));
    EXPECT_EQ(got[0], 1);
    EXPECT_EQ(got[1], 2);
    EXPECT_EQ(got[2], 3);
}
