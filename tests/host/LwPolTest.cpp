// The polygon-tag storage and the number codec: byte-exact encodings, the decoding rules for
// damaged texts, and the chain rules of long tags as the stand-in host stores them.

#include "host/LwPol.h"

#include "SimEdit.h"
#include "SimMesh.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// The count leaves the terminator out: the text of the int 0 yields the single byte 0x40. The cast
// to unsigned char makes the bytes comparable with the hex tables below, whatever the sign of
// plain char.
std::vector<unsigned char> Bytes(LWChunkString const& s) {
    std::vector<unsigned char> out;
    for (int i = 0; i < s.CharCount(); ++i) out.push_back(static_cast<unsigned char>(s[i]));
    return out;
}

// The bytes pass through a C string, so a zero byte would cut the text at that place. The tables
// therefore hold no zero, and an empty vector gives an empty text.
LWChunkString FromBytes(std::vector<unsigned char> const& b) {
    std::string t(b.begin(), b.end());
    return LWChunkString(t.c_str());
}

struct IntCase {
    int value;
    std::vector<unsigned char> bytes;
};

struct DoubleCase {
    double value;
    std::vector<unsigned char> bytes;
};

} // namespace

// ---- Codec: written forms ---------------------------------------------------------------------

TEST(LWChunkString, IntegersHaveTheirExactBytesAndReadBack) {
    // Values 0 to 63 take one character, 0x40 plus the value. Larger ones start with 0x20 plus the
    // digit count, then six-bit digits, lowest first: 100 is 36 + 1 * 64, so 0x22, 0x64, 0x41.
    // Negative values go out as their 32-bit pattern, where five digits carry 30 bits and the
    // sixth the top two: -1 ends in 0x43 and the minimum in 0x42.
    std::vector<IntCase> const cases = {
        {0, {0x40}},
        {1, {0x41}},
        {63, {0x7F}},
        {64, {0x22, 0x40, 0x41}},
        {100, {0x22, 0x64, 0x41}},
        {4096, {0x23, 0x40, 0x40, 0x41}},
        {-1, {0x26, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x43}},
        {std::numeric_limits<int>::min(), {0x26, 0x40, 0x40, 0x40, 0x40, 0x40, 0x42}},
        {std::numeric_limits<int>::max(), {0x26, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x41}},
    };
    for (IntCase const& c : cases) {
        LWChunkString s;
        s.ChunkWriteInt(c.value);
        EXPECT_EQ(Bytes(s), c.bytes) << c.value;
        // A start value found in none of the cases, so a read that returns true without storing
        // anything is noticed.
        int back = 12345;
        ASSERT_TRUE(s.ChunkReadInt(back)) << c.value;
        EXPECT_EQ(back, c.value);
        // Writing leaves the cursor at the start, which is why the read needs no Rewind. After the
        // read it stands just past the last byte of the field.
        EXPECT_EQ(s.m_cursor, int(c.bytes.size()));
    }
}

TEST(LWChunkString, DoublesHaveTheirExactBytesAndReadBack) {
    // Whole numbers from 0 to 31 take one character, 0x20 plus the value. Other values are written
    // as their 64-bit pattern in eleven six-bit digits, lowest first. For 0.5 the pattern is
    // 0x3FE0000000000000: the low 48 bits give eight 0x40, and the upper sixteen give 32, 63 and
    // 3, that is 0x60, 0x7F, 0x43.
    std::vector<DoubleCase> const cases = {
        {0.0, {0x20}},
        {1.0, {0x21}},
        {31.0, {0x3F}},
        {0.5, {0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x60, 0x7F, 0x43}},
        {2.5, {0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x44, 0x40, 0x44}},
    };
    for (DoubleCase const& c : cases) {
        LWChunkString s;
        s.ChunkWriteDouble(c.value);
        EXPECT_EQ(Bytes(s), c.bytes) << c.value;
        double back = -7.0;
        ASSERT_TRUE(s.ChunkReadDouble(back));
        EXPECT_EQ(back, c.value);
    }
    // Lengths at the small-form boundary.
    for (double v : {31.5, 32.0, -1.0, 1e-300, -0.25}) {
        // Each value misses the one-character form for its own reason: a fraction, above 31, or
        // below zero. Eleven digits hold 66 bits, enough for the 64 of a double.
        LWChunkString s;
        s.ChunkWriteDouble(v);
        EXPECT_EQ(s.CharCount(), 11) << v;
        double back = 0;
        ASSERT_TRUE(s.ChunkReadDouble(back));
        // Comparing the patterns demands that every bit survives the trip, the sign included.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(back), std::bit_cast<std::uint64_t>(v));
    }
}

