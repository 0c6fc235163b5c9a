/*
 * Tests the cells that hold an array of records or a container of owned items: stored bytes,
 * equality, copying, and how their readers fail. Two helpers carry much of it. One exports a cell,
 * makes a second of the same class by key, imports the bytes and compares both ways; the other
 * feeds the reader each shorter prefix. Both helpers make cells through the registry, so the tests
 * that use them run on the StartedRegistry fixture. One test does without that fixture, to reach
 * the copy path in which items cannot be made by key.
 */
#include <cmath>
#include <cstring>
#include <memory>

#include "CellBytes.h"
#include "TestCells.h"
#include "cell/ContainerCells.h"

class ContainerCellTest : public StartedRegistry {};

// The key of a class is the Crc64 of its name, so the name alone is enough to make a cell. The
// result is null when the registry makes nothing for the key, as with "ClassContCell" below, so
// check it before use. The caller owns the cell.
static std::unique_ptr<Cell> MakeByName(char const* name) {
    return std::unique_ptr<Cell>(Cell::CreateBySKey(Crc64(name)));
}

// Exports the cell and imports the bytes into a new cell of the same class made by key.
static void ExpectRoundTrip(Cell const& cell) {
    Bytes const bytes = ExportBytes(cell);
    std::unique_ptr<Cell> back(Cell::CreateBySKey(cell.CellSKey()));
    ASSERT_NE(back, nullptr) << cell.CellName();
    EXPECT_TRUE(ImportBytes(*back, bytes)) << cell.CellName();
    // IsEqual belongs to its left operand, so both orders are asked. A comparison that looked only
    // at the left cell's own items could pass in one direction and fail in the other.
    EXPECT_TRUE(back->IsEqual(cell)) << cell.CellName();
    EXPECT_TRUE(cell.IsEqual(*back)) << cell.CellName();
}

// Every prefix of the stored form but the whole fails, and leaves the cell empty.
static void ExpectTruncationFails(Cell const& cell) {
    Bytes const bytes = ExportBytes(cell);
    std::unique_ptr<Cell> empty(Cell::CreateBySKey(cell.CellSKey()));
    // The loop stops one byte short of the full form. For the 12 bytes of two stored ints,
    // prefixes 0 to 3 cut the count and prefixes 4 to 11 cut the items.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        std::unique_ptr<Cell> back(Cell::CreateBySKey(cell.CellSKey()));
        Bytes const prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_FALSE(ImportBytes(*back, prefix)) << cell.CellName() << " prefix " << n;
        // Comparing with an untouched cell of the class proves that the items read before the cut
        // were dropped. A reader that kept them would leave a shorter array here.
        EXPECT_TRUE(back->IsEqual(*empty)) << cell.CellName() << " prefix " << n;
    }
}

static EdgTopo Etp(int e, int ih, int edg) {
    EdgTopo t;
    t.m_elem = e;
    t.m_ih = ih;
    t.m_edg = edg;
    return t;
}

// The orientation is part of the stored item, but equality leaves it out, so two items that differ
// only in this argument compare equal.
static SurfEtp SEtp(int e, int ih, int edg, int orient) {
    SurfEtp t;
    t.m_elem = e;
    t.m_ih = ih;
    t.m_edg = edg;
    t.m_orient = orient;
    return t;
}

// Sets three fields and leaves the others to PntTopo's own initialization. A stored item takes 28
// bytes, so it carries more than the three ints given here.
static PntTopo Pt(int e, int pt, int pnt) {
    PntTopo t;
    t.m_elem = e;
    t.m_pt = pt;
    t.m_pnt = pnt;
    return t;
}

// ---- Registry and defaults ---------------------------------------------------------------------

