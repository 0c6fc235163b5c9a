// The stored forms of value arrays, owning containers and strings, tested through the streams
// they travel in: round trips, the exact bytes, and what every kind of damaged input leaves
// behind. Run under AddressSanitizer, a failed read that leaks a half-built item or reads past
// the data fails here too.

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/DynamicString.h"
#include "base/MemBlock.h"
#include "base/Vec3.h"

#include "StreamBytes.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using StoredFormBytes = std::vector<unsigned char>;
using String = DynamicString<char>;

template <class X>
StoredFormBytes Exported(X const& x, unsigned long long blockSize = 1024) {
    MemBlock s(blockSize);
    MemBlockW w(s);
    EXPECT_TRUE(x.Export(w));
    return StreamBytes(s);
}

// Imports x from the given bytes; also reports how many bytes the import consumed.
template <class X>
bool ImportFrom(X& x, StoredFormBytes const& bytes, unsigned long long blockSize = 1024,
                unsigned long long* consumed = nullptr) {
    MemBlock s(blockSize);
    MemBlockW w(s);
    w.WriteNextRaw(bytes.data(), bytes.size());
    MemBlockR r(s);
    bool const ok = x.Import(r, 2023.0);
    if (consumed) *consumed = r.GetPos();
    return ok;
}

StoredFormBytes Int32(std::int32_t v) {
    StoredFormBytes b(4);
    std::memcpy(b.data(), &v, 4);
    return b;
}

StoredFormBytes Cat(std::initializer_list<StoredFormBytes> parts) {
    StoredFormBytes out;
    for (StoredFormBytes const& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

String StoredFormStr(char const* bytes, int n) {
    String s;
    s.SetString(bytes, n);
    return s;
}

template <class T>
void Append(Container<T>& c, T* item) {
    c.m_items = MoveItemToCont(c.m_items, c.m_count, c.m_capacity, item, 1);
}

template <class T>
T Sample(int i) {
    if constexpr (std::is_same_v<T, bool>) {
        return i % 3 == 0;
    } else if constexpr (std::is_same_v<T, Vec3<double>> || std::is_same_v<T, Vec3<float>>) {
        using S = decltype(T{}.x);
        return T(S(i) * S(0.5), S(-i), S(i * i));
    } else {
        return static_cast<T>(i * 37 - 500);
    }
}

template <class T>
DynamicArray<T> MakeArray(int n) {
    DynamicArray<T> a;
    for (int i = 0; i < n; ++i) a.Add(Sample<T>(i), 1);
    return a;
}

template <class T>
bool SameArray(DynamicArray<T> const& a, DynamicArray<T> const& b) {
    if (a.Length() != b.Length()) return false;
    for (int i = 0; i < a.Length(); ++i)
        if (!(a[i] == b[i])) return false;
    return true;
}

bool SameStrings(Container<String> const& a, Container<String> const& b) {
    if (a.Length() != b.Length()) return false;
    for (int i = 0; i < a.Length(); ++i) {
        if ((a[i] == nullptr) != (b[i] == nullptr)) return false;
        if (a[i] && !a[i]->IsEqual(*b[i])) return false;
    }
    return true;
}

// A record with its own Import and Export, holding collections of each kind: the shape of the
// records that the cell and geometry code keep in containers.
struct Record {
    int id = 0;
    String name;
    DynamicArray<double> values;
    Container<String> tags;

    bool Export(MemBlockW& w) const {
        return w.WriteNextRaw(&id, sizeof id) && name.Export(w) && values.Export(w) &&
               tags.Export(w);
    }
    bool Import(MemBlockR& r, double version) {
        return r.ReadNext(id) && name.Import(r, version) && values.Import(r, version) &&
               tags.Import(r, version);
    }
    Record* Clone() const { return new Record(*this); }
    bool operator==(Record const& o) const {
        return id == o.id && name.IsEqual(o.name) && SameArray(values, o.values) &&
               SameStrings(tags, o.tags);
    }
};

Record* MakeRecord(int i) {
    Record* rec = new Record;
    rec->id = i;
    rec->name.SetString(i % 2 ? "left \xE9" : "");
    rec->values = MakeArray<double>(i * 3);
    for (int k = 0; k < i; ++k) Append(rec->tags, k == 1 ? nullptr : new String("tag"));
    return rec;
}

bool SameRecords(Container<Record> const& a, Container<Record> const& b) {
    if (a.Length() != b.Length()) return false;
    for (int i = 0; i < a.Length(); ++i) {
        if ((a[i] == nullptr) != (b[i] == nullptr)) return false;
        if (a[i] && !(*a[i] == *b[i])) return false;
    }
    return true;
}

// A container of n records, some slots null.
Container<Record> MakeRecords(int n) {
    Container<Record> c;
    for (int i = 0; i < n; ++i) Append(c, i % 7 == 3 ? nullptr : MakeRecord(i % 9));
    return c;
}

} // namespace

// ---- Array form --------------------------------------------------------------------------------

template <class T>
class ArrayForm : public ::testing::Test {};
using ArrayElementTypes =
    ::testing::Types<int, unsigned int, float, double, bool, char, Vec3<double>, Vec3<float>>;
TYPED_TEST_SUITE(ArrayForm, ArrayElementTypes);

TYPED_TEST(ArrayForm, RoundTripGivesEqualArray) {
    using T = TypeParam;
    for (int n : {0, 1, 5, 300, 1000}) {
        for (unsigned long long bs : {7ull, 1024ull}) {
            DynamicArray<T> const src = MakeArray<T>(n);
            StoredFormBytes const bytes = Exported(src, bs);
            ASSERT_EQ(bytes.size(), 4 + n * sizeof(T));
            DynamicArray<T> dst = MakeArray<T>(3); // former contents must go
            unsigned long long used = 0;
            ASSERT_TRUE(ImportFrom(dst, bytes, bs, &used));
            EXPECT_EQ(used, bytes.size());
            EXPECT_TRUE(SameArray(dst, src)) << "n=" << n << " bs=" << bs;
        }
    }
}

TYPED_TEST(ArrayForm, EveryTruncationFailsAndLeavesNoItems) {
    using T = TypeParam;
    StoredFormBytes const bytes = Exported(MakeArray<T>(6));
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        DynamicArray<T> dst = MakeArray<T>(10);
        StoredFormBytes const part(bytes.begin(), bytes.begin() + cut);
        EXPECT_FALSE(ImportFrom(dst, part, 5)) << "cut=" << cut;
        EXPECT_EQ(dst.Length(), 0) << "cut=" << cut;
        EXPECT_EQ(dst.Capacity(), 10) << "storage is kept";
    }
}

