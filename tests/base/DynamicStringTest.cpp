/*
 * Checks DynamicString<char> against literal expected bytes, lengths and capacities, from
 * assignment and appending through formatting, comparison and number parsing to the stored form
 * and the debug dumps. Length counts the terminating NUL, so the empty text has two forms, length
 * 0 with nothing stored and length 1 with a lone NUL, and many cases pin down where the two differ
 * and where they must act alike. Text with embedded NULs goes in through Bytes and is compared
 * through Stored, because a C-string comparison would stop at the first NUL. The stored form
 * travels through a MemBlock, filled by Export or by Stream with hand-written bytes, and comes
 * back through a MemBlockR and Import. Each test builds its own strings, so no state is shared and
 * the tests can run in any order.
 */
#include "base/DynamicString.h"
#include "base/ObjectArray.h"
#include "base/ObjectGrid.h"
#include "base/Vec2.h"
#include "geom/knot/PRef.h"

#include "StreamBytes.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using DynamicStringStr = DynamicString<char>;

// The stored characters, the terminating NUL included, as a std::string (embedded NULs kept).
std::string Stored(const DynamicStringStr& s) {
    // Length 0 gives an empty std::string and length 1 a single NUL, so this tells the two empty
    // forms apart where EXPECT_STREQ cannot.
    return std::string(s.Str(), static_cast<size_t>(s.Length()));
}

// Goes through the counted SetString, which does not stop at a NUL, so n bytes give Length n + 1.
// The const char* constructor would cut "a\0b" down to "a".
DynamicStringStr Bytes(const char* bytes, int n) {
    DynamicStringStr s;
    s.SetString(bytes, n);
    return s;
}

// Builds a stream byte by byte, so that Import can be given damaged or foreign input that Export
// would not write. The caller must hold the returned block for as long as a reader uses it.
std::unique_ptr<MemBlock> Stream(std::initializer_list<unsigned char> bytes) {
    auto block = std::make_unique<MemBlock>(1024);
    MemBlockW writer(*block);
    const std::vector<unsigned char> v(bytes);
    writer.WriteNextRaw(v.data(), v.size());
    return block;
}

} // namespace

// ---- Storage and assignment --------------------------------------------------------------------

TEST(DynamicString, DefaultIsEmptyWithoutStorage) {
    DynamicStringStr s;
    EXPECT_EQ(s.Length(), 0);
    EXPECT_EQ(s.Capacity(), 0);
    ASSERT_NE(s.Str(), nullptr);
    EXPECT_STREQ(s.Str(), "");
    EXPECT_TRUE(s.IsEmpty());
}

// A null pointer sets length 0 and "" sets length 1, while Str() reads as "" for both. Neither
// these nor Reset gives the buffer back, so the capacity stays at the 4 bytes "abc" needed.
TEST(DynamicString, SetStringGivesTheTwoEmptyForms) {
    DynamicStringStr s("abc");
    EXPECT_EQ(s.Length(), 4);
    EXPECT_EQ(s.Capacity(), 4);
    s.SetString(static_cast<const char*>(nullptr));
    EXPECT_EQ(s.Length(), 0);
    EXPECT_EQ(s.Capacity(), 4) << "the buffer is kept";
    EXPECT_STREQ(s.Str(), "");
    s.SetString("");
    EXPECT_EQ(s.Length(), 1);
    EXPECT_STREQ(s.Str(), "");
    s.SetString("xy");
    s.Reset();
    EXPECT_EQ(s.Length(), 0);
    EXPECT_EQ(s.Capacity(), 4);
}

TEST(DynamicString, SetStringClearsTheWholeCapacity) {
    DynamicStringStr s;
    s.ReAllocMem(10);
    s.SetString("abcdefghi");
    s.SetString("ab");
    EXPECT_EQ(s.Length(), 3);
    EXPECT_EQ(s.Capacity(), 10);
    // Reads the buffer directly because these positions lie beyond Length. Indices 2 to 8 held 'c'
    // to 'i' from the longer text, and a SetString that wrote only "ab" and its NUL would leave
    // 'd' to 'i' behind at 3 to 8.
    for (int i = 2; i < 10; ++i) EXPECT_EQ(s.m_chars.m_buffer[i], 0) << i;
}