TEST_F(ContainerCellTest, ClassesAreRegisteredWithTheirBasesAndMadeEmpty) {
    struct Case {
        char const* name;
        // Compared exactly with DataVer: 2020.0 for the five index and edge arrays, 0.0 for the
        // other classes.
        double data_ver;
    };
    Case const cases[] = {
        {"DArElemICell", 2020.0}, {"DArPntICell", 2020.0}, {"DArEtpCell", 2020.0},
        {"DArSEtpCell", 2020.0},  {"EtpsCell", 2020.0},    {"DArPtCell", 0.0},
        {"DAV3DCell", 0.0},       {"ContVec2DCell", 0.0},  {"ContVec2FCell", 0.0},
        {"ContVec3DCell", 0.0},   {"ContVec4DCell", 0.0},  {"StringContCell", 0.0},
    };
    for (Case const& c : cases) {
        std::unique_ptr<Cell> cell = MakeByName(c.name);
        ASSERT_NE(cell, nullptr) << c.name;
        EXPECT_STREQ(cell->CellName(), c.name);
        EXPECT_EQ(cell->DataVer(), c.data_ver) << c.name;
        // An empty cell is stored as a count of zero alone. Reading those four bytes must succeed,
        // while input with no bytes fails because the count itself is absent.
        EXPECT_EQ(ExportBytes(*cell), Bytes(4, 0)) << c.name;
        std::unique_ptr<Cell> other = MakeByName(c.name);
        EXPECT_TRUE(ImportBytes(*other, Bytes(4, 0))) << c.name;
        EXPECT_TRUE(other->IsEqual(*cell)) << c.name;
    }
    // The common base of the container cells is registered so that inheritance can be followed
    // through it, yet its key makes no cell.
    EXPECT_EQ(MakeByName("ClassContCell"), nullptr);
    EXPECT_NE(Cell::FindCellDesc(ClassContCell::c_skey), nullptr);
    StringContCell s;
    EXPECT_EQ(s.BaseCellSKey(), ClassContCell::c_skey);
    EXPECT_TRUE(s.IsInherited(ClassContCell::c_skey));
    EXPECT_EQ(ContVec3DCell().BaseCellSKey(), Cell::c_skey);
}

// ---- Array cells -------------------------------------------------------------------------------

TEST_F(ContainerCellTest, IndexArrayStoredForm) {
    DArElemICell cell;
    cell.ValM().Add(7, 1);
    cell.ValM().Add(9, 1);
    // The count comes first and then the items, each int with its low byte first: 2, 7 and 9 take
    // 4 + 2 * 4 = 12 bytes.
    EXPECT_EQ(ExportBytes(cell), (Bytes{2, 0, 0, 0, 7, 0, 0, 0, 9, 0, 0, 0}));
    ExpectRoundTrip(cell);
    ExpectTruncationFails(cell);
}

TEST_F(ContainerCellTest, EveryArrayCellRoundTripsAndRefusesTruncation) {
    DArPntICell pnt;
    pnt.ValM().Add(-4, 1);
    DArEtpCell etp;
    etp.ValM().Add(Etp(1, 2, 3), 1);
    etp.ValM().Add(Etp(4, 5, 6), 1);
    DArSEtpCell setp;
    setp.ValM().Add(SEtp(1, 0, 2, 1), 1);
    EtpsCell etps;
    etps.ValM().Add(SEtp(3, 1, 0, 0), 1);
    DArPtCell pt;
    pt.ValM().Add(Pt(1, 2, 3), 1);
    DAV3DCell v3;
    v3.ValM().Add(Vec3<double>(1.0, -2.5, 3.0), 1);
    // 1e300 is far beyond the range of a float, so it would not survive being narrowed on the way
    // out or in.
    v3.ValM().Add(Vec3<double>(0.0, 0.0, 1e300), 1);
    Cell const* cells[] = {&pnt, &etp, &setp, &etps, &pt, &v3};
    for (Cell const* c : cells) {
        ExpectRoundTrip(*c);
        ExpectTruncationFails(*c);
    }
    // Each size is the 4 count bytes plus the items: two edge items give 4 + 2 * 12 = 28, one
    // oriented item 4 + 16 = 20, one point item 4 + 28 = 32 and two vectors 4 + 2 * 24 = 52.
    EXPECT_EQ(ExportBytes(etp).size(), 4u + 2 * 12);
    EXPECT_EQ(ExportBytes(setp).size(), 4u + 16);
    EXPECT_EQ(ExportBytes(pt).size(), 4u + 28);
    EXPECT_EQ(ExportBytes(v3).size(), 4u + 2 * 24);
}

