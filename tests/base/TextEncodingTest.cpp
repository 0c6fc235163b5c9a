/*
 * Checks the conversions between UTF-8 bytes and wide units, first one sequence at a time, then
 * over whole strings. The core tests call UTF8DecodeNext and UCS2EncodeNext on raw buffers, where
 * an index passed by reference moves past what was consumed and stays put on failure. The string
 * tests run the static conversions of DynamicString, which return success as a bool and fill a
 * destination, and then the adapters whose behaviour depends on the character type. Small helpers
 * turn byte and unit lists into strings and back, so that expectations can be written as plain
 * numbers. The expected values rely on wchar_t being 32 bits wide.
 */
#include "base/TextEncoding.h"
#include "base/DynamicString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using TextEncodingBytes = std::vector<unsigned char>;

// Decodes a whole raw byte run with the per-sequence core; stops at the first fault.
bool DecodeAll(const TextEncodingBytes& in, std::vector<unsigned>& out) {
    // Callers may pass a used vector. After a failure it holds the code points decoded before the
    // fault.
    out.clear();
    const int n = static_cast<int>(in.size());
    // The loop has no step of its own: UTF8DecodeNext moves i past each sequence. A refused
    // sequence leaves i where it was, so returning at once is also what keeps the loop from
    // running forever.
    for (int i = 0; i < n;) {
        unsigned code = 0;
        if (!UTF8DecodeNext(in.data(), n, i, code)) return false;
        out.push_back(code);
    }
    return true;
}

// The count is passed explicitly because the byte lists carry no terminating NUL.
DynamicString<char> Utf8(const TextEncodingBytes& bytes) {
    DynamicString<char> s;
    s.SetString(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
    return s;
}

// The units of a string before its terminating NUL, read as values of U.
template <class U, class T>
std::vector<U> UnitsOf(const DynamicString<T>& s) {
    std::vector<U> out;
    // The cast matters for char strings: where char is signed, the byte 0xC3 reads as -61 and
    // would not compare equal to 0xC3 until it is cast to unsigned char.
    for (int i = 0; i < s.CharCount(); ++i) out.push_back(static_cast<U>(s[i]));
    return out;
}

TextEncodingBytes BytesOf(const DynamicString<char>& s) {
    return UnitsOf<unsigned char>(s);
}

// The constructor gets only a pointer, so the end is found by the NUL appended here. A zero inside
// the units would cut the string short, so test data must not contain one.
DynamicString<wchar_t> Wide(const std::vector<wchar_t>& units) {
    std::vector<wchar_t> z(units);
    z.push_back(0);
    return DynamicString<wchar_t>(z.data());
}

// Lets wide strings be read without naming U, which the template cannot deduce. The explicit
// template argument in the body selects the template, so this does not call itself.
std::vector<wchar_t> UnitsOf(const DynamicString<wchar_t>& s) {
    return UnitsOf<wchar_t>(s);
}

} // namespace

TEST(TextEncodingCore, LeadByteTable) {
    // Lead-byte ranges and the continuation bytes each announces.
    const struct {
        // Both ends are inclusive. A count here does not make a byte a valid lead: 0x80 to 0xBF
        // have 0 and 0xF8 to 0xFF have 4 or 5, yet the decoder refuses sequences starting with
        // 0x80, 0xBF, 0xF8 or 0xFC.
        int first, last, trailing;
    } ranges[] = {{0x00, 0xBF, 0}, {0xC0, 0xDF, 1}, {0xE0, 0xEF, 2},
                  {0xF0, 0xF7, 3}, {0xF8, 0xFB, 4}, {0xFC, 0xFF, 5}};
    // The ranges join without gaps, so all 256 entries are compared.
    for (const auto& r : ranges)
        for (int b = r.first; b <= r.last; ++b)
            EXPECT_EQ(UTF8trailingBytesCount[b], r.trailing) << b;
}