// Assigning from another string takes over its Length but only the text before its first NUL; the
// rest is zeroed. From "a\0b" the result is still 4 bytes long, yet the 'b' is gone, unlike with
// the copy constructor and operator=, which keep it.
TEST(DynamicString, SetStringFromStringStopsAtEmbeddedNul) {
    const DynamicStringStr src = Bytes("a\0b", 3);
    EXPECT_EQ(Stored(src), std::string("a\0b\0", 4));
    DynamicStringStr dst("longer text");
    dst.SetString(src);
    EXPECT_EQ(dst.Length(), 4);
    EXPECT_EQ(Stored(dst), std::string("a\0\0\0", 4));
    dst.SetString(DynamicStringStr());
    EXPECT_EQ(dst.Length(), 0);
    dst.SetString(DynamicStringStr(""));
    EXPECT_EQ(dst.Length(), 1);
}

TEST(DynamicString, SetStringFromBytesKeepsEveryByte) {
    const char bytes[] = {'\xff', '\0', 'x', '\x80'};
    DynamicStringStr s = Bytes(bytes, 4);
    EXPECT_EQ(s.Length(), 5);
    EXPECT_EQ(Stored(s), std::string(bytes, 4) + std::string(1, '\0'));
    // Differs from the one-argument form: a null pointer with a count stores the empty text as a
    // lone NUL, not as length 0, and the count of 3 is ignored.
    s.SetString(nullptr, 3);
    EXPECT_EQ(s.Length(), 1) << "a null source counts as no bytes";
}

// Source and destination share one buffer here, so an implementation that clears or reallocates
// before it has read its source would fail. The steps build on each other: "abcdef", "cdef",
// "cdefcdef", "def", "defdef!".
TEST(DynamicString, SourcesInsideTheStringItself) {
    DynamicStringStr s("abcdef");
    s.SetString(s.Str() + 2);
    EXPECT_STREQ(s.Str(), "cdef");
    s.SetString(s);
    EXPECT_STREQ(s.Str(), "cdef");
    s.AddString(s.Str());
    EXPECT_STREQ(s.Str(), "cdefcdef");
    s.SetString(s.Str() + 1, 3);
    EXPECT_STREQ(s.Str(), "def");
    s.AddString(s, "!");
    EXPECT_STREQ(s.Str(), "defdef!");
    // Every argument is read as it was at the call, also after an earlier one moved the buffer.
    // GCC's optimiser follows Str() to the one-byte buffer of an empty string, which s is not.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
    s.AddString(s.Str() + 3, s);
#pragma GCC diagnostic pop
    EXPECT_STREQ(s.Str(), "defdef!def!defdef!");
    // The text grows from 18 to 18 + 100 + 18 = 136 characters, which can move the buffer while
    // the last argument still points into the old one. That argument must also add just the 18
    // characters present at the call, not the x's appended before it.
    s.AddString(DynamicStringStr(std::string(100, 'x').c_str()), s.Str());
    EXPECT_EQ(std::string(s.Str()),
              "defdef!def!defdef!" + std::string(100, 'x') + "defdef!def!defdef!");
}

// Copy construction, assignment and Clone all keep the bytes behind an embedded NUL. They differ
// in storage: a new copy gets exactly the source's length, an assignment keeps a target buffer
// that is already larger, and a copy of a string without storage allocates none.
TEST(DynamicString, CopiesAreByteCopies) {
    const DynamicStringStr src = Bytes("a\0b", 3);
    DynamicStringStr copy(src);
    EXPECT_EQ(Stored(copy), Stored(src));
    EXPECT_EQ(copy.Capacity(), 4);

    DynamicStringStr target("a much longer text");
    const int cap = target.Capacity();
    target = src;
    EXPECT_EQ(Stored(target), Stored(src));
    EXPECT_EQ(target.Capacity(), cap);

    const DynamicStringStr none;
    DynamicStringStr fromNone(none);
    EXPECT_EQ(fromNone.Length(), 0);
    EXPECT_EQ(fromNone.Capacity(), 0);

    // Clone returns a separate heap object that the caller owns, hence the delete below.
    DynamicStringStr* clone = src.Clone();
    EXPECT_EQ(Stored(*clone), Stored(src));
    EXPECT_EQ(clone->Capacity(), src.Length());
    delete clone;
}

