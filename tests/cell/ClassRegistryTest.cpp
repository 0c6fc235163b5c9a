#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "TestCells.h"
#include "base/HashContainer.h"
#include "cell/Cell.h"
#include "cell/RegisterAllCells.h"

namespace {

// Every registered entry, visited bucket by bucket in index order.
std::vector<Cell::CellTable::PairType const*> RegisteredEntries() {
    std::vector<Cell::CellTable::PairType const*> entries;
    Cell::CellTable const& table = Cell::s_cell_table;
    for (int b = 0; b < table.SlotCount(); ++b)
        if (table.m_slots[b] != nullptr) entries.push_back(table.m_slots[b]);
    return entries;
}

unsigned long long BaseIsCell() {
    return Cell::c_skey;
}

Cell* MakeSub() {
    return new TestSubCell();
}

// Keys no class has; distinct and never 0.
constexpr unsigned long long c_unknown_key = 0x0123456789ABCDEFull;
unsigned long long SyntheticKey(int i) {
    return static_cast<unsigned long long>(i + 1) * 0x9E3779B97F4A7C15ull;
}

// ---- The started registry -------------------------------------------------------------------

class ClassRegistry : public StartedRegistry {};

TEST_F(ClassRegistry, EveryRegisteredClassIsCreatedByKeyAndReachesCell) {
    auto const entries = RegisteredEntries();
    ASSERT_EQ(static_cast<int>(entries.size()), Cell::s_cell_table.Count());
    std::set<unsigned long long> keys;
    for (auto const* entry : entries) {
        unsigned long long const key = entry->key.value;
        EXPECT_NE(key, 0ull);
        EXPECT_TRUE(keys.insert(key).second) << "key registered twice " << key;
        // The lookup finds the entry from its home bucket.
        EXPECT_EQ(Cell::FindCellDesc(key), &entry->value);

        // Every base key is 0 for Cell alone, else a registered key; every walk ends at Cell.
        unsigned long long const base = entry->value.base_skey();
        if (key == Cell::c_skey)
            EXPECT_EQ(base, 0ull);
        else
            EXPECT_NE(Cell::FindCellDesc(base), nullptr) << "base of " << key;
        EXPECT_TRUE(Cell::IsSKeyInherited(key, Cell::c_skey)) << key;

        // Creation gives nothing, or a cell of the class or of the ancestor whose Create the
        // class uses, whose key is the CRC of its name.
        Cell* made = Cell::CreateBySKey(key);
        if (made != nullptr) {
            EXPECT_TRUE(Cell::IsSKeyInherited(key, made->CellSKey())) << key;
            EXPECT_EQ(Crc64(made->CellName()), made->CellSKey());
            delete made;
        }
    }
    // The system's own classes and the test classes are all there.
    for (unsigned long long key : {Cell::c_skey, TestValCell::c_skey, TestSubCell::c_skey,
                                   TestLeafCell::c_skey, TestAbstractCell::c_skey})
        EXPECT_EQ(keys.count(key), 1u) << key;
}

TEST_F(ClassRegistry, CellEntryMakesABareCell) {
    s_CellDesc const* desc = Cell::FindCellDesc(Cell::c_skey);
    ASSERT_NE(desc, nullptr);
    EXPECT_EQ(desc->base_skey(), 0ull);
    Cell* made = desc->create();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->CellSKey(), Cell::c_skey);
    delete made;
}

TEST_F(ClassRegistry, CreateBySKey) {
    struct Case {
        unsigned long long key;
        unsigned long long madeKey; // 0: nothing made
    };
    Case const cases[] = {
        {Cell::c_skey, Cell::c_skey},
        {TestValCell::c_skey, TestValCell::c_skey},
        {TestSubCell::c_skey, TestSubCell::c_skey},
        {TestLeafCell::c_skey, TestSubCell::c_skey}, // the ancestor's Create
        {TestAbstractCell::c_skey, 0},
        {TestUnlistedCell::c_skey, 0},
        {c_unknown_key, 0},
        {0, 0},
    };
    for (Case const& c : cases) {
        Cell* made = Cell::CreateBySKey(c.key);
        if (c.madeKey == 0) {
            EXPECT_EQ(made, nullptr) << c.key;
        } else {
            ASSERT_NE(made, nullptr) << c.key;
            EXPECT_EQ(made->CellSKey(), c.madeKey);
            delete made;
        }
    }
    EXPECT_EQ(Cell::FindCellDesc(0), nullptr);
    EXPECT_EQ(Cell::FindCellDesc(TestUnlistedCell::c_skey), nullptr);
}

