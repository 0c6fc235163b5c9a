#include <gtest/gtest.h>

#include <cstring>

#include "TestCells.h"
#include "base/DynamicString.h"
#include "base/MemBlock.h"
#include "cell/Cell.h"
#include "cell/Crc64.h"

namespace {

// ---- CRC-64/WE and class keys ---------------------------------------------------------------

// Keys are constants fixed when the system is built.
static_assert(Crc64("123456789") == 0x62EC59E3F1A4F00Aull);
static_assert(Cell::c_skey == 0x002531B29CE02FC7ull);

TEST(Crc64, StandardCheckValue) {
    char const* text = "123456789";
    EXPECT_EQ(Crc64(text), 0x62EC59E3F1A4F00Aull);
    EXPECT_EQ(Crc64(text, std::strlen(text)), 0x62EC59E3F1A4F00Aull);
}

TEST(Crc64, TableIsThePolynomialShiftedMsbFirst) {
    EXPECT_EQ(Crc64Table[0], 0ull);
    EXPECT_EQ(Crc64Table[1], 0x42F0E1EBA9EA3693ull);
    // The table is linear: entry a ^ b is entry a ^ entry b.
    for (unsigned a = 0; a < 256; ++a)
        for (unsigned b : {1u, 2u, 0x40u, 0x80u})
            ASSERT_EQ(Crc64Table[a ^ b], Crc64Table[a] ^ Crc64Table[b]) << a << " " << b;
}

TEST(Crc64, LengthCountsEveryByteIncludingNul) {
    char const data[] = {'a', '\0', 'b'};
    EXPECT_NE(Crc64(data, 3), Crc64("a"));
    EXPECT_EQ(Crc64(data, 1), Crc64("a"));
    EXPECT_EQ(Crc64(""), 0ull); // all ones in, nothing shifted, all ones out
}

TEST(Crc64, ClassKeysAreTheCrcOfTheirNames) {
    struct Case {
        char const* name;
        unsigned long long key;
    };
    Case const cases[] = {
        {"Cell", 0x002531B29CE02FC7ull},     {"BTag", 0xF9D9DF0193D2DB06ull},
        {"BoolCell", 0x17D0CA2CDA205BEEull}, {"AngleCell", 0x9AF290B1C96B460Cull},
        {"ADDNURBD", 0xF628E6D83AA44600ull}, {"HCell", 0x3C9B5C209794D713ull},
        {"GCell", 0x441EC00AAE3B4DE5ull},    {"LegacyTag", 0x23BD5397A22BA813ull},
    };
    for (Case const& c : cases) EXPECT_EQ(Crc64(c.name), c.key) << c.name;
}

TEST(CellIdentity, BlockDeclaredByTheMacroMatchesTheName) {
    TestSubCell cell;
    EXPECT_EQ(cell.CellSKey(), Crc64("TestSubCell"));
    EXPECT_EQ(cell.CellSKey(), TestSubCell::c_skey);
    EXPECT_EQ(cell.BaseCellSKey(), TestValCell::c_skey);
    EXPECT_EQ(TestSubCell::BaseCellSKeyStat(), TestValCell::c_skey);
    EXPECT_STREQ(cell.CellName(), "TestSubCell");
}

// ---- The bare cell --------------------------------------------------------------------------

TEST(CellRoot, BareCellIdentity) {
    Cell* cell = Cell::Create();
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->CellSKey(), 0x002531B29CE02FC7ull);
    EXPECT_EQ(cell->BaseCellSKey(), 0ull);
    EXPECT_EQ(Cell::BaseCellSKeyStat(), 0ull);
    EXPECT_STREQ(cell->CellName(), "Cell");
    EXPECT_EQ(Crc64(cell->CellName()), cell->CellSKey());
    delete cell;
}

TEST(CellRoot, NeutralDefaults) {
    Cell cell;
    Cell const& cc = cell;
    EXPECT_FALSE(cell.IsDirty());
    cell.Dirty();
    cell.DirtyRecur();
    EXPECT_FALSE(cell.IsDirty()); // the root keeps no dirty state
    EXPECT_FALSE(cell.IsThisSM());
    EXPECT_FALSE(cell.IsParent());
    EXPECT_FALSE(cell.IsPopupCell());
    EXPECT_EQ(cell.DataVer(), 0.0);
    EXPECT_EQ(cell.ThisSM(), nullptr);
    EXPECT_EQ(cell.ThisSL(), nullptr);
    EXPECT_EQ(cc.ThisSMC(), nullptr);
    EXPECT_EQ(cc.ThisSLC(), nullptr);
    EXPECT_EQ(cc.Parent(), nullptr);
    EXPECT_EQ(cell.ParentM(), nullptr);
    EXPECT_EQ(cc.PopupManager(), nullptr);
    EXPECT_EQ(cell.PopupManagerM(), nullptr);
}