// Each wide character is cut to its low 8 bits with no encoding step: U+00E9 becomes E9 and U+20AC
// becomes AC, so the euro sign does not survive. Three characters and the NUL give length 4.
TEST(DynamicString, FromWideTextKeepsTheLowBytes) {
    const DynamicStringStr s(L"h\u00e9\u20ac");
    EXPECT_EQ(s.Length(), 4);
    EXPECT_EQ(s.Capacity(), 4);
    EXPECT_EQ(Stored(s), std::string("h\xE9\xAC\0", 4));
    EXPECT_EQ(DynamicStringStr(L"").Length(), 1);
    // The cast selects the wide-text constructor; a bare nullptr would fit the narrow one just as
    // well.
    EXPECT_EQ(DynamicStringStr(static_cast<const wchar_t*>(nullptr)).Length(), 0);
}

// ---- Appending ---------------------------------------------------------------------------------

TEST(DynamicString, AddAppendsOneCharacter) {
    DynamicStringStr s;
    s.Add('a', 1);
    EXPECT_EQ(Stored(s), std::string("a\0", 2));
    // With text present, the new character takes the place of the old NUL and a new NUL follows,
    // so Length grows by one. On the string without storage above, the same call yields two bytes,
    // the character and its NUL.
    DynamicStringStr t("b");
    t.Add('a', 1);
    EXPECT_EQ(Stored(t), std::string("ba\0", 3));
}

// The second argument of Add says how many characters are still to come, the current one included.
// The first call passes 100 and so reserves for the whole run; the loop then counts down from 99
// to 1, and the capacity must not change again.
TEST(DynamicString, AddWithTheCountStillToComeAllocatesOnce) {
    DynamicStringStr s;
    const int n = 100;
    s.Add('x', n);
    const int first = s.Capacity();
    for (int k = 1; k < n; ++k) s.Add('x', n - k);
    EXPECT_EQ(s.Capacity(), first);
    EXPECT_EQ(s.Length(), n + 1);
    EXPECT_EQ(std::string(s.Str()), std::string(n, 'x'));
}

TEST(DynamicString, PlainAddStringWorksOnBytes) {
    DynamicStringStr s("ab");
    s.AddString("");
    s.AddString(nullptr);
    EXPECT_EQ(Stored(s), std::string("ab\0", 3));
    s.AddString("cd");
    EXPECT_EQ(Stored(s), std::string("abcd\0", 5));

    DynamicStringStr empty;
    empty.AddString("xy");
    EXPECT_EQ(Stored(empty), std::string("xy\0", 3));

    // A single C string is appended at the end given by Length, over the final NUL, so the
    // embedded NUL and the 'b' stay and 5 bytes result.
    DynamicStringStr nul = Bytes("a\0b", 3);
    nul.AddString("c");
    EXPECT_EQ(Stored(nul), std::string("a\0bc\0", 5));
}

TEST(DynamicString, VariadicAddStringJoinsStringsAndCStrings) {
    DynamicStringStr s;
    s.AddString("ab", "");
    EXPECT_EQ(Stored(s), std::string("ab\0", 3));

    DynamicStringStr t("1");
    // The null C string and the length-0 string in the middle add nothing and do not end the list,
    // so "4" and "5" still arrive.
    t.AddString("2", DynamicStringStr("3"), static_cast<const char*>(nullptr), DynamicStringStr(),
                "4", DynamicStringStr("5"));
    EXPECT_STREQ(t.Str(), "12345");
    EXPECT_EQ(t.Length(), 6);

    // An empty but stored argument gives a length-1 string where there was nothing.
    DynamicStringStr u;
    u.AddString(DynamicStringStr(""));
    EXPECT_EQ(u.Length(), 1);
    DynamicStringStr v;
    v.AddString(DynamicStringStr());
    EXPECT_EQ(v.Length(), 0);

    // A string argument goes after this string's first NUL; a last C string as bytes.
    DynamicStringStr w = Bytes("a\0b", 3);
    // The same bytes as in the plain append give a different result here: writing starts at index
    // 1, the first NUL, so the 'b' is lost and the length stays 3.
    w.AddString(DynamicStringStr("c"));
    EXPECT_EQ(Stored(w), std::string("ac\0", 3));
}