TEST_F(ClassRegistry, IsSKeyInherited) {
    unsigned long long const leaf = TestLeafCell::c_skey;
    unsigned long long const sub = TestSubCell::c_skey;
    unsigned long long const val = TestValCell::c_skey;
    unsigned long long const cell = Cell::c_skey;
    struct Case {
        unsigned long long key;
        unsigned long long base;
        bool is;
    };
    Case const cases[] = {
        {leaf, leaf, true},
        {leaf, sub, true},
        {leaf, val, true},
        {leaf, cell, true},
        {sub, leaf, false},
        {val, sub, false},
        {cell, val, false},
        {leaf, TestAbstractCell::c_skey, false},
        {TestAbstractCell::c_skey, cell, true},
        // Compared before looked up: an unregistered key is-a itself and nothing else.
        {c_unknown_key, c_unknown_key, true},
        {c_unknown_key, cell, false},
        {TestUnlistedCell::c_skey, val, false},
        {leaf, 0, false},
        {0, 0, false},
        {0, cell, false},
    };
    for (Case const& c : cases)
        EXPECT_EQ(Cell::IsSKeyInherited(c.key, c.base), c.is) << c.key << " " << c.base;
}

TEST_F(ClassRegistry, SecondEntryWithTheSameKeyReplacesTheFirst) {
    int const count = Cell::s_cell_table.Count();
    EXPECT_TRUE(Cell::RegisterCellDesc(TestValCell::c_skey, s_CellDesc{&MakeSub, &BaseIsCell}));
    EXPECT_EQ(Cell::s_cell_table.Count(), count);
    Cell* made = Cell::CreateBySKey(TestValCell::c_skey);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->CellSKey(), TestSubCell::c_skey);
    delete made;
}

TEST_F(ClassRegistry, RefusesKeyZeroAndEntriesWithoutBaseFunction) {
    int const count = Cell::s_cell_table.Count();
    EXPECT_FALSE(Cell::RegisterCellDesc(0, s_CellDesc{&Cell::Create, &BaseIsCell}));
    EXPECT_FALSE(Cell::RegisterCellDesc(c_unknown_key, s_CellDesc{&Cell::Create, nullptr}));
    EXPECT_EQ(Cell::s_cell_table.Count(), count);
    EXPECT_EQ(Cell::FindCellDesc(0), nullptr);
    EXPECT_EQ(Cell::FindCellDesc(c_unknown_key), nullptr);
}

TEST_F(ClassRegistry, CycleOfBaseKeysEndsTheWalk) {
    // Wrongly registered classes whose bases point at each other.
    struct Loop {
        static unsigned long long BaseIsB() { return SyntheticKey(1); }
        static unsigned long long BaseIsA() { return SyntheticKey(0); }
    };
    ASSERT_TRUE(Cell::RegisterCellDesc(SyntheticKey(0), s_CellDesc{&Cell::Create, &Loop::BaseIsB}));
    ASSERT_TRUE(Cell::RegisterCellDesc(SyntheticKey(1), s_CellDesc{&Cell::Create, &Loop::BaseIsA}));
    EXPECT_TRUE(Cell::IsSKeyInherited(SyntheticKey(0), SyntheticKey(1)));
    EXPECT_FALSE(Cell::IsSKeyInherited(SyntheticKey(0), Cell::c_skey));
}