TEST(TextEncodingCore, DecodesWellFormedSequences) {
    struct Case {
        TextEncodingBytes in;
        std::vector<unsigned> out;
    };
    // Mostly the first and last code points of each sequence length, plus the neighbours of the
    // surrogate range, 0xD7FF and 0xE000. For E2 82 AC the payload bits are 2, 2 and 0x2C, giving
    // 0x2000 + 0x80 + 0x2C = 0x20AC.
    const Case cases[] = {
        {{'a'}, {'a'}},
        {{0x7F}, {0x7F}},
        {{0xC2, 0x80}, {0x80}},
        {{0xC3, 0xA9}, {0xE9}},
        {{0xDF, 0xBF}, {0x7FF}},
        {{0xE0, 0xA0, 0x80}, {0x800}},
        {{0xE2, 0x82, 0xAC}, {0x20AC}},
        {{0xED, 0x9F, 0xBF}, {0xD7FF}},
        {{0xEE, 0x80, 0x80}, {0xE000}},
        {{0xEF, 0xBF, 0xBF}, {0xFFFF}},
        {{0xF0, 0x90, 0x80, 0x80}, {0x10000}},
        {{0xF0, 0x9F, 0x98, 0x80}, {0x1F600}},
        {{0xF4, 0x8F, 0xBF, 0xBF}, {0x10FFFF}},
        {{'Z', 0xC3, 0xBC, 'r'}, {'Z', 0xFC, 'r'}},
    };
    for (const Case& c : cases) {
        std::vector<unsigned> out;
        EXPECT_TRUE(DecodeAll(c.in, out)) << "first byte " << int(c.in[0]);
        EXPECT_EQ(out, c.out) << "first byte " << int(c.in[0]);
    }
}

TEST(TextEncodingCore, RejectsMalformedSequencesWithoutMoving) {
    const TextEncodingBytes cases[] = {
        {0x80},                   // stray continuation byte
        {0xBF},                   // stray continuation byte
        {0xC0, 0x80},             // overlong NUL
        {0xC1, 0xBF},             // overlong
        {0xE0, 0x9F, 0xBF},       // overlong three-byte form
        {0xED, 0xA0, 0x80},       // high surrogate
        {0xED, 0xBF, 0xBF},       // low surrogate
        {0xF0, 0x8F, 0xBF, 0xBF}, // overlong four-byte form
        {0xF4, 0x90, 0x80, 0x80}, // above U+10FFFF
        // ASCII where the second byte belongs: after ED and F4 only the upper bound of the
        // narrowed range used to be checked, so the letter, slash, quote or NUL was swallowed.
        {0xED, 0x41, 0x80},
        {0xED, '/', 0x80},
        {0xED, 0x00, 0x80},
        {0xF4, '"', 0x80, 0x80},
        {0xF4, 0x00, 0x80, 0x80},
        {0xF4, 0x7F, 0x80, 0x80},
        {0xF5, 0x80, 0x80, 0x80},       // lead byte above 0xF4
        {0xF8, 0x88, 0x80, 0x80, 0x80}, // five-byte form
        {0xFC, 0x84, 0x80, 0x80, 0x80, 0x80},
        {0xC3, 0x41},       // continuation missing
        {0xE2, 0x82, 0x41}, // third byte not a continuation
        {0xE2, 0x82},       // cut short
        {0xF0, 0x9F, 0x98}, // cut short
        {0xC3},             // cut short
    };
    for (const TextEncodingBytes& in : cases) {
        int i = 0;
        // An arbitrary start value that shows whether a refused sequence writes to code. Both
        // outputs must stay unchanged, so a caller can still tell where the fault lies.
        unsigned code = 12345;
        EXPECT_FALSE(UTF8DecodeNext(in.data(), static_cast<int>(in.size()), i, code))
            << "first byte " << int(in[0]) << " size " << in.size();
        EXPECT_EQ(i, 0);
        EXPECT_EQ(code, 12345u);
    }
}

TEST(TextEncodingCore, NeverReadsPastTheGivenCount) {
    // The buffer holds a complete sequence, but only its first byte is inside the count.
    const unsigned char buf[] = {0xE2, 0x82, 0xAC};
    int i = 0;
    unsigned code = 0;
    // The lead byte 0xE2 announces two more bytes, so counts of 1 and 2 are both too short. The
    // index is not reset between the calls: the third succeeds from the start only because the
    // failures left i at 0.
    EXPECT_FALSE(UTF8DecodeNext(buf, 1, i, code));
    EXPECT_FALSE(UTF8DecodeNext(buf, 2, i, code));
    EXPECT_TRUE(UTF8DecodeNext(buf, 3, i, code));
    EXPECT_EQ(code, 0x20ACu);
    EXPECT_EQ(i, 3);
    // Nothing left to read is a failure too, not an empty success, so a loop over a text has to
    // test the index before it calls.
    EXPECT_FALSE(UTF8DecodeNext(buf, 3, i, code)) << "index at the end";
}

