#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "CellBytes.h"
#include "TagTestCells.h"

namespace {

// ---- Building streams by hand ------------------------------------------------------------------

void PutI32(Bytes& b, int v) {
    std::size_t const at = b.size();
    b.resize(at + sizeof v);
    std::memcpy(b.data() + at, &v, sizeof v);
}

void PutU64(Bytes& b, unsigned long long v) {
    std::size_t const at = b.size();
    b.resize(at + sizeof v);
    std::memcpy(b.data() + at, &v, sizeof v);
}

void PutF64(Bytes& b, double v) {
    std::size_t const at = b.size();
    b.resize(at + sizeof v);
    std::memcpy(b.data() + at, &v, sizeof v);
}

// The string form: a count, then each byte sign-extended to 16 bits.
void PutText(Bytes& b, std::string const& s) {
    PutI32(b, static_cast<int>(s.size()));
    for (char c : s) {
        b.push_back(static_cast<unsigned char>(c));
        b.push_back((static_cast<unsigned char>(c) & 0x80) != 0 ? 0xFF : 0x00);
    }
}

Bytes I32(int v) {
    Bytes b;
    PutI32(b, v);
    return b;
}

Bytes F64(double v) {
    Bytes b;
    PutF64(b, v);
    return b;
}

// One record. The size is the true one plus size_delta unless size is given.
struct Rec {
    std::string name;
    unsigned long long key;
    Bytes data;
    std::string version = "2023.000000";
    long long size_delta = 0;
    bool has_size = false;
    unsigned long long size = 0;
};

void PutRecord(Bytes& b, Rec const& r) {
    PutText(b, r.name);
    PutU64(b, r.key);
    unsigned long long const natural = 4 + 2 * r.version.size() + r.data.size() + 1;
    PutU64(b, r.has_size ? r.size : natural + r.size_delta);
    PutText(b, r.version);
    b.insert(b.end(), r.data.begin(), r.data.end());
    b.push_back(0);
}

// The count that TagStream writes by default: the number of records.
constexpr int c_record_count = INT_MIN;

// A tag stream of the records, with the given count.
Bytes TagStream(std::vector<Rec> const& recs, int count = c_record_count) {
    Bytes b;
    PutI32(b, count == c_record_count ? static_cast<int>(recs.size()) : count);
    for (Rec const& r : recs) PutRecord(b, r);
    return b;
}

// A value cell that notes the data version its Import is given.
class VersionProbe : public Cell {
    CELL_IDENTITY(Cell, "VersionProbe")
    static VersionProbe* Create() { return new VersionProbe(); }
    double m_seen = -1.0;
    int m_val = 0;
    bool Import(MemBlockR& in, double version) override {
        m_seen = version;
        return in.ReadNext(m_val);
    }
    bool Export(MemBlockW& out) const override { return out.WriteNextRaw(&m_val, 4); }
};

// A value cell whose Export fails.
class BrokenCell : public Cell {
    CELL_IDENTITY(Cell, "BrokenCell")
    bool Export(MemBlockW& out) const override {
        unsigned char const x = 0xAB;
        out.WriteNextRaw(&x, 1);
        return false;
    }
};

class TagStreamFixture : public TagRegistry {
protected:
    void SetUp() override {
        TagRegistry::SetUp();
        RegisterCellClass<VersionProbe>();
    }
};

using TagStreamFormat = TagStreamFixture;
using TagStreamRead = TagStreamFixture;
using TagStreamLegacy = TagStreamFixture;
using TagStreamDamage = TagStreamFixture;

// ---- Writing -----------------------------------------------------------------------------------

TEST_F(TagStreamFormat, CellWithoutTagsIsAZeroCount) {
    HCell empty;
    Bytes const bytes = ExportBytes(empty);
    EXPECT_EQ(bytes, I32(0));
    for (double version : {0.0, 5.2036, 2018.1, 2023.0}) {
        HCell cell;
        EXPECT_TRUE(ImportBytes(cell, bytes, version)) << version;
    }
}

TEST_F(TagStreamFormat, OneIntegerTagIsSixtyFiveBytes) {
    HCell cell;
    cell.AddTag("Width", new IntCell(5));
    Bytes expected;
    PutI32(expected, 1);
    PutText(expected, "Width");
    PutU64(expected, 0xDF95F7AA8D070204ull);
    PutU64(expected, 31);
    PutText(expected, "2023.000000");
    PutI32(expected, 5);
    expected.push_back(0);
    ASSERT_EQ(expected.size(), 65u);
    // Small blocks: the back-patched size straddles block boundaries.
    EXPECT_EQ(ExportBytes(cell), expected);
    for (unsigned long long blockSize : {1ull, 3ull, 1024ull}) {
        MemBlock stream(blockSize);
        MemBlockW w(stream);
        ASSERT_TRUE(cell.Export(w));
        EXPECT_EQ(StreamBytes(stream), expected) << blockSize;
    }
}

TEST_F(TagStreamFormat, RecordsFollowTheCellsOwnStreamWhereverItStands) {
    HCell cell;
    cell.AddTag("A", new IntCell(1));
    cell.AddTag("B", new IntCell(2));
    MemBlock stream(7);
    MemBlockW w(stream);
    unsigned char const prefix[3] = {9, 9, 9};
    w.WriteNextRaw(prefix, 3);
    ASSERT_TRUE(cell.Export(w));
    Bytes const all = StreamBytes(stream);
    Bytes const alone = ExportBytes(cell);
    ASSERT_EQ(all.size(), alone.size() + 3);
    EXPECT_TRUE(std::equal(alone.begin(), alone.end(), all.begin() + 3));
}

TEST_F(TagStreamFormat, ExternalTagsAreNotWritten) {
    HCell target;
    Tag& t = target.AddTag("T", new IntCell(1));
    HCell cell;
    cell.AddExTag("Ext").SetTag(t);
    cell.AddTag("Width", new IntCell(5));
    Bytes const bytes = ExportBytes(cell);
    HCell plain;
    plain.AddTag("Width", new IntCell(5));
    EXPECT_EQ(bytes, ExportBytes(plain));

    // And read back by position past the external tag.
    ValueOf<IntCell>(cell, 1).Ini(0);
    EXPECT_TRUE(ImportBytes(cell, bytes, 2023.0));
    EXPECT_EQ(ValueOf<IntCell>(cell, 1).Val(), 5);
}

TEST_F(TagStreamFormat, FailingValueExportStopsTheWrite) {
    HCell cell;
    cell.AddTag("A", new IntCell(1));
    cell.AddTag("Bad", new BrokenCell());
    cell.AddTag("C", new IntCell(3));
    MemBlock stream(5);
    MemBlockW w(stream);
    EXPECT_FALSE(cell.Export(w));
    Bytes const bytes = StreamBytes(stream);
    // Count 3, record A whole, then B's head, a size still 0, its version text and the one
    // byte the value wrote; nothing of C.
    Bytes expected;
    PutI32(expected, 3);
    PutRecord(expected, Rec{"A", IntCell::c_skey, I32(1)});
    PutText(expected, "Bad");
    PutU64(expected, BrokenCell::c_skey);
    PutU64(expected, 0);
    PutText(expected, "2023.000000");
    expected.push_back(0xAB);
    EXPECT_EQ(bytes, expected);
}

// ---- Reading at the current version ------------------------------------------------------------

TEST_F(TagStreamRead, RoundTripOfNestedValues) {
    TestTool src;
    ValueOf<DblCell>(src, "Width").Ini(-3.25);
    ValueOf<ec_2D3D>(src, "Mode").IntM() = 1;
    ValueOf<IntCell>(ValueOf<TestSet>(src, "Set"), "Active").Ini(-7);
    ValueOf<DblCell>(ValueOf<TestSet>(src, "Set"), "Size").Ini(1e300);
    ValueOf<StringCell>(src, "Label").Ini(DynamicString<char>("h\xE9llo"));
    Bytes const bytes = ExportBytes(src);

    for (double version : {2023.0, 0.0, 5.2036}) {
        TestTool dst;
        dst.Refresh();
        ASSERT_TRUE(ImportBytes(dst, bytes, version)) << version;
        EXPECT_TRUE(dst.IsEqual(src)) << version;
        EXPECT_EQ(ValueOf<ec_2D3D>(dst, "Mode").Int(), 1);
        EXPECT_STREQ(ValueOf<StringCell>(dst, "Label").Val().Str(), "h\xE9llo");
        // Every read tag and the cell are marked for the next refresh.
        EXPECT_TRUE(dst.IsDirty());
        for (int i = 0; i < dst.TagCount(); ++i) EXPECT_TRUE(dst.TagM(i).IsDirty());
        EXPECT_TRUE(TagOf(ValueOf<TestSet>(dst, "Set"), "Size").IsDirty());
    }
}

TEST_F(TagStreamRead, NameWithHighBitCharacters) {
    char const name[] = "W\xE9\x80\xFF";
    HCell src;
    src.AddTag(name, new IntCell(42));
    Bytes const bytes = ExportBytes(src);
    // The second character's unit: low byte 0xE9, high byte 0xFF.
    ASSERT_GE(bytes.size(), 16u);
    EXPECT_EQ(bytes[10], 0xE9);
    EXPECT_EQ(bytes[11], 0xFF);
    EXPECT_EQ(bytes[12], 0x80);
    EXPECT_EQ(bytes[13], 0xFF);
    EXPECT_EQ(bytes[8], 'W');
    EXPECT_EQ(bytes[9], 0x00);

    for (double version : {2023.0, 0.0}) {
        HCell dst;
        dst.AddTag(name, new IntCell(0));
        ASSERT_TRUE(ImportBytes(dst, bytes, version));
        EXPECT_EQ(ValueOf<IntCell>(dst, 0).Val(), 42);
    }
}

TEST_F(TagStreamRead, CellThatGainedATag) {
    // The old layout of TestSet had only "Active".
    HCell old;
    old.AddTag("Active", new IntCell(31));
    Bytes const bytes = ExportBytes(old);

    TestSet same;
    EXPECT_FALSE(ImportBytes(same, bytes, 2023.0)); // the counts differ
    EXPECT_EQ(ValueOf<IntCell>(same, "Active").Val(), 1);

    TestSet byName;
    ASSERT_TRUE(ImportBytes(byName, bytes, 0.0));
    EXPECT_EQ(ValueOf<IntCell>(byName, "Active").Val(), 31);
    EXPECT_EQ(ValueOf<DblCell>(byName, "Size").Val(), 2.5); // keeps its default
}

TEST_F(TagStreamRead, RecordOfAnotherTagAtItsPositionIsSkipped) {
    Bytes const bytes = TagStream({
        Rec{"Other", IntCell::c_skey, I32(8)}, // wrong name
        Rec{"Size", IntCell::c_skey, I32(9)},  // wrong value class
    });
    TestSet set;
    ASSERT_TRUE(ImportBytes(set, bytes, 2023.0));
    EXPECT_EQ(ValueOf<IntCell>(set, "Active").Val(), 1);
    EXPECT_EQ(ValueOf<DblCell>(set, "Size").Val(), 2.5);

    Bytes const good = TagStream({
        Rec{"Other", IntCell::c_skey, I32(8)},
        Rec{"Size", DblCell::c_skey, F64(4.5)},
    });
    ASSERT_TRUE(ImportBytes(set, good, 2023.0));
    EXPECT_EQ(ValueOf<IntCell>(set, "Active").Val(), 1);
    EXPECT_EQ(ValueOf<DblCell>(set, "Size").Val(), 4.5);
}

TEST_F(TagStreamRead, OlderVersionMatchesByNameAndClassInAnyOrder) {
    Bytes const bytes = TagStream({
        Rec{"Unknown", IntCell::c_skey, I32(1)},
        Rec{"Size", DblCell::c_skey, F64(6.0)},
        Rec{"Active", DblCell::c_skey, F64(1.0)}, // name known, class not
        Rec{"Active", IntCell::c_skey, I32(12)},
        Rec{"Extra", DblCell::c_skey, F64(1.0)},
    });
    TestSet set;
    ASSERT_TRUE(ImportBytes(set, bytes, 0.0));
    EXPECT_EQ(ValueOf<IntCell>(set, "Active").Val(), 12);
    EXPECT_EQ(ValueOf<DblCell>(set, "Size").Val(), 6.0);
}

TEST_F(TagStreamRead, VersionTextOfEachRecordReachesTheValue) {
    struct Case {
        char const* text;
        double seen;
    };
    Case const cases[] = {
        {"2023.000000", 2023.0}, {"2018.100000", 2018.1}, {"", 5.2036},
        {"0.5", 5.2036},         {"05.5103", 5.2036},     {"abc", 0.0},
    };
    for (Case const& c : cases) {
        HCell cell;
        cell.AddTag("P", new VersionProbe());
        Rec r{"P", VersionProbe::c_skey, I32(77)};
        r.version = c.text;
        ASSERT_TRUE(ImportBytes(cell, TagStream({r}), 2023.0)) << c.text;
        VersionProbe& probe = ValueOf<VersionProbe>(cell, 0);
        EXPECT_EQ(probe.m_seen, c.seen) << c.text;
        EXPECT_EQ(probe.m_val, 77) << c.text;
    }
}

TEST_F(TagStreamRead, NewerDataIsRefused) {
    TestSet src;
    Bytes const bytes = ExportBytes(src);
    TestSet dst;
    MemBlock stream(c_small_block);
    FillStream(stream, bytes);
    MemBlockR reader(stream);
    EXPECT_FALSE(dst.Import(reader, 2023.0001));
    EXPECT_EQ(reader.GetPos(), 0u); // nothing read

    // A record claiming a newer data version: the current version fails, an older skips it.
    Rec r{"Active", IntCell::c_skey, I32(5)};
    r.version = "2024.000000";
    Bytes const newer = TagStream({r, Rec{"Size", DblCell::c_skey, F64(3.0)}});
    TestSet a;
    EXPECT_FALSE(ImportBytes(a, newer, 2023.0));
    TestSet b;
    ASSERT_TRUE(ImportBytes(b, newer, 0.0));
    EXPECT_EQ(ValueOf<IntCell>(b, "Active").Val(), 1);
    EXPECT_EQ(ValueOf<DblCell>(b, "Size").Val(), 3.0);
}

TEST_F(TagStreamRead, CellMadeWithoutItsTagsGetsThemFirst) {
    TestSet src;
    ValueOf<DblCell>(src, "Size").Ini(8.0);
    Bytes const bytes = ExportBytes(src);
    // Made without tags (as if the constructor had not run AllocTags).
    TestSet dst;
    dst.m_tags.Reset();
    ASSERT_EQ(dst.TagCount(), 0);
    ASSERT_TRUE(ImportBytes(dst, bytes, 2023.0));
    ASSERT_EQ(dst.TagCount(), 2);
    EXPECT_EQ(ValueOf<DblCell>(dst, "Size").Val(), 8.0);
}

// ---- Legacy tags -------------------------------------------------------------------------------

TEST_F(TagStreamLegacy, TableLookups) {
    TestCircTool circ;
    HCell& c = circ;
    // Indexes continue the base class's table.
    EXPECT_EQ(c.LegacyTagFindByVerName(5.2036, "But2d", DBL_MAX), 0);
    EXPECT_EQ(c.LegacyTagFindByVerName(5.2036, "RadiusA", DBL_MAX), 1);
    EXPECT_EQ(c.LegacyTagFindByVerName(5.0, "SizeZ", DBL_MAX), 3);
    // Stored data newer than the legacy version: no legacy tag.
    EXPECT_EQ(c.LegacyTagFindByVerName(5.2037, "But2d", DBL_MAX), -1);
    EXPECT_EQ(c.LegacyTagFindByVerName(5.6, "SizeZ", DBL_MAX), -1);
    // The limit bounds V - version.
    EXPECT_EQ(c.LegacyTagFindByVerName(5.0, "SizeZ", 0.5), -1);
    EXPECT_EQ(c.LegacyTagFindByVerName(5.0, "SizeZ", 0.6), 3);
    // Names are compared byte for byte; the key must match where it is given.
    EXPECT_EQ(c.LegacyTagFindByVerName(5.0, "sizez", DBL_MAX), -1);
    EXPECT_EQ(c.LegacyTagFindByVerNameKey(5.0, "SizeZ", DblCell::c_skey, DBL_MAX), 3);
    EXPECT_EQ(c.LegacyTagFindByVerNameKey(5.0, "SizeZ", IntCell::c_skey, DBL_MAX), -1);
    // A version that is not a number matches nothing.
    EXPECT_EQ(c.LegacyTagFindByVerName(std::nan(""), "SizeZ", DBL_MAX), -1);
    // The base class has only its own.
    TestCsTool cs;
    EXPECT_EQ(cs.LegacyTagFindByVerName(5.0, "SizeZ", DBL_MAX), -1);
    EXPECT_EQ(static_cast<HCell&>(cs).LegacyTagFindByVerName(5.0, "But2d", DBL_MAX), 0);
    HCell plain;
    EXPECT_EQ(plain.LegacyTagFindByVerName(5.0, "But2d", DBL_MAX), -1);
}

TEST_F(TagStreamLegacy, SmallestVersionDistanceWins) {
    static constexpr s_LegacyTagDesc items[] = {
        {"X", IntCell::c_skey, 6.0, 0.0, nullptr, 0},
        {"X", IntCell::c_skey, 5.5, 0.0, nullptr, 0},
        {"X", DblCell::c_skey, 5.2, 0.0, nullptr, 0},
        {"X", IntCell::c_skey, 5.5, 0.0, nullptr, 0},
    };
    static constexpr LegacyTagTable base{nullptr, items};
    static constexpr LegacyTagTable derived{&base, items};
    EXPECT_EQ(base.FindByVerName(5.0, "X", DBL_MAX), 2);
    EXPECT_EQ(base.FindByVerNameKey(5.0, "X", IntCell::c_skey, DBL_MAX), 1);
    EXPECT_EQ(base.FindByVerName(5.5, "X", DBL_MAX), 1); // V - version 0 counts
    EXPECT_EQ(derived.FindByVerName(5.9, "X", DBL_MAX), 0);
    EXPECT_EQ(derived.FirstIndex(), 4);
    EXPECT_EQ(derived.Entry(6), &items[2]);
    EXPECT_EQ(derived.Entry(8), nullptr);
}

TEST_F(TagStreamLegacy, AllocatedLegacyTag) {
    TestCircTool circ;
    SObject<LegacyTag> out;
    circ.AllocLegacyTag(2, out);
    ASSERT_NE(out.m_obj, nullptr);
    LegacyTag& l = *out.m_obj;
    EXPECT_EQ(l.CellSKey(), LegacyTag::c_skey);
    EXPECT_TRUE(l.IsTag());
    EXPECT_TRUE(l.IsDirty());
    EXPECT_STREQ(l.m_name.Str(), "RadiusC");
    EXPECT_EQ(l.m_legacy_ver, 5.2036);
    EXPECT_EQ(l.m_target_ver, 5.2038);
    ASSERT_NE(l.Get(), nullptr);
    EXPECT_EQ(l.Get()->CellSKey(), DblCell::c_skey);
    ASSERT_EQ(l.m_path.Length(), 1);
    EXPECT_STREQ(l.m_path[0]->name, "SizeZ");
    EXPECT_EQ(l.m_path[0]->index.m_val, -1);
    EXPECT_STREQ(l.m_path.m_name, "SizeZ");
    char text[64];
    std::snprintf(text, sizeof text, "SizeZ(%llx)", TestCircTool::c_skey);
    EXPECT_STREQ(l.m_path.m_text.Str(), text);

    // A legacy tag holding a tagged cell is that cell's parent.
    circ.AllocLegacyTag(4, out);
    ASSERT_NE(out.m_obj, nullptr);
    Cell* panel = out.m_obj->GetM();
    ASSERT_TRUE(panel->IsInherited(HCell::c_skey));
    EXPECT_EQ(static_cast<HCell*>(panel)->ParentM(), out.m_obj);

    // An index the class does not have leaves out unchanged.
    LegacyTag* const before = out.m_obj;
    circ.AllocLegacyTag(7, out);
    circ.AllocLegacyTag(-1, out);
    EXPECT_EQ(out.m_obj, before);
}

TEST_F(TagStreamLegacy, OldTagIsHandedToTheReceivingTag) {
    // "But2d" at 5.2036 goes to "DepthType", an enumeration that takes no integers: the
    // import succeeds and the enumeration keeps its value.
    for (double version : {5.2036, 5.0}) {
        TestCsTool cs;
        ValueOf<ec_2D3D>(cs, "DepthType").IntM() = 1;
        ASSERT_TRUE(ImportBytes(cs, TagStream({Rec{"But2d", IntCell::c_skey, I32(0)}}), version));
        EXPECT_EQ(ValueOf<ec_2D3D>(cs, "DepthType").Int(), 1);
    }
    // Newer than the legacy tag: no legacy tag and no current tag of that name, skipped.
    TestCsTool cs;
    ASSERT_TRUE(ImportBytes(
        cs,
        TagStream({Rec{"But2d", IntCell::c_skey, I32(0)}, Rec{"Depth", DblCell::c_skey, F64(2.0)}}),
        5.2037));
    EXPECT_EQ(ValueOf<DblCell>(cs, "Depth").Val(), 2.0);

    // "RadiusA" goes through the current "Size" to its "RadiusA", which takes the value.
    TestCircTool circ;
    ASSERT_TRUE(ImportBytes(circ, TagStream({Rec{"RadiusA", DblCell::c_skey, F64(4.5)}}), 5.2));
    TestCircSize& size = ValueOf<TestCircSize>(circ, "Size");
    EXPECT_EQ(ValueOf<DblCell>(size, "RadiusA").Val(), 4.5);
    EXPECT_EQ(ValueOf<DblCell>(size, "RadiusB").Val(), 2.0);
}

TEST_F(TagStreamLegacy, ChainOfMappings) {
    // "RadiusC" (5.2036) names "SizeZ" evaluated at 5.2038, where "SizeZ" is itself an old tag
    // (5.5103) whose path, evaluated at 2018.1, leads to "Depth".
    TestCircTool circ;
    ASSERT_TRUE(ImportBytes(circ, TagStream({Rec{"RadiusC", DblCell::c_skey, F64(7.5)}}), 5.0));
    EXPECT_EQ(ValueOf<DblCell>(circ, "Depth").Val(), 7.5);
    // "SizeZ" of 5.5 directly.
    TestCircTool circ2;
    ASSERT_TRUE(ImportBytes(circ2, TagStream({Rec{"SizeZ", DblCell::c_skey, F64(1.5)}}), 5.5));
    EXPECT_EQ(ValueOf<DblCell>(circ2, "Depth").Val(), 1.5);
}

TEST_F(TagStreamLegacy, DroppedOldTagsAreReadAndDiscarded) {
    // "Pan" holds a tagged cell: its nested stream is read into the legacy value and dropped.
    TestPanel panel;
    ValueOf<IntCell>(panel, "Pos").Ini(99);
    Bytes const nested = ExportBytes(panel);
    TestCircTool circ;
    ASSERT_TRUE(ImportBytes(
        circ,
        TagStream({Rec{"Pan", TestPanel::c_skey, nested}, Rec{"Depth", DblCell::c_skey, F64(3.5)}}),
        5.5));
    EXPECT_EQ(ValueOf<DblCell>(circ, "Depth").Val(), 3.5);
}

TEST_F(TagStreamLegacy, UnplaceableOldRecordCostsNoOtherValue) {
    // "Lost" names a tag that exists neither as a current nor as a legacy tag. The record is
    // skipped; the records around it are still read and the import succeeds.
    TestCircTool circ;
    ASSERT_TRUE(ImportBytes(
        circ,
        TagStream({Rec{"Depth", DblCell::c_skey, F64(1.25)}, Rec{"Lost", DblCell::c_skey, F64(9.0)},
                   Rec{"DepthType", ec_2D3D::c_skey, I32(1)}}),
        5.5));
    EXPECT_EQ(ValueOf<DblCell>(circ, "Depth").Val(), 1.25);
    EXPECT_EQ(ValueOf<ec_2D3D>(circ, "DepthType").Int(), 1);
    EXPECT_TRUE(circ.IsDirty());
}

TEST_F(TagStreamLegacy, OldRecordWhoseValueCannotBeReadIsNotHandedOn) {
    // "RadiusA" with only four of the eight bytes of its double, the record size agreeing.
    TestCircTool circ;
    ASSERT_TRUE(ImportBytes(circ,
                            TagStream({Rec{"RadiusA", DblCell::c_skey, I32(-1)},
                                       Rec{"Depth", DblCell::c_skey, F64(2.5)}}),
                            5.2));
    EXPECT_EQ(ValueOf<DblCell>(ValueOf<TestCircSize>(circ, "Size"), "RadiusA").Val(), 1.0);
    EXPECT_EQ(ValueOf<DblCell>(circ, "Depth").Val(), 2.5);
}

TEST_F(TagStreamLegacy, MoreRecordsThanTagsAtAnOlderVersion) {
    TestSet set;
    Bytes const bytes = TagStream({
        Rec{"Active", IntCell::c_skey, I32(2)},
        Rec{"Size", DblCell::c_skey, F64(3.0)},
        Rec{"Third", DblCell::c_skey, F64(4.0)},
        Rec{"Fourth", StringCell::c_skey, Bytes{0, 0, 0, 0}},
    });
    ASSERT_TRUE(ImportBytes(set, bytes, 2018.1));
    EXPECT_EQ(ValueOf<IntCell>(set, "Active").Val(), 2);
    EXPECT_EQ(ValueOf<DblCell>(set, "Size").Val(), 3.0);
}

// ---- Damaged streams ---------------------------------------------------------------------------

TEST_F(TagStreamDamage, EveryTruncationFailsCleanly) {
    TestTool src;
    ValueOf<DblCell>(src, "Width").Ini(5.0);
    Bytes const bytes = ExportBytes(src);
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        Bytes const cut(bytes.begin(), bytes.begin() + static_cast<long>(n));
        TestTool same;
        EXPECT_FALSE(ImportBytes(same, cut, 2023.0)) << n;
        // By name a cut inside a record may still keep the records before it; it never
        // succeeds with a missing head.
        TestTool byName;
        ImportBytes(byName, cut, 0.0);
    }
}