TEST(DynamicString, PlusLeavesBothOperandsAlone) {
    const DynamicStringStr a("left");
    const DynamicStringStr b("right");
    const DynamicStringStr c = a + b;
    EXPECT_STREQ(c.Str(), "leftright");
    EXPECT_STREQ(a.Str(), "left");
    EXPECT_STREQ(b.Str(), "right");
    // An operand without storage counts as empty text on either side.
    EXPECT_STREQ((DynamicStringStr() + b).Str(), "right");
    EXPECT_STREQ((a + DynamicStringStr()).Str(), "left");
}

// ---- Formatting --------------------------------------------------------------------------------

TEST(DynamicString, PrintfCutsToTheRoomGiven) {
    DynamicStringStr s;
    // The first argument is the room in characters, without the NUL, and the result is the length
    // of the full text, as with snprintf. A result of 5 against a room of 2 therefore tells the
    // caller that the text was cut.
    EXPECT_EQ(s.Printf(2, "%d", 12345), 5);
    EXPECT_EQ(Stored(s), std::string("12\0", 3));

    DynamicStringStr wide;
    wide.ReAllocMem(10);
    EXPECT_EQ(wide.Printf(2, "%d", 12345), 5);
    EXPECT_STREQ(wide.Str(), "12345") << "a larger capacity is used";
    EXPECT_EQ(wide.Length(), 6);

    DynamicStringStr neg;
    EXPECT_EQ(neg.Printf(-5, "%s", "abc"), 3);
    EXPECT_EQ(neg.Length(), 1) << "no room: the empty text, no write past the buffer";
}

// The output is far longer than the room given, so these cases show that the stored text is
// bounded by the room while the result still reports the full 5000 or 10000 characters. A second
// call with enough room then stores everything.
TEST(DynamicString, LongOutputNeverOverruns) {
    const std::string big(5000, 'z');
    DynamicStringStr s;
    EXPECT_EQ(s.Printf(10, "%s", big.c_str()), 5000);
    EXPECT_EQ(s.Length(), 11);
    EXPECT_EQ(std::string(s.Str()), big.substr(0, 10));

    EXPECT_EQ(s.Printf(5000, "%s", big.c_str()), 5000);
    EXPECT_EQ(std::string(s.Str()), big);

    DynamicStringStr t("x");
    // The room applies to the added part alone: 3 characters go behind the "x", giving "xzzz". The
    // next call adds 10000 more, so Length is 4 + 10000 + 1.
    EXPECT_EQ(t.PrintfAdd(3, "%s%s", big.c_str(), big.c_str()), 10000);
    EXPECT_STREQ(t.Str(), "xzzz");
    EXPECT_EQ(t.PrintfAdd(10000, "%s%s", big.c_str(), big.c_str()), 10000);
    EXPECT_EQ(t.Length(), 4 + 10000 + 1);

    // The format itself may live in the string that is written.
    DynamicStringStr f("%d-%d");
    // A room of 0 is enough because the buffer already holds 6 bytes for "%d-%d" and the result
    // needs 4. The format must be read completely before the output overwrites it.
    f.Printf(0, f.Str(), 1, 2);
    EXPECT_STREQ(f.Str(), "1-2");
}

TEST(DynamicString, PrintfAddAppends) {
    DynamicStringStr s("x");
    // The result counts only the appended text, 1 here, although the string now holds two
    // characters.
    EXPECT_EQ(s.PrintfAdd(3, "%d", 7), 1);
    EXPECT_STREQ(s.Str(), "x7");
    DynamicStringStr e;
    e.PrintfAdd(8, "%s=%d", "k", 42);
    EXPECT_STREQ(e.Str(), "k=42");
}