TEST_F(ContainerCellTest, ArrayReaderRefusesBadCounts) {
    Bytes const negative = Cat({RawBytes(-1)});
    Bytes const too_many = Cat({RawBytes(3), RawBytes(7), RawBytes(8)}); // 3 ints, 8 bytes left
    DArElemICell cell;
    // The cell starts with an item, so a length of 0 after the failed read shows that the reader
    // cleared it.
    cell.ValM().Add(5, 1);
    EXPECT_FALSE(ImportBytes(cell, negative));
    EXPECT_EQ(cell.Val().Length(), 0);
    EXPECT_FALSE(ImportBytes(cell, too_many));
    EXPECT_EQ(cell.Val().Length(), 0);
    EXPECT_FALSE(ImportBytes(cell, Bytes{}));
    // A huge count never reserves memory it cannot fill.
    DAV3DCell v3;
    EXPECT_FALSE(ImportBytes(v3, Cat({RawBytes(0x7fffffff), Bytes(24, 0)})));
    // The 24 bytes would fill exactly one vector, but the count promised 2147483647. The one that
    // fits is not kept either.
    EXPECT_EQ(v3.Val().Length(), 0);
}

TEST_F(ContainerCellTest, ArrayItemEqualityFollowsTheRecordKind) {
    DArSEtpCell a, b;
    a.ValM().Add(SEtp(1, 2, 3, 0), 1);
    b.ValM().Add(SEtp(1, 2, 3, 1), 1); // only the orientation differs
    EXPECT_TRUE(a.IsEqual(b));
    b.ValM()[0].m_edg = 4;
    EXPECT_FALSE(a.IsEqual(b));

    DArPtCell p, q;
    p.ValM().Add(Pt(1, 2, 7), 1);
    q.ValM().Add(Pt(9, 8, 7), 1); // only the stored point index counts
    EXPECT_TRUE(p.IsEqual(q));
    q.ValM()[0].m_pnt = 6;
    EXPECT_FALSE(p.IsEqual(q));

    DArEtpCell e, f;
    e.ValM().Add(Etp(1, 2, 3), 1);
    f.ValM().Add(Etp(1, 2, 3), 1);
    EXPECT_TRUE(e.IsEqual(f));
    f.ValM()[0].m_ih = 0;
    EXPECT_FALSE(e.IsEqual(f));

    DAV3DCell n1, n2;
    n1.ValM().Add(Vec3<double>(std::nan(""), 0.0, 0.0), 1);
    n2.ValM().Add(Vec3<double>(std::nan(""), 0.0, 0.0), 1);
    // NaN is unequal to itself, so the items are compared as numbers and not as bytes. For the
    // same reason a cell with a NaN item could not pass ExpectRoundTrip.
    EXPECT_FALSE(n1.IsEqual(n2));

    DArElemICell shorter, longer;
    shorter.ValM().Add(1, 1);
    longer.ValM().Add(1, 1);
    longer.ValM().Add(2, 1);
    EXPECT_FALSE(shorter.IsEqual(longer));
}

TEST_F(ContainerCellTest, SameItemsInDifferentClassesAreNotEqual) {
    DArElemICell elem;
    DArPntICell pnt;
    elem.ValM().Add(3, 1);
    pnt.ValM().Add(3, 1);
    // Both cells hold the single int 3, so the class is what separates them.
    EXPECT_FALSE(elem.IsEqual(pnt));
    EXPECT_FALSE(pnt.IsEqual(elem));
    DArSEtpCell setp;
    EtpsCell etps;
    setp.ValM().Add(SEtp(1, 1, 1, 1), 1);
    etps.ValM().Add(SEtp(1, 1, 1, 1), 1);
    EXPECT_FALSE(setp.IsEqual(etps));
}