// -0.0 compares equal to 0, so it takes the one-character form, which has no room for a sign. A
// caller that needs the sign of zero loses it here.
TEST(LWChunkString, NegativeZeroIsWrittenAsZero) {
    LWChunkString s;
    s.ChunkWriteDouble(-0.0);
    EXPECT_EQ(Bytes(s), std::vector<unsigned char>{0x20});
    double back = -1;
    ASSERT_TRUE(s.ChunkReadDouble(back));
    EXPECT_FALSE(std::signbit(back));
}

TEST(LWChunkString, MixedRecordReadsInFieldOrderAndFloatsRound) {
    // The fixed seed makes a failure repeatable.
    std::mt19937_64 rng(7);
    std::uniform_int_distribution<int> anyInt(std::numeric_limits<int>::min(),
                                              std::numeric_limits<int>::max());
    std::uniform_real_distribution<double> anyReal(-1e6, 1e6);
    std::vector<int> ints;
    std::vector<double> reals;
    LWChunkString s;
    for (int i = 0; i < 500; ++i) {
        // Every third int is small, from 0 to 69, so both sides of the step from one character to
        // three at 64 occur. The doubles do the same with 0 to 32 around their limit of 31.
        ints.push_back(i % 3 == 0 ? i % 70 : anyInt(rng));
        reals.push_back(i % 4 == 0 ? double(i % 33) : anyReal(rng));
        s.ChunkWriteInt(ints.back());
        s.ChunkWriteDouble(reals.back());
    }
    // Written characters stay within 0x20 to 0x7F. None is zero, so a record can be stored and
    // passed on as a C string.
    for (int i = 0; i < s.CharCount(); ++i) {
        unsigned char const c = static_cast<unsigned char>(s[i]);
        ASSERT_GE(c, 0x20);
        ASSERT_LT(c, 0x80);
    }
    s.Rewind();
    // Fields carry no type mark, so the reads must follow the order of the writes: int, then real,
    // for each pair.
    for (std::size_t i = 0; i < ints.size(); ++i) {
        int a = 0;
        float f = 0;
        ASSERT_TRUE(s.ChunkReadInt(a));
        ASSERT_TRUE(s.ChunkReadFloat(f));
        EXPECT_EQ(a, ints[i]);
        EXPECT_EQ(f, float(reals[i]));
    }
    int extra = 0;
    EXPECT_FALSE(s.ChunkReadInt(extra)) << "the terminator ends the record";
}

// ---- Codec: reading damaged texts -------------------------------------------------------------

TEST(LWChunkString, TheSameByteReadsAsIntOrStartsADouble) {
    LWChunkString one = FromBytes({0x41});
    int i = 0;
    ASSERT_TRUE(one.ChunkReadInt(i));
    EXPECT_EQ(i, 1);
    // The successful read moved the cursor past the only character, so it must go back before the
    // same byte is tried as a double.
    one.Rewind();
    double d = 9.0;
    EXPECT_FALSE(one.ChunkReadDouble(d)) << "a digit starts eleven characters";
    EXPECT_EQ(d, 9.0);
}

TEST(LWChunkString, LongDigitRunsKeepTheLowThirtyTwoBits) {
    // 31 digits: a count character 0x3F. The low six digits give the pattern, the rest drop.
    std::vector<unsigned char> b = {0x3F};
    // The lowest digit is 5 and the others are 63. Six digits cover 36 bits, of which 32 are kept:
    // the low six bits are 000101 and all above are ones, which gives 0xFFFFFFC5. The cursor still
    // passes the count and all 31 digits.
    for (int k = 0; k < 31; ++k) b.push_back(static_cast<unsigned char>(0x40 + (k == 0 ? 5 : 63)));
    LWChunkString s = FromBytes(b);
    int v = 0;
    ASSERT_TRUE(s.ChunkReadInt(v));
    EXPECT_EQ(std::uint32_t(v), 0xFFFFFFC5u);
    EXPECT_EQ(s.m_cursor, 32);
}