// ---- Comparison --------------------------------------------------------------------------------

TEST(DynamicString, CmpOrdersBytesWithEitherEmptyForm) {
    const DynamicStringStr none;
    const DynamicStringStr nul("");
    EXPECT_EQ(none.Cmp(nul), 0);
    EXPECT_EQ(nul.Cmp(none), 0);
    EXPECT_EQ(none.Cmp(DynamicStringStr("a")), -1);
    EXPECT_EQ(nul.Cmp(DynamicStringStr("a")), -1);
    EXPECT_EQ(DynamicStringStr("a").Cmp(none), 1);
    EXPECT_LT(DynamicStringStr("ab").Cmp(DynamicStringStr("b")), 0);
    EXPECT_GT(DynamicStringStr("b").Cmp(DynamicStringStr("ab")), 0);
    EXPECT_EQ(DynamicStringStr("same").Cmp(DynamicStringStr("same")), 0);
    EXPECT_LT(DynamicStringStr("B").Cmp(DynamicStringStr("a")), 0) << "case-sensitive byte order";
    // As a signed char, 0xC3 would be negative and sort before 'a'. Taken unsigned it is 195
    // against 97, so 'a' comes first.
    EXPECT_LT(DynamicStringStr("a").Cmp(DynamicStringStr("\xC3\xA9")), 0)
        << "bytes compare unsigned";
}

TEST(DynamicString, IsEqualTreatsBothEmptyFormsAlike) {
    const DynamicStringStr none;
    const DynamicStringStr nul("");
    EXPECT_TRUE(none.IsEqual(DynamicStringStr()));
    EXPECT_TRUE(nul.IsEqual(DynamicStringStr("")));
    EXPECT_TRUE(none.IsEqual(nul));
    EXPECT_TRUE(nul.IsEqual(none));
    EXPECT_FALSE(none.IsEqual(DynamicStringStr("a")));
    EXPECT_FALSE(DynamicStringStr("a").IsEqual(nul));
    EXPECT_TRUE(DynamicStringStr("abc").IsEqual(DynamicStringStr("abc")));
    EXPECT_FALSE(DynamicStringStr("abc").IsEqual(DynamicStringStr("abd")));
}

// The result is 0 for a match and 1 for none, so it must not be read as a boolean. '*' takes any
// run, the empty one included, '?' takes exactly one character, and the pattern must cover the
// whole text with case respected.
TEST(DynamicString, CmpWildcards) {
    struct Case {
        const char* text; // null: a length-0 string
        const char* pattern;
        int result;
    };
    // Several rows fail with a matcher that never retries a '*'. For "abcabd" with "*abd", the
    // first try matches "ab" and breaks at 'c', so the star has to take "abc" before the rest
    // fits. A null pattern acts as an empty one and matches only the empty text.
    const Case cases[] = {
        {"hello.txt", "*.txt", 0},
        {"hello.txt.bak", "*.txt", 1},
        {"ABC", "abc", 1},
        {nullptr, "*", 0},
        {"", "*", 0},
        {nullptr, "?", 1},
        {"", "", 0},
        {nullptr, "", 0},
        {nullptr, nullptr, 0},
        {"a", "", 1},
        {"a", nullptr, 1},
        {"abc", "a?c", 0},
        {"abc", "??", 1},
        {"abc", "???", 0},
        {"abc", "????", 1},
        {"baa", "*?a", 0},
        {"xa", "*a?", 1},
        {"mississippi", "m*iss*ppi", 0},
        {"mississippi", "m*iss*ppx", 1},
        {"abcabd", "*abd", 0},
        {"aaa", "a*a*a", 0},
        {"aa", "a*a*a", 1},
        {"abc", "*", 0},
        {"abc", "**c", 0},
        {"abc", "*?*?*?", 0},
        {"ab", "*?*?*?", 1},
        {"abc", "?*", 0},
        {"shape.s2d", "*.s2d", 0},
        {"shape.s2d", "*.", 1},
        {"x.", "*.", 0},
        {"a*b", "a*b", 0},
    };
    for (const Case& c : cases) {
        DynamicStringStr s;
        if (c.text) s.SetString(c.text);
        EXPECT_EQ(s.CmpWildcards(c.pattern), c.result)
            << "'" << (c.text ? c.text : "<none>") << "' with '"
            << (c.pattern ? c.pattern : "<null>") << "'";
    }
}