TEST(ArrayForm, ExactBytes) {
    DynamicArray<int> a;
    a.Add(1, 2);
    a.Add(2, 2);
    StoredFormBytes const expected = {2, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0};
    EXPECT_EQ(Exported(a), expected);
    EXPECT_EQ(Exported(DynamicArray<int>()), (StoredFormBytes{0, 0, 0, 0}));
}

TEST(ArrayForm, EmptyFormEmptiesAFullArrayAndKeepsItsStorage) {
    DynamicArray<int> a = MakeArray<int>(10);
    int const capacity = a.Capacity();
    EXPECT_TRUE(ImportFrom(a, StoredFormBytes{0, 0, 0, 0}));
    EXPECT_EQ(a.Length(), 0);
    EXPECT_EQ(a.Capacity(), capacity);
}

// The count is measured against the bytes the elements need (count * element size), so a
// damaged count never reserves storage that the stream cannot fill and never leaves a tail of
// elements that were not read.
TEST(ArrayForm, CountIsCheckedAgainstTheBytesLeft) {
    struct Case {
        std::int32_t count;
        std::size_t payload;
    };
    Case const cases[] = {
        {-1, 0}, {-1, 100}, {INT_MIN, 8}, {INT_MAX, 8}, {3, 40}, {3, 71}, {1, 0}, {2, 47},
    };
    for (Case const& c : cases) {
        StoredFormBytes const bytes = Cat({Int32(c.count), StoredFormBytes(c.payload, 0x11)});
        DynamicArray<Vec3<double>> dst = MakeArray<Vec3<double>>(2);
        EXPECT_FALSE(ImportFrom(dst, bytes)) << c.count << " with " << c.payload;
        EXPECT_EQ(dst.Length(), 0) << c.count << " with " << c.payload;
        EXPECT_LE(dst.Capacity(), 2) << "nothing reserved for a count the data cannot hold";
    }
    // Exactly enough bytes passes, and the import reads no further than its elements.
    DynamicArray<Vec3<double>> dst;
    StoredFormBytes const exact = Cat({Int32(3), StoredFormBytes(72, 0), StoredFormBytes(5, 0xEE)});
    unsigned long long used = 0;
    EXPECT_TRUE(ImportFrom(dst, exact, 1024, &used));
    EXPECT_EQ(dst.Length(), 3);
    EXPECT_EQ(used, 76u);
}