TEST_F(ContainerCellTest, ArrayCopyIniProcessingAndReset) {
    DArElemICell src;
    src.ValM().Add(1, 1);
    src.ValM().Add(2, 1);
    DArElemICell dst;
    dst.ValM().Add(9, 1);
    dst.ValM().Add(9, 1);
    dst.ValM().Add(9, 1);
    // The target is longer than the source, three items against two. A copy that merely overwrote
    // the front would leave a 9 at the end.
    dst.Copy(src);
    EXPECT_TRUE(dst.IsEqual(src));

    DynamicArray<int> items;
    items.Add(5, 1);
    dst.Ini(items);
    ASSERT_EQ(dst.Val().Length(), 1);
    EXPECT_EQ(dst.Val()[0], 5);
    EXPECT_EQ(items.Length(), 1);

    // Processing takes only a cell of the same class.
    DArPntICell foreign;
    foreign.ValM().Add(8, 1);
    // Processing returns a null object both when it refuses a cell and when it takes one, so the
    // result does not tell the two apart. The content of dst does: 5 stays here, and src's items
    // arrive below.
    EXPECT_TRUE(dst.Processing(foreign).GetObj() == nullptr);
    EXPECT_EQ(dst.Val()[0], 5);
    EXPECT_TRUE(dst.Processing(src).GetObj() == nullptr);
    EXPECT_TRUE(dst.IsEqual(src));

    // Reset drops the items but keeps the storage, so the capacity is noted before the call.
    int const capacity = dst.Val().Capacity();
    dst.Reset();
    EXPECT_EQ(dst.Val().Length(), 0);
    EXPECT_EQ(dst.Val().Capacity(), capacity);

    std::unique_ptr<Cell> clone(src.Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(clone->IsEqual(src));
}

// ---- Container cells ---------------------------------------------------------------------------

TEST_F(ContainerCellTest, PointContainerStoredFormWithEmptySlot) {
    ContVec3DCell cell;
    // ReAllocNull gives slots that hold no item. Replace then hands slot 0 a new item, which
    // belongs to the container from there on, and slot 1 stays null.
    cell.ValM().ReAllocNull(2);
    cell.ValM().Replace(new Vec3DCell(Vec3<double>(1.0, 2.0, 3.0)), 0);
    // Each slot is a presence byte, followed by the item when it is 1. Here that is 4 + 1 + 3 * 8
    // + 1 = 30 bytes, and the last one stands for the null slot.
    Bytes const expected =
        Cat({RawBytes(2), Bytes{1}, RawBytes(1.0), RawBytes(2.0), RawBytes(3.0), Bytes{0}});
    EXPECT_EQ(ExportBytes(cell), expected);
    ExpectRoundTrip(cell);
    ExpectTruncationFails(cell);
}

TEST_F(ContainerCellTest, EveryContainerCellRoundTripsAndRefusesTruncation) {
    ContVec2DCell v2;
    v2.ValM().ReAllocNull(1);
    v2.ValM().Replace(new Vec2DCell(Vec2<double>(1.5, -2.0)), 0);
    ContVec2FCell v2f;
    v2f.ValM().ReAllocNull(2);
    v2f.ValM().Replace(new Vec2FCell(Vec2<float>(1.5f, 2.0f)), 1);
    ContVec4DCell v4;
    // AddEmpty adds a slot that does hold an item, unlike the null slots of ReAllocNull.
    v4.ValM().AddEmpty(1);
    StringContCell s;
    // The three slots cover the cases that must stay apart: text, no item, and an item with no
    // characters.
    s.ValM().ReAllocNull(3);
    s.ValM().Replace(new DynamicString<char>("abc"), 0);
    s.ValM().Replace(new DynamicString<char>(""), 2);
    Cell const* cells[] = {&v2, &v2f, &v4, &s};
    for (Cell const* c : cells) {
        ExpectRoundTrip(*c);
        ExpectTruncationFails(*c);
    }
    // A string item is its character count and then two bytes for each character, low byte first.
    // The null slot is a lone 0, while the empty string is a 1 and a count of 0, so they are still
    // different after reading.
    EXPECT_EQ(ExportBytes(s),
              Cat({RawBytes(3), Bytes{1}, RawBytes(3), Bytes{'a', 0, 'b', 0, 'c', 0}, Bytes{0},
                   Bytes{1}, RawBytes(0)}));
}

TEST_F(ContainerCellTest, ContainerReaderRefusesBadCounts) {
    ContVec3DCell cell;
    cell.ValM().AddEmpty(1);
    EXPECT_FALSE(ImportBytes(cell, RawBytes(-1)));
    EXPECT_EQ(cell.Val().Length(), 0);
    // A count of 3 with only two presence bytes left.
    EXPECT_FALSE(ImportBytes(cell, Cat({RawBytes(3), Bytes{0, 0}})));
    EXPECT_EQ(cell.Val().Length(), 0);
    EXPECT_FALSE(ImportBytes(cell, Bytes{1, 0}));
    // An item that ends inside its record fails the whole read.
    EXPECT_FALSE(ImportBytes(cell, Cat({RawBytes(1), Bytes{1}, RawBytes(1.0)})));
    // The presence byte called for three doubles and one was there. The half-read item is thrown
    // away with the rest.
    EXPECT_EQ(cell.Val().Length(), 0);
}

TEST_F(ContainerCellTest, ContainerEqualityComparesSlots) {
    ContVec3DCell a, b;
    a.ValM().ReAllocNull(2);
    b.ValM().ReAllocNull(2);
    // Null slots at the same index are equal; a null slot and a filled one are not, whichever side
    // the null is on.
    EXPECT_TRUE(a.IsEqual(b));
    a.ValM().Replace(new Vec3DCell(Vec3<double>(1.0, 0.0, 0.0)), 1);
    EXPECT_FALSE(a.IsEqual(b));
    EXPECT_FALSE(b.IsEqual(a));
    // This is another item with the same value, so the cells are equal by content although the
    // pointers differ.
    b.ValM().Replace(new Vec3DCell(Vec3<double>(1.0, 0.0, 0.0)), 1);
    EXPECT_TRUE(a.IsEqual(b));
    b.ValM()[1]->ValM().y = 1.0;
    EXPECT_FALSE(a.IsEqual(b));
    ContVec3DCell shorter;
    shorter.ValM().ReAllocNull(1);
    EXPECT_FALSE(shorter.IsEqual(a));
}

TEST_F(ContainerCellTest, ContainerCopiesAreSeparateItems) {
    ContVec4DCell src;
    src.ValM().ReAllocNull(2);
    src.ValM().Replace(new Vec4DCell(Vec4<double>(1.0, 2.0, 3.0, 4.0)), 0);
    ContVec4DCell dst;
    // Three filled slots meet a source with one filled and one null slot. The copy has to drop the
    // third item and also turn slot 1 back into null.
    dst.ValM().AddEmpty(1);
    dst.ValM().AddEmpty(1);
    dst.ValM().AddEmpty(1);
    dst.Copy(src);
    ASSERT_TRUE(dst.IsEqual(src));
    // Each container owns its items, so a shared pointer would be deleted twice and a change in
    // src would show up in dst.
    EXPECT_NE(dst.Val()[0], src.Val()[0]);
    EXPECT_EQ(dst.Val()[1], nullptr);
    src.ValM()[0]->ValM().x = 9.0;
    EXPECT_EQ(dst.Val()[0]->Val().x, 1.0);

    // Ini copies, never takes over.
    Container<Vec4DCell> items;
    items.AddEmpty(1);
    dst.Ini(items);
    ASSERT_EQ(dst.Val().Length(), 1);
    EXPECT_NE(dst.Val()[0], items[0]);
    EXPECT_EQ(items.Length(), 1);

    // Processing takes a cell of the same class only.
    ContVec3DCell foreign;
    foreign.ValM().AddEmpty(1);
    dst.Processing(foreign);
    EXPECT_EQ(dst.Val().Length(), 1);
    EXPECT_TRUE(dst.Processing(src).GetObj() == nullptr);
    EXPECT_TRUE(dst.IsEqual(src));

    std::unique_ptr<Cell> clone(src.Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(clone->IsEqual(src));

    dst.Reset();
    EXPECT_EQ(dst.Val().Length(), 0);
    dst.Copy(dst); // copying onto itself keeps nothing dangling
    EXPECT_EQ(dst.Val().Length(), 0);
}

// Without a registry an item cannot be cloned by key; the copy must still keep every item.
TEST(ContainerCellNoRegistryTest, CopyKeepsItemsWithoutRegistry) {
    // TEST is used in place of TEST_F because the fixture would start the registry, and the items
    // could then be made by key.
    ContVec2DCell src;
    src.ValM().ReAllocNull(1);
    src.ValM().Replace(new Vec2DCell(Vec2<double>(3.0, 4.0)), 0);
    ContVec2DCell dst;
    dst.Copy(src);
    ASSERT_EQ(dst.Val().Length(), 1);
    ASSERT_NE(dst.Val()[0], nullptr);
    EXPECT_TRUE(dst.IsEqual(src));
}

TEST_F(ContainerCellTest, StringContainerCountAndName) {
    StringContCell s;
    s.ValM().ReAllocNull(3);
    s.ValM().Replace(new DynamicString<char>("Oak"), 0);
    s.ValM().Replace(new DynamicString<char>(""), 1);
    ClassContCell const& named = s;
    // Count gives the number of slots, so the null one at index 2 is included.
    EXPECT_EQ(named.Count(), 3);
    EXPECT_TRUE(named.Name(0).IsEqual(DynamicString<char>("Oak")));
    EXPECT_EQ(named.Name(1).Length(), 0);  // no characters: the string with nothing stored
    EXPECT_TRUE(named.Name(2).IsEmpty());  // empty slot
    EXPECT_TRUE(named.Name(3).IsEmpty());  // outside
    EXPECT_TRUE(named.Name(-1).IsEmpty()); // outside

    StringContCell copy;
    copy.Copy(s);
    EXPECT_TRUE(copy.IsEqual(s));
    EXPECT_NE(copy.Val()[0], s.Val()[0]);
    // Changes the string inside src's slot. The copy owns a separate string and still reads "Oak".
    s.ValM()[0]->AddString("s");
    EXPECT_FALSE(copy.IsEqual(s));
}

// An item class whose registry entry makes a cell of another class (a bare Cell): the copy
// must not put that cell into a slot typed for the item class.
TEST_F(ContainerCellTest, CopyNeverStoresAForeignClassInASlot) {
    // From here on Vec2DCell's key makes a bare Cell. A clone made by that key would be too small
    // a class for a Vec2DCell slot, and reading its value through the slot would be undefined
    // behaviour, so the copy has to get its item another way.
    ASSERT_TRUE(Cell::RegisterCellDesc(
        Vec2DCell::c_skey, s_CellDesc{&CreateCellOf<Cell>, &Vec2DCell::BaseCellSKeyStat}));
    ContVec2DCell src;
    src.ValM().ReAllocNull(1);
    src.ValM().Replace(new Vec2DCell(Vec2<double>(5.0, 6.0)), 0);
    ContVec2DCell dst;
    dst.Copy(src);
    ASSERT_EQ(dst.Val().Length(), 1);
    ASSERT_NE(dst.Val()[0], nullptr);
    EXPECT_EQ(dst.Val()[0]->CellSKey(), Vec2DCell::c_skey);
    EXPECT_TRUE(dst.Val()[0]->Val() == Vec2<double>(5.0, 6.0));
    EXPECT_TRUE(dst.IsEqual(src));
}