// ---- Numbers -----------------------------------------------------------------------------------

TEST(DynamicString, ParsesNumbers) {
    // Parsing skips leading spaces and stops at the first character that does not fit, so "
    // 42abc" gives 42. Text without a number gives 0, which callers cannot tell from a real zero.
    EXPECT_EQ(DynamicStringStr("  42abc").GetInt(), 42);
    EXPECT_EQ(DynamicStringStr("abc").GetInt(), 0);
    EXPECT_EQ(DynamicStringStr("-7").GetInt(), -7);
    EXPECT_EQ(DynamicStringStr().GetInt(), 0);
    EXPECT_EQ(DynamicStringStr("").GetInt(), 0);
    // 4000000000 is above INT_MAX, 2147483647, but fits in 32 unsigned bits.
    EXPECT_EQ(DynamicStringStr("4000000000").GetUInt(), 4000000000u);
    EXPECT_EQ(DynamicStringStr("x").GetUInt(), 0u);
    EXPECT_DOUBLE_EQ(DynamicStringStr(" 2.5e3 m").GetDouble(), 2500.0);
    EXPECT_DOUBLE_EQ(DynamicStringStr().GetDouble(), 0.0);
    EXPECT_DOUBLE_EQ(DynamicStringStr("").GetDouble(), 0.0);
    EXPECT_DOUBLE_EQ(DynamicStringStr("-").GetDouble(), 0.0);
}

TEST(DynamicString, WSScanfReportsWhatItConverted) {
    int a = 0;
    int b = 0;
    EXPECT_EQ(WSScanf("3 4", "%d %d", &a, &b), 2);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 4);
    // Input that does not fit the format gives 0 conversions, while input that ends before the
    // first conversion gives -1, as with sscanf. Null input counts as empty.
    EXPECT_EQ(WSScanf("x", "%d", &a), 0);
    EXPECT_EQ(WSScanf("", "%d", &a), -1);
    EXPECT_EQ(WSScanf(nullptr, "%d", &a), -1);
}

// ---- Stored form -------------------------------------------------------------------------------

TEST(DynamicString, ExportWritesSignExtendedUnits) {
    struct Case {
        DynamicStringStr s;
        std::vector<unsigned char> bytes;
    };
    const Case cases[] = {
        {DynamicStringStr(), {0, 0, 0, 0}},
        {DynamicStringStr(""), {0, 0, 0, 0}},
        {DynamicStringStr("ab"), {2, 0, 0, 0, 0x61, 0, 0x62, 0}},
        {DynamicStringStr("\xE9"), {1, 0, 0, 0, 0xE9, 0xFF}},
        {Bytes("a\0\x7F\x80", 4), {4, 0, 0, 0, 0x61, 0, 0, 0, 0x7F, 0, 0x80, 0xFF}},
    };
    for (const Case& c : cases) {
        MemBlock block(1024);
        MemBlockW writer(block);
        EXPECT_TRUE(c.s.Export(writer));
        EXPECT_EQ(StreamBytes(block), c.bytes) << Stored(c.s);
    }
}