// ---- String form -------------------------------------------------------------------------------

TEST(StringForm, ExactBytesAndSignExtendedUnits) {
    EXPECT_EQ(Exported(StoredFormStr("\xE9", 1)), (StoredFormBytes{1, 0, 0, 0, 0xE9, 0xFF}));
    EXPECT_EQ(Exported(String("Ab")), (StoredFormBytes{2, 0, 0, 0, 'A', 0, 'b', 0}));
    EXPECT_EQ(Exported(String()), (StoredFormBytes{0, 0, 0, 0}));
    EXPECT_EQ(Exported(String("")), (StoredFormBytes{0, 0, 0, 0}));
}

TEST(StringForm, RoundTripOfEveryByteValue) {
    char all[256];
    for (int i = 0; i < 256; ++i) all[i] = static_cast<char>(i); // embedded NUL included
    for (unsigned long long bs : {3ull, 1024ull}) {
        String const src = StoredFormStr(all, 256);
        String dst("old");
        ASSERT_TRUE(ImportFrom(dst, Exported(src, bs), bs));
        EXPECT_EQ(dst.CharCount(), 256);
        EXPECT_EQ(std::memcmp(dst.Str(), all, 256), 0);
        EXPECT_EQ(dst.Str()[256], '\0');
    }
}

TEST(StringForm, OnlyTheLowByteOfAUnitCounts) {
    String s;
    ASSERT_TRUE(ImportFrom(s, StoredFormBytes{2, 0, 0, 0, 'A', 0x12, 'B', 0xFF}));
    EXPECT_TRUE(s.IsEqual(String("AB")));
}

// Both empty forms (length 0: nothing stored; length 1: only the NUL) write the same bytes, and
// a string must still equal itself after a save and a load.
TEST(StringForm, BothEmptyFormsStayEqualAfterSaveAndLoad) {
    String never;   // length 0
    String cleared; // length 1
    cleared.SetString("");
    ASSERT_EQ(never.Length(), 0);
    ASSERT_EQ(cleared.Length(), 1);
    for (String const* src : {&never, &cleared}) {
        String loaded("something");
        ASSERT_TRUE(ImportFrom(loaded, Exported(*src)));
        EXPECT_TRUE(loaded.IsEqual(never));
        EXPECT_TRUE(loaded.IsEqual(cleared));
        EXPECT_TRUE(never.IsEqual(loaded));
        EXPECT_TRUE(cleared.IsEqual(loaded));
        EXPECT_EQ(loaded.Cmp(*src), 0);
        EXPECT_EQ(src->Cmp(loaded), 0);
        EXPECT_TRUE(loaded.IsEmpty());
        EXPECT_STREQ(loaded.Str(), "");
    }
}

TEST(StringForm, BadLengthLeavesTheStringAsItWas) {
    struct Case {
        StoredFormBytes bytes;
    };
    Case const cases[] = {
        {StoredFormBytes{}},                                // no length at all
        {StoredFormBytes{3, 0}},                            // length cut short
        {Cat({Int32(-1), StoredFormBytes{'a', 0}})},        // negative
        {Cat({Int32(3), StoredFormBytes{'a', 0, 'b', 0}})}, // 3 units announced, 2 present
        {Cat({Int32(3), StoredFormBytes(5, 'a')})},         // 5 bytes are only 2 whole units
        {Cat({Int32(INT_MAX), StoredFormBytes(16, 'a')})},
        {Cat({Int32(INT_MIN), StoredFormBytes(16, 'a')})},
    };
    for (Case const& c : cases) {
        String s("keep");
        EXPECT_FALSE(ImportFrom(s, c.bytes));
        EXPECT_TRUE(s.IsEqual(String("keep")));
    }
}