TEST_F(TagStreamDamage, CountsAndSizesAreCheckedAgainstTheBytesLeft) {
    Rec ok{"Active", IntCell::c_skey, I32(5)};
    struct Case {
        char const* what;
        Bytes bytes;
    };
    Rec tooLong = ok;
    tooLong.size_delta = 1; // one byte more than the stream holds
    Rec wraps = ok;
    wraps.has_size = true;
    wraps.size = ~0ull - 20; // position + size would wrap round to the record's start
    Case const cases[] = {
        {"negative count", TagStream({ok}, -5)},
        {"count beyond the bytes", TagStream({ok}, 1000)},
        {"huge count", TagStream({ok}, 0x7FFFFFFF)},
        {"size past the end", TagStream({tooLong})},
        {"wrapping size", TagStream({wraps})},
    };
    for (Case const& c : cases) {
        for (double version : {2023.0, 0.0}) {
            TestSet set;
            EXPECT_FALSE(ImportBytes(set, c.bytes, version)) << c.what << " " << version;
            EXPECT_EQ(ValueOf<IntCell>(set, "Active").Val(), 1) << c.what;
        }
    }
}

TEST_F(TagStreamDamage, ValueReadingPastItsRecord) {
    // The size claims 3 bytes less than the record has: the value's read runs into the next
    // record's bytes. At the current version the import fails; by name the record is skipped
    // and the next record is still found where its head really is.
    Rec shortSized{"Size", DblCell::c_skey, F64(1.0)};
    shortSized.size_delta = -3;
    Rec next{"Active", IntCell::c_skey, I32(6)};
    Bytes bytes;
    PutI32(bytes, 2);
    PutRecord(bytes, shortSized);
    Bytes tail;
    PutRecord(tail, next);
    // Drop the record's last 3 bytes (the double's last two and the end marker), so that the
    // next head starts where the recorded size says the record ends.
    bytes.erase(bytes.end() - 3, bytes.end());
    bytes.insert(bytes.end(), tail.begin(), tail.end());

    TestSet byName;
    ASSERT_TRUE(ImportBytes(byName, bytes, 0.0));
    EXPECT_EQ(ValueOf<IntCell>(byName, "Active").Val(), 6);

    Bytes current;
    PutI32(current, 2);
    Rec first{"Active", IntCell::c_skey, I32(6)};
    first.size_delta = -2;
    PutRecord(current, first);
    current.erase(current.end() - 2, current.end());
    PutRecord(current, Rec{"Size", DblCell::c_skey, F64(1.0)});
    TestSet same;
    EXPECT_FALSE(ImportBytes(same, current, 2023.0));
}