TEST(DynamicString, SaveAndLoadGivesAnEqualString) {
    // Five rounds of the values 1 to 255 make 1275 characters, stored as 4 + 2 * 1275 = 2554
    // bytes. Zero is left out because the string is built from c_str() below and would end there.
    std::string every;
    for (int rep = 0; rep < 5; ++rep)
        for (int b = 1; b < 256; ++b) every.push_back(static_cast<char>(b));
    const DynamicStringStr cases[] = {DynamicStringStr(),     DynamicStringStr(""),
                                      DynamicStringStr("ab"), DynamicStringStr("\xE9"),
                                      Bytes("a\0b", 3),       DynamicStringStr(every.c_str())};
    for (const DynamicStringStr& original : cases) {
        MemBlock block(64); // small blocks: long strings straddle many of them
        MemBlockW writer(block);
        ASSERT_TRUE(original.Export(writer));
        DynamicStringStr loaded("previous content");
        MemBlockR reader(block);
        EXPECT_TRUE(loaded.Import(reader, 2023.0));
        EXPECT_TRUE(loaded.IsEqual(original)) << Stored(original);
        EXPECT_TRUE(original.IsEqual(loaded)) << Stored(original);
        // CharCount is compared instead of Length because "" has length 1 but comes back with
        // length 0.
        EXPECT_EQ(loaded.CharCount(), original.CharCount());
        EXPECT_EQ(std::string(loaded.Str(), loaded.CharCount()),
                  std::string(original.Str(), original.CharCount()));
        // Import must consume exactly what Export wrote, or the next item in a stream would be
        // read from the wrong place.
        EXPECT_EQ(reader.BytesLeft(), 0u);
    }
}

TEST(DynamicString, ImportOfAnEmptyFormKeepsTheBuffer) {
    const auto block = Stream({0, 0, 0, 0});
    DynamicStringStr s("some text");
    MemBlockR reader(*block);
    EXPECT_TRUE(s.Import(reader, 2023.0));
    EXPECT_EQ(s.Length(), 0);
    EXPECT_EQ(s.Capacity(), 10);
}

// The count has to be checked against the bytes left before the string is touched, so a failed
// Import returns false and keeps the old text. Dividing the bytes left by 2 also copes with
// 0x7FFFFFFF, which would overflow a 32-bit int if doubled.
TEST(DynamicString, BadLengthLeavesTheStringUnchanged) {
    const std::initializer_list<unsigned char> cases[] = {
        {},                                // no length at all
        {3, 0},                            // length cut short
        {0xFF, 0xFF, 0xFF, 0xFF, 0x61, 0}, // negative
        {3, 0, 0, 0, 0x61, 0, 0x62, 0},    // 3 > 4 / 2
        {0xFF, 0xFF, 0xFF, 0x7F, 0x61, 0}, // huge
    };
    for (const auto& bytes : cases) {
        const auto block = Stream(bytes);
        DynamicStringStr s("keep");
        MemBlockR reader(*block);
        EXPECT_FALSE(s.Import(reader, 2023.0));
        EXPECT_STREQ(s.Str(), "keep");
        EXPECT_EQ(s.Length(), 5);
    }
}

// The high byte of a unit is ignored: 0x1241 loads as 0x41, 'A'. E9 00 loads as the same byte as
// the E9 FF that Export writes.
TEST(DynamicString, ImportKeepsTheLowByteOfEachUnit) {
    const auto block = Stream({2, 0, 0, 0, 0x41, 0x12, 0xE9, 0x00});
    DynamicStringStr s;
    MemBlockR reader(*block);
    EXPECT_TRUE(s.Import(reader, 2023.0));
    EXPECT_EQ(Stored(s), std::string("A\xE9\0", 3));
}

// ---- Debug dumps -------------------------------------------------------------------------------

TEST(DynamicString, DumpsOfValueArrays) {
    DynamicArray<int> ints;
    DynamicStringStr s("unchanged");
    s.PrintfDAI(ints);
    EXPECT_STREQ(s.Str(), "unchanged");
    ints.Add(3, 4);
    ints.Add(-12, 4);
    s.PrintfDAI(ints);
    EXPECT_STREQ(s.Str(), "[2] 3 -12");
    ints.Add(INT_MIN, 4);
    ints.Add(INT_MAX, 4);
    s.PrintfDAI(ints);
    EXPECT_STREQ(s.Str(), "[4] 3 -12 -2147483648 2147483647");

    DynamicArray<Interval> ivs;
    ivs.Add(Interval{0, 3}, 2);
    ivs.Add(Interval{5, 2}, 2);
    s.PrintfINTR(ivs);
    EXPECT_STREQ(s.Str(), "[2] 0(3) 5(2)");

    DynamicArray<double> reals;
    s.PrintfDAD(reals);
    EXPECT_STREQ(s.Str(), "[2] 0(3) 5(2)");
    reals.Add(0.5, 8);
    reals.Add(1.0, 8);
    s.PrintfDAD(reals);
    EXPECT_STREQ(s.Str(), "[2] 0.50 1.00");
    // Rounding that adds a digit, large and non-finite values are printed whole.
    reals.Add(9.999, 8);
    reals.Add(-99.996, 8);
    reals.Add(1e20, 8);
    reals.Add(NAN, 8);
    s.PrintfDAD(reals);
    EXPECT_STREQ(s.Str(), "[6] 0.50 1.00 10.00 -100.00 100000000000000000000.00 nan");

    DynamicArray<Vec2<double>> pts;
    pts.Add(Vec2<double>(1.0, -2.5), 2);
    // 0.125 is exact in binary and lies halfway between two results, so it rounds to the even
    // digit, 0.12, while 99.999 gains a digit.
    pts.Add(Vec2<double>(0.125, 99.999), 2);
    s.PrintfDAV2(pts);
    EXPECT_STREQ(s.Str(), "[2] <1.00,-2.50> <0.12,100.00>");
}