TEST(TextEncodingCore, EncodesUnitsAndSurrogatePairs) {
    struct Case {
        std::vector<wchar_t> in;
        TextEncodingBytes out;
        int used;
    };
    // A pair is joined before encoding: 0xD83D and 0xDE00 give 0x10000 + (0x3D << 10) + 0x200 =
    // 0x1F600, and two units are used. An unpaired surrogate is encoded by itself in three bytes,
    // and a value above 0x10FFFF becomes a question mark; both count as success.
    const Case cases[] = {
        {{L'A'}, {0x41}, 1},
        {{0x7F}, {0x7F}, 1},
        {{0x80}, {0xC2, 0x80}, 1},
        {{0xE9}, {0xC3, 0xA9}, 1},
        {{0x7FF}, {0xDF, 0xBF}, 1},
        {{0x800}, {0xE0, 0xA0, 0x80}, 1},
        {{0x20AC}, {0xE2, 0x82, 0xAC}, 1},
        {{0xFFFF}, {0xEF, 0xBF, 0xBF}, 1},
        {{0xD83D, 0xDE00}, {0xF0, 0x9F, 0x98, 0x80}, 2},
        {{0xDBFF, 0xDFFF}, {0xF4, 0x8F, 0xBF, 0xBF}, 2},
        {{0xD83D, L'A'}, {0xED, 0xA0, 0xBD}, 1},  // high surrogate without its pair
        {{0xDE00}, {0xED, 0xB8, 0x80}, 1},        // lone low surrogate
        {{0x1F600}, {0xF0, 0x9F, 0x98, 0x80}, 1}, // a 32-bit unit outside the basic plane
        {{0x10FFFF}, {0xF4, 0x8F, 0xBF, 0xBF}, 1},
        {{0x110000}, {'?'}, 1},
        {{static_cast<wchar_t>(-1)}, {'?'}, 1},
    };
    for (const Case& c : cases) {
        // Four bytes are enough for the longest form, that of 0x10FFFF.
        unsigned char out[4] = {};
        int i = 0;
        const int bytes = UCS2EncodeNext(c.in.data(), static_cast<int>(c.in.size()), i, out);
        EXPECT_EQ(TextEncodingBytes(out, out + bytes), c.out) << "unit " << unsigned(c.in[0]);
        EXPECT_EQ(i, c.used) << "unit " << unsigned(c.in[0]);
    }
}

TEST(TextEncodingCore, HighSurrogateAsLastUnitIsRefused) {
    const wchar_t units[] = {0xD83D, 0xDE00};
    unsigned char out[4] = {};
    int i = 0;
    // Unlike a high surrogate followed by an ordinary unit, which is encoded alone, one at the end
    // of the count gives 0 bytes and does not move the index, since its partner may still follow.
    EXPECT_EQ(UCS2EncodeNext(units, 1, i, out), 0) << "its pair lies beyond the count";
    EXPECT_EQ(i, 0);
}

// ---- Whole strings -----------------------------------------------------------------------------

TEST(TextEncoding, DecodesUtf8ToWide) {
    struct Case {
        TextEncodingBytes in;
        std::vector<wchar_t> out;
    };
    const Case cases[] = {
        {{0xC3, 0xA9}, {0xE9}},
        {{0xE2, 0x82, 0xAC}, {0x20AC}},
        {{0xF0, 0x9F, 0x98, 0x80}, {0x1F600}}, // above the basic plane: one 32-bit unit
        {{'a', 0xF0, 0x9F, 0x98, 0x80, 'b'}, {L'a', 0x1F600, L'b'}},
        {{0xF4, 0x8F, 0xBF, 0xBF}, {0x10FFFF}},
        {{'Z', 0xC3, 0xBC, 'r', 'i', 'c', 'h'}, {L'Z', 0xFC, L'r', L'i', L'c', L'h'}},
    };
    for (const Case& c : cases) {
        DynamicString<wchar_t> dst;
        EXPECT_TRUE(DynamicString<wchar_t>::UTF8_to_UCS2(Utf8(c.in), dst));
        EXPECT_EQ(UnitsOf(dst), c.out);
        // Length counts the terminating NUL, CharCount does not. The four bytes of 0x1F600 become
        // one unit, so Length is 2.
        EXPECT_EQ(dst.Length(), static_cast<int>(c.out.size()) + 1);
        EXPECT_EQ(dst.Str()[dst.Length() - 1], 0);
    }
}