TEST_F(TagStreamDamage, SlackInARecordIsSkipped) {
    // A record larger than its value (a value layout that grew): the reader stands at the
    // record's end afterwards.
    Rec padded{"Active", IntCell::c_skey, Bytes{}};
    padded.data = I32(4);
    padded.data.insert(padded.data.end(), {1, 2, 3, 4, 5}); // read as marker and slack
    for (double version : {2023.0, 0.0}) {
        TestSet set;
        ASSERT_TRUE(
            ImportBytes(set, TagStream({padded, Rec{"Size", DblCell::c_skey, F64(0.5)}}), version));
        EXPECT_EQ(ValueOf<IntCell>(set, "Active").Val(), 4);
        EXPECT_EQ(ValueOf<DblCell>(set, "Size").Val(), 0.5);
    }
}

TEST_F(TagStreamDamage, UnknownClassKeysAreSkipped) {
    for (double version : {2023.0, 0.0}) {
        TestSet set;
        ASSERT_TRUE(ImportBytes(set,
                                TagStream({Rec{"Active", 0x1234567812345678ull, I32(5)},
                                           Rec{"Size", DblCell::c_skey, F64(0.75)}}),
                                version));
        EXPECT_EQ(ValueOf<IntCell>(set, "Active").Val(), 1);
        EXPECT_EQ(ValueOf<DblCell>(set, "Size").Val(), 0.75);
    }
}