TEST_F(ClassRegistry, ShutdownEmptiesItAndStartUpRefillsIt) {
    Cell::FreeCellTable();
    EXPECT_EQ(Cell::s_cell_table.Count(), 0);
    EXPECT_EQ(Cell::s_cell_table.SlotCount(), 0);
    for (unsigned long long key : {Cell::c_skey, TestValCell::c_skey, TestLeafCell::c_skey}) {
        EXPECT_EQ(Cell::FindCellDesc(key), nullptr);
        EXPECT_EQ(Cell::CreateBySKey(key), nullptr);
        EXPECT_TRUE(Cell::IsSKeyInherited(key, key));
    }
    TestLeafCell leaf;
    EXPECT_FALSE(leaf.IsInherited(TestSubCell::c_skey));
    EXPECT_FALSE(leaf.IsInherited(Cell::c_skey));
    EXPECT_EQ(leaf.Clone(), nullptr);

    Cell::AllocCellTable();
    EXPECT_EQ(Cell::s_cell_table.SlotCount(), Cell::c_cell_table_buckets);
    EXPECT_EQ(Cell::s_cell_table.Count(), 0);
    RegisterAllCells();
    RegisterTestCells();
    EXPECT_TRUE(leaf.IsInherited(Cell::c_skey));
    Cell* copy = leaf.Clone();
    ASSERT_NE(copy, nullptr);
    delete copy;
}

// ---- Growth and enumeration -----------------------------------------------------------------

TEST(ClassRegistryGrowth, DoublesAtThe193rdAndThe385thRegistration) {
    Cell::AllocCellTable();
    ASSERT_EQ(Cell::s_cell_table.SlotCount(), 256);
    int const total = 551;
    for (int i = 0; i < total; ++i) {
        ASSERT_TRUE(
            Cell::RegisterCellDesc(SyntheticKey(i), s_CellDesc{&Cell::Create, &BaseIsCell}));
        int const registered = i + 1;
        int const expected = registered <= 192 ? 256 : registered <= 384 ? 512 : 1024;
        ASSERT_EQ(Cell::s_cell_table.SlotCount(), expected) << "after " << registered;
    }
    EXPECT_EQ(Cell::s_cell_table.Count(), total);
    for (int i = 0; i < total; ++i) {
        s_CellDesc const* desc = Cell::FindCellDesc(SyntheticKey(i));
        ASSERT_NE(desc, nullptr) << i;
        EXPECT_EQ(desc->base_skey, &BaseIsCell);
    }
    // Enumeration by bucket visits each entry exactly once.
    std::set<unsigned long long> seen;
    for (auto const* entry : RegisteredEntries()) seen.insert(entry->key.value);
    EXPECT_EQ(static_cast<int>(seen.size()), total);
    Cell::FreeCellTable();
}

// ---- A registry without buckets -------------------------------------------------------------

TEST(ClassRegistryUnstarted, EverythingFailsCleanly) {
    Cell::FreeCellTable();
    EXPECT_FALSE(Cell::RegisterCellDesc(Cell::c_skey, s_CellDesc{&Cell::Create, &BaseIsCell}));
    EXPECT_FALSE(RegisterCellClass<TestValCell>());
    RegisterAllCells(); // ends, and stores nothing
    EXPECT_EQ(Cell::s_cell_table.Count(), 0);
    EXPECT_EQ(Cell::s_cell_table.SlotCount(), 0);
    EXPECT_EQ(Cell::FindCellDesc(Cell::c_skey), nullptr);
    EXPECT_EQ(Cell::CreateBySKey(Cell::c_skey), nullptr);
    EXPECT_FALSE(Cell::IsSKeyInherited(TestValCell::c_skey, Cell::c_skey));
    EXPECT_TRUE(Cell::IsSKeyInherited(TestValCell::c_skey, TestValCell::c_skey));
    // Shutting down twice is harmless.
    Cell::FreeCellTable();
    EXPECT_EQ(Cell::s_cell_table.SlotCount(), 0);
}

TEST(ClassRegistryUnstarted, StartUpTwiceStartsAnew) {
    Cell::AllocCellTable();
    RegisterAllCells();
    RegisterTestCells();
    Cell::AllocCellTable();
    EXPECT_EQ(Cell::s_cell_table.SlotCount(), Cell::c_cell_table_buckets);
    EXPECT_EQ(Cell::s_cell_table.Count(), 0);
    EXPECT_EQ(Cell::FindCellDesc(TestValCell::c_skey), nullptr);
    Cell::FreeCellTable();
}

} // namespace