TEST(TextEncoding, MalformedUtf8KeepsWhatCameBefore) {
    struct Case {
        TextEncodingBytes in;
        std::vector<wchar_t> kept;
    };
    const Case cases[] = {
        {{0xC0, 0x80}, {}},
        {{0xED, 0xA0, 0x80}, {}},
        {{0xF5, 0x80, 0x80, 0x80}, {}},
        {{0xF8, 0x88, 0x80, 0x80, 0x80}, {}},
        {{0x80}, {}},
        {{'a', 0xE2, 0x82}, {L'a'}}, // cut short at the end of the text
        {{'x', 'y', 0xC3, 'z'}, {L'x', L'y'}},
        {{'a', 0xED, 'A', 0x80, 'b'}, {L'a'}}, // the letter is not taken into a code point
        {{'/', 0xF4, '/', 0x80, 0x80}, {L'/'}},
    };
    for (const Case& c : cases) {
        // The old content must be gone even though the conversion fails: the destination ends up
        // with the decoded prefix alone.
        DynamicString<wchar_t> dst(L"old text");
        EXPECT_FALSE(DynamicString<char>::UTF8_to_UCS2(Utf8(c.in), dst));
        EXPECT_EQ(UnitsOf(dst), c.kept);
        // With no prefix the Length is 0, not 1: an empty result does not count a terminator.
        if (c.kept.empty()) {
            EXPECT_EQ(dst.Length(), 0);
        } else {
            EXPECT_EQ(dst.Str()[dst.Length() - 1], 0) << "terminated";
        }
    }
}

TEST(TextEncoding, EmptyUtf8GivesEmptyWide) {
    // Two forms of empty source, one never given a text and one built from an empty literal, must
    // give the same result.
    DynamicString<char> none;
    DynamicString<char> nul("");
    for (const DynamicString<char>* src : {&none, &nul}) {
        DynamicString<wchar_t> dst(L"old");
        EXPECT_TRUE(DynamicString<wchar_t>::UTF8_to_UCS2(*src, dst));
        EXPECT_EQ(dst.Length(), 0);
        // Str() can be read at index 0 even though Length is 0.
        EXPECT_EQ(dst.Str()[0], 0);
    }
}

TEST(TextEncoding, EncodesWideToUtf8) {
    struct Case {
        std::vector<wchar_t> in;
        TextEncodingBytes out;
    };
    const Case cases[] = {
        {{0xE9}, {0xC3, 0xA9}},
        {{0x20AC}, {0xE2, 0x82, 0xAC}},
        {{0xD83D, 0xDE00}, {0xF0, 0x9F, 0x98, 0x80}},
        {{0xD83D, L'A'}, {0xED, 0xA0, 0xBD, 0x41}},
        {{0xDE00}, {0xED, 0xB8, 0x80}},
        {{0x110000}, {'?'}},
        {{0x1F600}, {0xF0, 0x9F, 0x98, 0x80}},
    };
    for (const Case& c : cases) {
        DynamicString<char> dst;
        // True does not mean lossless: the cases with unpaired surrogates and with 0x110000
        // succeed as well.
        EXPECT_TRUE(DynamicString<char>::UCS2_to_UTF8(Wide(c.in), dst));
        EXPECT_EQ(BytesOf(dst), c.out);
    }
}

TEST(TextEncoding, HighSurrogateAtTheEndFailsAndKeepsThePrefix) {
    DynamicString<char> dst("old");
    // The first two units give 61 and C3 A9. The last one is a high surrogate with nothing after
    // it, so the call fails but leaves those three bytes in place.
    EXPECT_FALSE(DynamicString<unsigned char>::UCS2_to_UTF8(Wide({L'a', 0xE9, 0xD83D}), dst));
    EXPECT_EQ(BytesOf(dst), (TextEncodingBytes{'a', 0xC3, 0xA9}));
}