TEST(StringForm, EveryTruncationFails) {
    StoredFormBytes const bytes = Exported(String("truncated"));
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        String s("x");
        EXPECT_FALSE(ImportFrom(s, StoredFormBytes(bytes.begin(), bytes.begin() + cut), 3)) << cut;
        EXPECT_FALSE(s.IsEqual(String("truncated")));
    }
}

// ---- Container form ----------------------------------------------------------------------------

TEST(ContainerForm, StringsExactBytesAndRoundTrip) {
    Container<String> c;
    Append(c, new String("ab"));
    Append<String>(c, nullptr);
    Append(c, new String(""));
    StoredFormBytes const expected = {3, 0, 0, 0, 1, 2, 0, 0, 0, 'a', 0, 'b', 0, 0, 1, 0, 0, 0, 0};
    StoredFormBytes const bytes = Exported(c);
    EXPECT_EQ(bytes, expected);

    Container<String> back;
    Append(back, new String("stale"));
    ASSERT_TRUE(ImportFrom(back, bytes));
    ASSERT_EQ(back.Length(), 3);
    ASSERT_NE(back[0], nullptr);
    EXPECT_EQ(back[1], nullptr);
    ASSERT_NE(back[2], nullptr);
    EXPECT_TRUE(back[0]->IsEqual(String("ab")));
    EXPECT_TRUE(back[2]->IsEqual(String("")));
    EXPECT_TRUE(SameStrings(back, c));
}

TEST(ContainerForm, ArraysRoundTrip) {
    Container<DynamicArray<int>> c;
    for (int i = 0; i < 30; ++i)
        Append(c, i == 4 ? nullptr : new DynamicArray<int>(MakeArray<int>(i)));
    for (unsigned long long bs : {1ull, 1024ull}) {
        Container<DynamicArray<int>> back;
        ASSERT_TRUE(ImportFrom(back, Exported(c, bs), bs));
        ASSERT_EQ(back.Length(), c.Length());
        for (int i = 0; i < c.Length(); ++i) {
            ASSERT_EQ(back[i] == nullptr, c[i] == nullptr);
            if (c[i]) {
                EXPECT_TRUE(SameArray(*back[i], *c[i]));
            }
        }
    }
}

TEST(ContainerForm, NestedRecordsRoundTrip) {
    Container<Record> const c = MakeRecords(40);
    StoredFormBytes const bytes = Exported(c);
    ASSERT_GT(bytes.size(), 2048u); // crosses several blocks
    Container<Record> back;
    unsigned long long used = 0;
    ASSERT_TRUE(ImportFrom(back, bytes, 1024, &used));
    EXPECT_EQ(used, bytes.size());
    EXPECT_TRUE(SameRecords(back, c));
    EXPECT_EQ(Exported(back), bytes);
}

TEST(ContainerForm, EmptyContainer) {
    Container<String> c;
    EXPECT_EQ(Exported(c), (StoredFormBytes{0, 0, 0, 0}));
    Container<String> back;
    Append(back, new String("stale"));
    EXPECT_TRUE(ImportFrom(back, StoredFormBytes{0, 0, 0, 0}));
    EXPECT_EQ(back.Length(), 0);
}

// Whatever point the data ends at, the import fails, nothing leaks, and no item of the former
// contents or of the half-read data stays behind.
TEST(ContainerForm, EveryTruncationFailsAndLeavesNoItems) {
    StoredFormBytes const bytes = Exported(MakeRecords(12));
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        Container<Record> back;
        Append(back, MakeRecord(2));
        EXPECT_FALSE(ImportFrom(back, StoredFormBytes(bytes.begin(), bytes.begin() + cut), 7))
            << cut;
        EXPECT_EQ(back.Length(), 0) << cut;
    }
}

TEST(ContainerForm, BadCountFails) {
    struct Bad {
        StoredFormBytes bytes;
    };
    Bad const cases[] = {
        {StoredFormBytes{}},
        {StoredFormBytes{1, 0}},
        {Cat({Int32(-1), StoredFormBytes{0, 0, 0}})},
        {Cat({Int32(INT_MIN), StoredFormBytes{0}})},
        {Cat({Int32(INT_MAX),
              StoredFormBytes(64, 0)})},             // more slots than bytes: nothing is reserved
        {Cat({Int32(4), StoredFormBytes{0, 0, 0}})}, // 4 slots need at least 4 presence bytes
    };
    for (Bad const& c : cases) {
        Container<String> back;
        Append(back, new String("stale"));
        EXPECT_FALSE(ImportFrom(back, c.bytes));
        EXPECT_EQ(back.Length(), 0);
        EXPECT_LT(back.Capacity(), 64);
    }
}