TEST(LWChunkString, MalformedFieldsFailAndLeaveTheOutput) {
    struct Bad {
        char const* why;
        std::vector<unsigned char> bytes;
        bool asInt;
    };
    // The last member picks the reader, since the same bytes can be good for one and bad for the
    // other. In the cut-off case 0x23 promises three digits and two follow; 0x30 fails as a digit
    // because digits start at 0x40.
    std::vector<Bad> const cases = {
        {"empty", {}, true},
        {"empty", {}, false},
        {"count 0x20 is no count", {0x20, 0x41}, true},
        {"digits run into the terminator", {0x23, 0x41, 0x41}, true},
        {"a small character among the digits", {0x22, 0x41, 0x30}, true},
        {"control character", {0x10}, true},
        {"control character", {0x10}, false},
        {"high byte", {0x90}, true},
        {"high byte", {0xC1}, false},
        {"ten digits only", {0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40}, false},
        {"a small character in a double",
         {0x40, 0x40, 0x40, 0x40, 0x40, 0x20, 0x40, 0x40, 0x40, 0x40, 0x40},
         false},
        // 0x7FF8000000000000: a quiet NaN, six-bit digits least significant first.
        {"NaN", {0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x78, 0x7F, 0x47}, false},
    };
    for (Bad const& c : cases) {
        LWChunkString s = FromBytes(c.bytes);
        if (c.asInt) {
            // 77 must survive the failed read: a caller may set a default first and keep it when
            // the field is damaged.
            int v = 77;
            EXPECT_FALSE(s.ChunkReadInt(v)) << c.why;
            EXPECT_EQ(v, 77) << c.why;
        } else {
            double v = 77.0;
            EXPECT_FALSE(s.ChunkReadDouble(v)) << c.why;
            EXPECT_EQ(v, 77.0) << c.why;
        }
    }
}