TEST(TextEncoding, RoundTrips) {
    DynamicString<wchar_t> wide;
    DynamicString<char> back;
    ASSERT_TRUE(DynamicString<wchar_t>::UTF8_to_UCS2(DynamicString<char>("Z\xC3\xBCrich"), wide));
    ASSERT_TRUE(DynamicString<wchar_t>::UCS2_to_UTF8(wide, back));
    EXPECT_STREQ(back.Str(), "Z\xC3\xBCrich");

    // Characters above the basic plane survive both ways; a surrogate pair comes back as the
    // one unit that holds its character.
    DynamicString<char> utf8;
    ASSERT_TRUE(DynamicString<char>::UCS2_to_UTF8(Wide({0x1F600, L'x', 0x10000}), utf8));
    ASSERT_TRUE(DynamicString<char>::UTF8_to_UCS2(utf8, wide));
    EXPECT_EQ(UnitsOf(wide), (std::vector<wchar_t>{0x1F600, L'x', 0x10000}));
    // The pair is encoded as F0 9F 98 80, the same bytes as the single unit 0x1F600, so decoding
    // cannot restore the two original units.
    ASSERT_TRUE(DynamicString<char>::UCS2_to_UTF8(Wide({0xD83D, 0xDE00}), utf8));
    ASSERT_TRUE(DynamicString<char>::UTF8_to_UCS2(utf8, wide));
    EXPECT_EQ(UnitsOf(wide), std::vector<wchar_t>{0x1F600});
}

TEST(TextEncoding, EveryCharacterRoundTrips) {
    std::vector<wchar_t> all;
    // Zero is left out because it would end the string in Wide, and the surrogates because their
    // encoded form is refused on the way back. That leaves 0x10FFFF - 0x800 = 1112063 units.
    for (wchar_t u = 1; u <= 0x10FFFF; ++u)
        if (u < 0xD800 || u > 0xDFFF) all.push_back(u);
    const DynamicString<wchar_t> wide = Wide(all);
    DynamicString<char> utf8;
    DynamicString<wchar_t> back;
    ASSERT_TRUE(DynamicString<char>::UCS2_to_UTF8(wide, utf8));
    ASSERT_TRUE(DynamicString<char>::UTF8_to_UCS2(utf8, back));
    EXPECT_TRUE(UnitsOf(back) == all);
    DynamicString<char> again;
    ASSERT_TRUE(DynamicString<char>::UCS2_to_UTF8(back, again));
    EXPECT_TRUE(BytesOf(again) == BytesOf(utf8));
}

TEST(TextEncoding, AdaptersForNarrowStrings) {
    // The char adapter hands back its argument and leaves the temporary alone.
    const char* text = "abc";
    DynamicString<char> temp("untouched");
    // Both sides are char pointers, so this compares addresses, not text: the result must be the
    // argument itself.
    EXPECT_EQ(DynamicString<char>::UTF8_to_T(text, temp), text);
    EXPECT_STREQ(temp.Str(), "untouched");
    DynamicString<unsigned char> utemp;
    EXPECT_EQ(DynamicString<unsigned char>::UTF8_to_T(text, utemp),
              reinterpret_cast<const unsigned char*>(text));
    EXPECT_EQ(utemp.Length(), 0);

    DynamicString<char> dst;
    EXPECT_TRUE(DynamicString<char>::UTF8_to_T(DynamicString<char>("x\xC3\xA9"), dst));
    EXPECT_STREQ(dst.Str(), "x\xC3\xA9");
    EXPECT_TRUE(DynamicString<char>::T_to_UTF8(DynamicString<char>("yz"), dst));
    EXPECT_STREQ(dst.Str(), "yz");
    EXPECT_TRUE(DynamicString<char>::ASCII_to_T(DynamicString<char>("plain"), dst));
    EXPECT_STREQ(dst.Str(), "plain");

    // Here a real conversion is needed, so the temporary that stayed untouched above is now passed
    // as working space.
    EXPECT_STREQ(DynamicString<char>::UCS2_to_T(L"\u00e9t\u00e9", temp), "\xC3\xA9t\xC3\xA9");
    EXPECT_TRUE(DynamicString<char>::UCS2_to_T(Wide({0x20AC}), dst));
    EXPECT_STREQ(dst.Str(), "\xE2\x82\xAC");
    DynamicString<wchar_t> wdst;
    // A char string is taken as UTF-8, not as one character per byte: two bytes become the single
    // unit 0xE9.
    EXPECT_TRUE(DynamicString<char>::T_to_UCS2(DynamicString<char>("\xC3\xA9"), wdst));
    EXPECT_EQ(UnitsOf(wdst), std::vector<wchar_t>{0xE9});

    const unsigned char* bytes = DynamicString<unsigned char>::UCS2_to_T(L"\u00e9", utemp);
    EXPECT_EQ(bytes[0], 0xC3);
    EXPECT_EQ(bytes[1], 0xA9);
    EXPECT_EQ(bytes[2], 0);
    // Two bytes for the one character, plus the NUL.
    EXPECT_EQ(utemp.Length(), 3);
}