TEST(CellRoot, ProcessingAnswersEmptyForAnyMessage) {
    Cell cell;
    Cell bare;
    TestValCell value(3);
    Cell const* const messages[] = {&bare, &value, &cell};
    for (Cell const* message : messages) {
        SSlave<Cell> answer = cell.Processing(*message);
        EXPECT_EQ(answer.Block(), nullptr);
        EXPECT_EQ(answer.GetObj(), nullptr);
    }
    EXPECT_EQ(value.m_val, 3);
}

TEST(CellRoot, PopupIniNameLeavesTheNameAlone) {
    Cell cell;
    DynamicString<char> name("Window");
    EXPECT_FALSE(cell.PopupIniName(name));
    EXPECT_STREQ(name.Str(), "Window");
    EXPECT_EQ(name.Length(), 7);
    DynamicString<char> empty;
    EXPECT_FALSE(cell.PopupIniName(empty));
    EXPECT_EQ(empty.Length(), 0);
}

TEST(CellRoot, ImportReadsNothingAndExportWritesNothing) {
    MemBlock stream(4);
    MemBlockW writer(stream);
    unsigned char const bytes[] = {10, 20, 30, 40, 50};
    writer.WriteNextRaw(bytes, sizeof bytes);

    Cell cell;
    EXPECT_TRUE(cell.Export(writer));
    EXPECT_EQ(stream.DataSize(), sizeof bytes);

    MemBlockR reader(stream);
    unsigned char first = 0;
    ASSERT_TRUE(reader.ReadNext(first));
    EXPECT_TRUE(cell.Import(reader, 2023.0));
    EXPECT_EQ(reader.GetPos(), 1u);
    unsigned char next = 0;
    ASSERT_TRUE(reader.ReadNext(next));
    EXPECT_EQ(next, 20);

    // A stream with no data at all: the bare cell still reads back.
    MemBlock empty;
    MemBlockW emptyWriter(empty);
    EXPECT_TRUE(cell.Export(emptyWriter));
    EXPECT_EQ(empty.DataSize(), 0u);
    MemBlockR emptyReader(empty);
    EXPECT_TRUE(cell.Import(emptyReader, 0.0));
    EXPECT_EQ(emptyReader.GetPos(), 0u);
}

// ---- Shared references ----------------------------------------------------------------------

TEST(CellRoot, ReferenceToAnUnmanagedCellStaysUnset) {
    Cell cell;
    SSlave<Cell> ref(cell);
    EXPECT_EQ(ref.Block(), nullptr);
    ref = &cell;
    EXPECT_EQ(ref.Block(), nullptr);
}

TEST(CellRoot, MasterOwnsAnUnmanagedCellAndReferencesSeeItGo) {
    int const before = TestValCell::s_live;
    SSlave<Cell> ref;
    {
        SMaster<Cell> master(new TestValCell(5));
        ref = master;
        ASSERT_NE(ref.GetObj(), nullptr);
        EXPECT_EQ(static_cast<TestValCell*>(ref.GetObj())->m_val, 5);
    }
    // The cell does not manage itself, so its master deleted it.
    EXPECT_EQ(TestValCell::s_live, before);
    EXPECT_EQ(ref.GetObj(), nullptr);
}

// ---- Equality and copying -------------------------------------------------------------------

TEST(CellRoot, IsEqualComparesClassKeysOnly) {
    Cell bare1;
    Cell bare2;
    TestValCell one(1);
    TestValCell two(2);
    TestSubCell sub(1, 1);
    TestPlainCell plain;
    struct Case {
        Cell const* a;
        Cell const* b;
        bool equal;
    };
    Case const cases[] = {
        {&bare1, &bare2, true}, {&bare1, &one, false},
        {&one, &bare1, false},  {&one, &two, true}, // data not compared by the root
        {&one, &sub, false},    {&sub, &one, false},
        {&sub, &plain, true}, // plain reports its ancestor's identity
    };
    for (Case const& c : cases)
        EXPECT_EQ(c.a->IsEqual(*c.b), c.equal) << c.a->CellName() << " vs " << c.b->CellName();
}