TEST_F(TagStreamDamage, BadNestedStreamFailsTheRecord) {
    // The value of "Set" is a tagged cell whose nested count is negative.
    Bytes const bytes = TagStream({
        Rec{"Width", DblCell::c_skey, F64(2.0)},
        Rec{"Mode", ec_2D3D::c_skey, I32(1)},
        Rec{"Set", TestSet::c_skey, I32(-1)},
        Rec{"Label", StringCell::c_skey, I32(0)},
    });
    TestTool same;
    EXPECT_FALSE(ImportBytes(same, bytes, 2023.0));
    EXPECT_EQ(ValueOf<DblCell>(same, "Width").Val(), 2.0); // read before the failure
    EXPECT_STREQ(ValueOf<StringCell>(same, "Label").Val().Str(), "abc");
    TestTool byName;
    ASSERT_TRUE(ImportBytes(byName, bytes, 0.0));
    EXPECT_EQ(ValueOf<ec_2D3D>(byName, "Mode").Int(), 1);
    EXPECT_STREQ(ValueOf<StringCell>(byName, "Label").Val().Str(), "");
}

TEST_F(TagStreamDamage, FailedImportKeepsWhatWasRead) {
    TestSet set;
    set.Refresh();
    Bytes const bytes = TagStream({Rec{"Active", IntCell::c_skey, I32(3)}}, 2);
    Bytes cut = bytes;
    PutText(cut, "Size");
    EXPECT_FALSE(ImportBytes(set, cut, 2023.0));
    EXPECT_EQ(ValueOf<IntCell>(set, "Active").Val(), 3);
    EXPECT_TRUE(TagOf(set, "Active").IsDirty());
    EXPECT_FALSE(TagOf(set, "Size").IsDirty());
}

} // namespace