// Each entry starts with two spaces and the point index, then the weight in angle brackets and the
// range as -first(second) where they apply. The first entry, left as AllocCpPnt made it, prints as
// the bare index. A printed range ends with a space, hence three spaces before -1.
TEST(DynamicString, DumpsOfPointReferences) {
    ObjectArray<PntPw<double>> refs;
    DynamicStringStr s("unchanged");
    s.PrintfArrPREF(refs);
    EXPECT_STREQ(s.Str(), "unchanged");
    refs.ReAlloc(3);
    refs[0].AllocCpPnt(Vec3<double>(0, 0, 0), 4);
    refs[1].AllocCpPnt(Vec3<double>(0, 0, 0), 7);
    refs[1].m_pw.w = 0.5;
    refs[1].m_uv = Interval{2, 3};
    refs[2].AllocCpPnt(Vec3<double>(0, 0, 0), -1);
    refs[2].m_pw.w = NAN;
    refs[2].m_uv = Interval{0, 0}; // a range with no entries is not printed
    s.PrintfArrPREF(refs);
    EXPECT_STREQ(s.Str(), "[3]  4  7<0.50>-2(3)   -1<nan>");

    ObjectArray<PntPos<float>> plain;
    plain.ReAlloc(1);
    plain[0].AllocCpPnt(Vec3<float>(0, 0, 0), 12);
    s.PrintfArrPREF(plain);
    EXPECT_STREQ(s.Str(), "[1]  12");
}

// Walks one column, with the second index fixed and the first running over the rows. Unlike the
// array dumps it appends, so "head:" stays in front and repeated calls would add up.
TEST(DynamicString, DumpOfOneGridColumn) {
    ObjectGrid<PntPw<double>> grid;
    DynamicStringStr s("head:");
    s.PrintfGArrPREF(grid, 0);
    EXPECT_STREQ(s.Str(), "head:") << "no rows";
    // The grid gets 2 rows of 3 items and item (u, v) holds index 10 * u + v, so column 2 must
    // read 2 and 12.
    ReAllocObjGridU(grid.m_rows, grid.m_count_u, grid.m_count_v, grid.m_capacity_u,
                    grid.m_capacity_v, 2);
    ReAllocObjGridV(grid.m_rows, grid.m_count_u, grid.m_count_v, grid.m_capacity_u,
                    grid.m_capacity_v, 3);
    for (int u = 0; u < 2; ++u)
        for (int v = 0; v < 3; ++v) grid[u][v].AllocCpPnt(Vec3<double>(0, 0, 0), 10 * u + v);
    grid[1][2].m_pw.w = 2.0;
    s.PrintfGArrPREF(grid, 2);
    EXPECT_STREQ(s.Str(), "head:  2  12<2.00>");
    // Valid columns are 0 to 2, so 3 and -1 lie just outside at either end and must add nothing.
    s.PrintfGArrPREF(grid, 3);
    s.PrintfGArrPREF(grid, -1);
    EXPECT_STREQ(s.Str(), "head:  2  12<2.00>");
}