// The writer does not refuse a NaN, it spends the usual eleven characters on it. The refusal comes
// on reading, so such a value does not come back from a record.
TEST(LWChunkString, NaNIsWrittenButRefusedWhenRead) {
    LWChunkString s;
    s.ChunkWriteDouble(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(s.CharCount(), 11);
    double v = 3.0;
    EXPECT_FALSE(s.ChunkReadDouble(v));
    EXPECT_EQ(v, 3.0);
}

TEST(LWChunkString, BrokenStringFailsEveryRead) {
    LWChunkString s;
    s.ChunkWriteInt(5);
    // The stored length counts the terminator, so this index is its place. 'A' is a valid digit
    // character, so the read fails for the missing terminator and not for a bad character.
    s.m_chars.m_buffer[s.m_chars.m_length - 1] = 'A'; // no terminator
    int v = 0;
    EXPECT_FALSE(s.ChunkReadInt(v));
    // With the terminator restored, the negative cursor alone must make the next read fail.
    s.m_chars.m_buffer[s.m_chars.m_length - 1] = 0;
    s.m_cursor = -3;
    EXPECT_FALSE(s.ChunkReadInt(v));
    // Reset brings the cursor back to 0 and leaves no field to read.
    s.Reset();
    EXPECT_EQ(s.m_cursor, 0);
    EXPECT_FALSE(s.ChunkReadInt(v));
}

// ---- Sketch colours ---------------------------------------------------------------------------

TEST(SketchColor, NamesAndIndexesAreExact) {
    EXPECT_EQ(SketchColorIndex("Black"), 0);
    EXPECT_EQ(SketchColorIndex("Purple"), 4);
    // The spelling must match to the letter, case included: "Orang" is index 11 and "orang" gives
    // -1.
    EXPECT_EQ(SketchColorIndex("Orang"), 11);
    EXPECT_EQ(SketchColorIndex("White"), 12);
    EXPECT_EQ(SketchColorIndex("orang"), -1);
    EXPECT_EQ(SketchColorIndex(""), -1);
    EXPECT_EQ(SketchColorIndex(nullptr), -1);
    // The round trip also proves the names distinct, as a repeated name could not return two
    // indexes.
    for (int i = 0; i < c_sketchColorCount; ++i) EXPECT_EQ(SketchColorIndex(SketchColorName(i)), i);
    EXPECT_EQ(SketchColorName(13), nullptr);
    EXPECT_EQ(SketchColorName(-1), nullptr);
}

// ---- Tag storage through the stand-in host ----------------------------------------------------

namespace {

// The members depend on their order: the edit is built on the mesh, op comes from the edit, and
// the constructor body uses op to make a triangle.
struct OnePolygon {
    SimMesh mesh;
    SimEdit edit{mesh};
    st_MeshEditOp* op = edit.Op();
    HostPolygonId pol{};
    OnePolygon() {
        double const c[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        HostPointId p[3];
        for (int i = 0; i < 3; ++i) p[i] = op->newPoint(op->editState, c[i]);
        pol = op->newPolygon(op->editState, VH_TYPE_CUR2, nullptr, nullptr, 3, p);
    }
    std::string Raw(unsigned id) {
        char const* t = op->readTag(op->editState, pol, id);
        return t ? t : "<none>";
    }
};

// The characters run through the 95 codes from 0x20 to 0x7E. As 255 is no multiple of 95,
// neighbouring pieces of a long text start at different characters, so swapped or repeated pieces
// show up.
std::string Text(int n, char seed) {
    std::string s;
    for (int i = 0; i < n; ++i) s.push_back(char(0x20 + (seed + i) % 0x5F));
    return s;
}

} // namespace

TEST(LwPol, ChainLengthsFollowThePieceRule) {
    struct Case {
        int length;
        std::vector<int> pieces; // empty: the single tag
    };
    // Up to 255 characters go into the single tag, longer texts into pieces of at most 255 under
    // consecutive ids. 510 fills two pieces exactly and must not add an empty third.
    std::vector<Case> const cases = {{0, {}},         {1, {}},           {255, {}},
                                     {256, {255, 1}}, {510, {255, 255}}, {511, {255, 255, 1}}};
    for (Case const& c : cases) {
        // Each case needs a fresh polygon, because tags left by an earlier case could be read in
        // place of the new ones or follow them.
        OnePolygon f;
        std::string const text = Text(c.length, 3);
        LwPol::WritePolTag(f.op, f.pol, VH_TAG_NKNT, VH_TAG_NKNT_CHAIN,
                           DynamicString<char>(text.c_str()));
        if (c.pieces.empty()) {
            EXPECT_EQ(f.Raw(VH_TAG_NKNT), text) << c.length;
            EXPECT_EQ(f.Raw(VH_TAG_NKNT_CHAIN), "<none>");
        } else {
            EXPECT_EQ(f.Raw(VH_TAG_NKNT), "<none>") << c.length;
            std::size_t at = 0;
            for (std::size_t k = 0; k < c.pieces.size(); ++k) {
                EXPECT_EQ(f.Raw(VH_TAG_NKNT_CHAIN + unsigned(k)),
                          text.substr(at, std::size_t(c.pieces[k])))
                    << c.length << " piece " << k;
                at += std::size_t(c.pieces[k]);
            }
            EXPECT_EQ(f.Raw(VH_TAG_NKNT_CHAIN + unsigned(c.pieces.size())), "<none>");
        }
        DynamicString<char> back;
        MeshEditOpLwPol reader(f.op);
        ASSERT_TRUE(LwPol::ReadPolTag(back, reader, f.pol, 0, 0, VH_TAG_NKNT, VH_TAG_NKNT_CHAIN));
        EXPECT_EQ(std::string(back.Str()), text);
    }
}

TEST(LwPol, SingleTagWinsOverAChain) {
    OnePolygon f;
    std::string const longText = Text(600, 1);
    LwPol::WritePolTag(f.op, f.pol, VH_TAG_NURB, VH_TAG_NURB_CHAIN,
                       DynamicString<char>(longText.c_str()));
    // The direct write bypasses WritePolTag and leaves the chain in place, so both forms exist at
    // once. ReadPolTag then takes the single tag, while ReadPolTagChain still finds the 600
    // characters.
    f.op->writeTag(f.op->editState, f.pol, VH_TAG_NURB, "AB");
    MeshEditOpLwPol reader(f.op);
    DynamicString<char> back;
    ASSERT_TRUE(LwPol::ReadPolTag(back, reader, f.pol, 0, 0, VH_TAG_NURB, VH_TAG_NURB_CHAIN));
    EXPECT_EQ(std::string(back.Str()), "AB");
    DynamicString<char> chain;
    ASSERT_TRUE(LwPol::ReadPolTagChain(chain, reader, f.pol, 0, 0, VH_TAG_NURB_CHAIN));
    EXPECT_EQ(std::string(chain.Str()), longText);
}

TEST(LwPol, ShorterChainLeavesTheOlderTailAfterTheRecord) {
    OnePolygon f;
    // 700 characters make pieces of 255, 255 and 190. The later record of 300 makes 255 and 45, so
    // it replaces two pieces and does not touch the third.
    LwPol::WritePolTag(f.op, f.pol, VH_TAG_NWGT, VH_TAG_NWGT_CHAIN,
                       DynamicString<char>(Text(700, 2).c_str()));
    // A record of 300 ints of value 5 (300 characters): two pieces over the older three.
    LWChunkString rec;
    for (int i = 0; i < 300; ++i) rec.ChunkWriteInt(5);
    LwPol::WritePolTag(f.op, f.pol, VH_TAG_NWGT, VH_TAG_NWGT_CHAIN, rec);
    EXPECT_NE(f.Raw(VH_TAG_NWGT_CHAIN + 2), "<none>") << "the older third piece stays";
    LWChunkString back;
    MeshEditOpLwPol reader(f.op);
    ASSERT_TRUE(LwPol::ReadPolTag(back, reader, f.pol, 0, 0, VH_TAG_NWGT, VH_TAG_NWGT_CHAIN));
    // The loop counts the ints it wrote instead of reading until a failure, since characters of
    // the older piece may follow the record.
    for (int i = 0; i < 300; ++i) {
        int v = 0;
        ASSERT_TRUE(back.ChunkReadInt(v));
        ASSERT_EQ(v, 5);
    }
}

TEST(LwPol, MissingTagsAndEmptyTags) {
    OnePolygon f;
    MeshEditOpLwPol reader(f.op);
    DynamicString<char> out;
    // The return value tells a missing tag from an empty one: both give no text, but the missing
    // tag returns false and the empty one true.
    EXPECT_FALSE(LwPol::ReadPolTag(out, reader, f.pol, 0, 0, VH_TAG_CHCK, 0));
    EXPECT_EQ(out.Length(), 0);
    LwPol::WritePolTag(f.op, f.pol, VH_TAG_CHCK, 0, DynamicString<char>(""));
    EXPECT_EQ(f.Raw(VH_TAG_CHCK), "");
    EXPECT_TRUE(LwPol::ReadPolTag(out, reader, f.pol, 0, 0, VH_TAG_CHCK, 0));
    // An empty chain text writes nothing.
    LwPol::WritePolTagChain(f.op, f.pol, VH_TAG_NKNT_CHAIN, DynamicString<char>(""));
    EXPECT_EQ(f.Raw(VH_TAG_NKNT_CHAIN), "<none>");
}

TEST(LwPol, TextsOfManyPolygonsGatherInOneString) {
    OnePolygon f;
    std::vector<HostPolygonId> pols = {f.pol};
    for (int i = 0; i < 20; ++i) {
        double const c[3] = {double(i), 2, 0};
        HostPointId p[2] = {f.op->newPoint(f.op->editState, c), f.op->newPoint(f.op->editState, c)};
        pols.push_back(f.op->newPolygon(f.op->editState, VH_TYPE_CUR2, nullptr, nullptr, 2, p));
    }
    std::string expect;
    for (std::size_t i = 0; i < pols.size(); ++i) {
        // Lengths run from 40 to 640 in steps of 30, so the first eight texts fit the single tag
        // and the rest need chains of two or three pieces.
        std::string const t = Text(int(40 + 30 * i), char(i));
        expect += t;
        LwPol::WritePolTag(f.op, pols[i], VH_TAG_NKNT, VH_TAG_NKNT_CHAIN,
                           DynamicString<char>(t.c_str()));
    }
    MeshEditOpLwPol reader(f.op);
    // One string goes through all the reads, and each read appends to it. A caller that wants one
    // polygon's text must therefore pass an empty string.
    DynamicString<char> all;
    for (std::size_t i = 0; i < pols.size(); ++i)
        ASSERT_TRUE(LwPol::ReadPolTag(all, reader, pols[i], int(i), int(pols.size()), VH_TAG_NKNT,
                                      VH_TAG_NKNT_CHAIN));
    EXPECT_EQ(std::string(all.Str()), expect);
}