TEST(ContainerForm, FailingItemLeavesNoItems) {
    // Second item: a string whose length runs past the data.
    StoredFormBytes const bytes =
        Cat({Int32(3), StoredFormBytes{1}, Int32(1), StoredFormBytes{'a', 0}, StoredFormBytes{1},
             Int32(50), StoredFormBytes{'b', 0}});
    Container<String> back;
    EXPECT_FALSE(ImportFrom(back, bytes));
    EXPECT_EQ(back.Length(), 0);
}

TEST(ContainerForm, AnyNonZeroPresenceByteMeansAnItem) {
    StoredFormBytes const bytes = Cat(
        {Int32(2), StoredFormBytes{0x80}, Int32(1), StoredFormBytes{'z', 0}, StoredFormBytes{0}});
    Container<String> back;
    ASSERT_TRUE(ImportFrom(back, bytes));
    ASSERT_EQ(back.Length(), 2);
    ASSERT_NE(back[0], nullptr);
    EXPECT_TRUE(back[0]->IsEqual(String("z")));
    EXPECT_EQ(back[1], nullptr);
}

// Every single-byte change of a valid form either fails cleanly or gives data that writes and
// reads back the same; under the sanitizers nothing leaks or reads out of bounds.
TEST(ContainerForm, DamagedBytesFailCleanlyOrGiveConsistentData) {
    Container<Record> src;
    for (int i = 0; i < 4; ++i) Append(src, i == 2 ? nullptr : MakeRecord(i + 1));
    StoredFormBytes const bytes = Exported(src);
    unsigned char const replacements[] = {0x00, 0x01, 0x7F, 0x80, 0xFF};
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        for (unsigned char v : replacements) {
            StoredFormBytes damaged = bytes;
            damaged[at] = v;
            Container<Record> back;
            if (ImportFrom(back, damaged, 13)) {
                StoredFormBytes const again = Exported(back);
                Container<Record> twice;
                ASSERT_TRUE(ImportFrom(twice, again)) << at;
                EXPECT_TRUE(SameRecords(twice, back)) << at;
            } else {
                EXPECT_EQ(back.Length(), 0) << at;
            }
        }
    }
}

// ---- Several forms in one stream ---------------------------------------------------------------

TEST(StoredForms, SequenceReadsBackInOrderAndStopsAtDamage) {
    // A string, a value array and a container, one after the other, as an enclosing type's
    // Export writes them; Read gives how many of them read in a row.
    struct Sequence {
        String name;
        DynamicArray<double> values;
        Container<String> tags;

        int Read(MemBlock const& s) {
            MemBlockR r(s);
            int n = 0;
            if (name.Import(r, 2023.0)) ++n;
            if (n == 1 && values.Import(r, 2023.0)) ++n;
            if (n == 2 && tags.Import(r, 2023.0)) ++n;
            return n == 3 && r.BytesLeft() != 0 ? -1 : n; // -1: data left over
        }
    };
    MemBlock s(16);
    MemBlockW w(s);
    String const name("sequence");
    DynamicArray<double> const values = MakeArray<double>(9);
    Container<String> tags;
    Append(tags, new String("one"));
    Append<String>(tags, nullptr);
    ASSERT_TRUE(name.Export(w));
    ASSERT_TRUE(values.Export(w));
    ASSERT_TRUE(tags.Export(w));

    Sequence whole;
    ASSERT_EQ(whole.Read(s), 3);
    EXPECT_TRUE(whole.name.IsEqual(name));
    EXPECT_TRUE(SameArray(whole.values, values));
    EXPECT_TRUE(SameStrings(whole.tags, tags));

    // Cut inside the container: the first two forms still read, the third fails.
    StoredFormBytes const all = StreamBytes(s);
    MemBlock cut(16);
    MemBlockW(cut).WriteNextRaw(all.data(), all.size() - 3);
    Sequence part;
    EXPECT_EQ(part.Read(cut), 2);
    EXPECT_TRUE(SameArray(part.values, values));
    EXPECT_EQ(part.tags.Length(), 0);
}