TEST(TextEncoding, AdaptersForWideStrings) {
    DynamicString<wchar_t> temp;
    const wchar_t* w = DynamicString<wchar_t>::UTF8_to_T("\xE2\x82\xAC!", temp);
    // The result points into temp, so it must not be used after temp is changed or destroyed.
    EXPECT_EQ(w, temp.Str());
    EXPECT_EQ(UnitsOf(temp), (std::vector<wchar_t>{0x20AC, L'!'}));
    // An empty result is a static empty text, never null.
    const wchar_t* empty = DynamicString<wchar_t>::UTF8_to_T("", temp);
    // Stops the test here if the pointer is null, as the next line reads through it.
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty[0], 0);
    // A malformed text gives what was decoded before the fault; the failure is not reported.
    EXPECT_EQ(std::wstring(DynamicString<wchar_t>::UTF8_to_T("ok\xC0\x80", temp)), L"ok");

    const wchar_t* given = L"same";
    // No conversion is needed between equal types, so the argument comes back by address.
    EXPECT_EQ(DynamicString<wchar_t>::UCS2_to_T(given, temp), given);

    DynamicString<wchar_t> dst;
    EXPECT_TRUE(DynamicString<wchar_t>::UTF8_to_T(DynamicString<char>("\xC3\xA9"), dst));
    EXPECT_EQ(UnitsOf(dst), std::vector<wchar_t>{0xE9});
    EXPECT_TRUE(DynamicString<wchar_t>::UCS2_to_T(Wide({L'q', 0x20AC}), dst));
    EXPECT_EQ(UnitsOf(dst), (std::vector<wchar_t>{L'q', 0x20AC}));
    EXPECT_TRUE(DynamicString<wchar_t>::T_to_UCS2(Wide({L'r'}), dst));
    EXPECT_EQ(UnitsOf(dst), std::vector<wchar_t>{L'r'});
    DynamicString<char> utf8;
    EXPECT_TRUE(DynamicString<wchar_t>::T_to_UTF8(Wide({0xE9}), utf8));
    EXPECT_EQ(BytesOf(utf8), (TextEncodingBytes{0xC3, 0xA9}));
}

TEST(TextEncoding, AsciiWidensEachByte) {
    DynamicString<wchar_t> dst(L"old");
    EXPECT_TRUE(DynamicString<wchar_t>::ASCII_to_T(DynamicString<char>("Ab1"), dst));
    EXPECT_EQ(UnitsOf(dst), (std::vector<wchar_t>{L'A', L'b', L'1'}));
    // A byte above 0x7F is widened as a signed 8-bit value: its input is meant to be 7-bit.
    EXPECT_TRUE(DynamicString<wchar_t>::ASCII_to_T(DynamicString<char>("\xE9"), dst));
    // 0xE9 is 233, and 233 - 256 = -23. The result is neither the character 0xE9 nor a UTF-8
    // fault, so text that may hold bytes above 0x7F needs UTF8_to_T instead.
    EXPECT_EQ(UnitsOf(dst), std::vector<wchar_t>{static_cast<wchar_t>(-23)});
    // An empty source succeeds and clears the unit left by the previous call.
    EXPECT_TRUE(DynamicString<wchar_t>::ASCII_to_T(DynamicString<char>(), dst));
    EXPECT_EQ(dst.Length(), 0);
}