TEST(CellRoot, CopyDataRunsTheClassCopy) {
    TestValCell src(42);
    TestValCell dst(0);
    Cell& base = dst;
    base.CopyData(src);
    EXPECT_EQ(dst.m_val, 42);
}

TEST(CellRoot, ClassWithoutIdentityBlockReportsItsAncestor) {
    TestPlainCell plain;
    EXPECT_EQ(plain.CellSKey(), TestSubCell::c_skey);
    EXPECT_EQ(plain.BaseCellSKey(), TestValCell::c_skey);
    EXPECT_STREQ(plain.CellName(), "TestSubCell");
}

// ---- Clone and IsInherited through the registry ---------------------------------------------

using CellClone = StartedRegistry;

TEST_F(CellClone, BareCellClonesToANewBareCell) {
    Cell bare;
    Cell* copy = bare.Clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &bare);
    EXPECT_EQ(copy->CellSKey(), Cell::c_skey);
    delete copy;
}

TEST_F(CellClone, CopyOfEachRegisteredKind) {
    TestValCell val(7);
    TestSubCell sub(8, 80);
    TestLeafCell leaf(9, 90);
    TestPlainCell plain;
    plain.m_val = 10;
    plain.m_extra = 100;
    struct Case {
        Cell const* src;
        unsigned long long madeKey; // class of the clone
        int val;
        int extra; // -1: the clone is not a TestSubCell
    };
    // A class registered with an ancestor's Create clones to that ancestor, filled by its Copy.
    Case const cases[] = {
        {&val, TestValCell::c_skey, 7, -1},
        {&sub, TestSubCell::c_skey, 8, 80},
        {&leaf, TestSubCell::c_skey, 9, 90},
        {&plain, TestSubCell::c_skey, 10, 100},
    };
    for (Case const& c : cases) {
        Cell* copy = c.src->Clone();
        ASSERT_NE(copy, nullptr) << c.src->CellName();
        EXPECT_EQ(copy->CellSKey(), c.madeKey);
        EXPECT_EQ(static_cast<TestValCell*>(copy)->m_val, c.val);
        if (c.extra >= 0) {
            EXPECT_EQ(static_cast<TestSubCell*>(copy)->m_extra, c.extra);
        }
        delete copy;
    }
}

TEST_F(CellClone, NullWhenNotMadeByKeyOrNotRegistered) {
    TestAbstractCell abstract;
    TestUnlistedCell unlisted;
    int const live = TestValCell::s_live;
    EXPECT_EQ(abstract.Clone(), nullptr);
    EXPECT_EQ(unlisted.Clone(), nullptr);
    EXPECT_EQ(TestValCell::s_live, live);
}

TEST(CellCloneUnstarted, NullWithoutRegistry) {
    Cell::FreeCellTable();
    Cell bare;
    TestValCell val(1);
    EXPECT_EQ(bare.Clone(), nullptr);
    EXPECT_EQ(val.Clone(), nullptr);
}

using CellIsInherited = StartedRegistry;

TEST_F(CellIsInherited, WalksTheRegisteredChain) {
    Cell bare;
    TestLeafCell leaf;
    TestSubCell sub;
    TestUnlistedCell unlisted;
    struct Case {
        Cell const* cell;
        unsigned long long key;
        bool is;
    };
    Case const cases[] = {
        {&bare, Cell::c_skey, true},
        {&bare, 0, false},
        {&bare, TestValCell::c_skey, false},
        {&leaf, TestLeafCell::c_skey, true},
        {&leaf, TestSubCell::c_skey, true},
        {&leaf, TestValCell::c_skey, true},
        {&leaf, Cell::c_skey, true},
        {&leaf, TestAbstractCell::c_skey, false},
        {&leaf, 0, false},
        {&sub, TestLeafCell::c_skey, false},
        // A key without an entry is-a its own key only.
        {&unlisted, TestUnlistedCell::c_skey, true},
        {&unlisted, TestValCell::c_skey, false},
        {&unlisted, Cell::c_skey, false},
    };
    for (Case const& c : cases)
        EXPECT_EQ(c.cell->IsInherited(c.key), c.is) << c.cell->CellName() << " " << c.key;
}

TEST(CellIsInheritedUnstarted, OwnKeyOnlyWithoutRegistry) {
    Cell::FreeCellTable();
    TestLeafCell leaf;
    EXPECT_TRUE(leaf.IsInherited(TestLeafCell::c_skey));
    EXPECT_FALSE(leaf.IsInherited(TestSubCell::c_skey));
    EXPECT_FALSE(leaf.IsInherited(Cell::c_skey));
}

} // namespace
