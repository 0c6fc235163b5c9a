#include "base/Container2D.h"
#include "base/DynamicArray2D.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// ---- DynamicArray2D -------------------------------------------------------------------------

using Ragged = DynamicArray2D<int, 1, 16>;

std::vector<int> Row(Ragged const& a, int r) {
    return std::vector<int>(a.m_rows[r], a.m_rows[r] + a.m_row_lengths[r]);
}

TEST(DynamicArray2DTest, NewArrayAndFree) {
    Ragged a;
    EXPECT_EQ(a.m_row_count, 0);
    EXPECT_EQ(a.m_row_capacity, 0);
    a.Free();
    a.Free();
    EXPECT_EQ(a.m_row_count, 0);
    EXPECT_EQ(a.m_row_capacity, 0);

    a.Add(2, 9, 4, 1);
    a.Free();
    EXPECT_EQ(a.m_row_count, 0);
    EXPECT_EQ(a.m_row_capacity, 0);
    EXPECT_EQ(a.m_rows, nullptr);
    a.Free(); // released storage is not released twice
}

TEST(DynamicArray2DTest, AddAddressesRowsBeyondTheTable) {
    Ragged a;
    a.Add(5, 42, 16, 1);
    EXPECT_EQ(a.m_row_capacity, 7); // row 5 + reserve 1 + 1
    EXPECT_EQ(a.m_row_count, 6);
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(a.m_row_lengths[r], 0) << r;
        EXPECT_EQ(a.m_row_capacities[r], 0) << r;
    }
    EXPECT_EQ(Row(a, 5), (std::vector<int>{42}));
    EXPECT_EQ(a.m_row_capacities[5], 16);

    // A row already inside the table: the table stays, the count follows the row.
    a.Add(6, 1, 2, 4);
    EXPECT_EQ(a.m_row_capacity, 7);
    EXPECT_EQ(a.m_row_count, 7);
    // Growing the table keeps the rows (and their storage) where they are.
    int* const row5 = a.m_rows[5];
    a.Add(9, 3, 1, 4);
    EXPECT_EQ(a.m_row_capacity, 14);
    EXPECT_EQ(a.m_row_count, 10);
    EXPECT_EQ(a.m_rows[5], row5);
    EXPECT_EQ(Row(a, 5), (std::vector<int>{42}));
    EXPECT_EQ(a.m_row_lengths[8], 0);
}

TEST(DynamicArray2DTest, RowsGrowByTheirStep) {
    Ragged a;
    std::vector<int> expected;
    for (int k = 0; k < 17; ++k) {
        a.Add(0, k, 16, 1);
        expected.push_back(k);
        EXPECT_EQ(a.m_row_capacities[0], k < 16 ? 16 : 32) << k;
    }
    EXPECT_EQ(Row(a, 0), expected);

    // Appending to one row never moves another.
    a.Add(1, 5, 1, 1);
    int* const row0 = a.m_rows[0];
    for (int k = 0; k < 10; ++k) a.Add(1, k, 1, 1);
    EXPECT_EQ(a.m_rows[0], row0);
    EXPECT_EQ(a.m_row_capacities[1], 11);
}

TEST(DynamicArray2DTest, AddArray) {
    DynamicArray2D<int, 1, 1> a;
    int const src[] = {1, 2, 3};
    a.AddArray(3, src, 0, 4, 1); // nothing appended, yet row 3 is in use
    EXPECT_EQ(a.m_row_count, 4);
    EXPECT_EQ(a.m_row_capacity, 5);
    EXPECT_EQ(a.m_row_lengths[3], 0);

    a.AddArray(1, src, 3, 16, 1); // exact growth: the step plays no part
    a.AddArray(1, src, 2, 16, 1);
    EXPECT_EQ(a.m_row_lengths[1], 5);
    EXPECT_EQ(a.m_row_capacities[1], 5);
    EXPECT_EQ(std::vector<int>(a.m_rows[1], a.m_rows[1] + 5), (std::vector<int>{1, 2, 3, 1, 2}));
    EXPECT_EQ(a.m_row_count, 4);
}

TEST(DynamicArray2DTest, SetArrayAppendsRows) {
    DynamicArray2D<int, 1, 1> a;
    a.SetArray(7, 3, 1, 1);
    a.SetArray(8, 0, 1, 1); // an empty row
    a.SetArray(9, 2, 1, 4);
    EXPECT_EQ(a.m_row_count, 3);
    EXPECT_EQ(std::vector<int>(a.m_rows[0], a.m_rows[0] + a.m_row_lengths[0]),
              (std::vector<int>{7, 7, 7}));
    EXPECT_EQ(a.m_row_lengths[1], 0);
    EXPECT_EQ(a.m_row_capacities[1], 0);
    EXPECT_EQ(std::vector<int>(a.m_rows[2], a.m_rows[2] + a.m_row_lengths[2]),
              (std::vector<int>{9, 9}));
    EXPECT_EQ(a.m_row_capacity, 7); // full at 2 rows: 2 + reserve 4 + 1
}

TEST(DynamicArray2DTest, SetArrayFunctionReusesOrReplacesStorage) {
    int count = 0, capacity = 0;
    int* buffer = setArray<int>(nullptr, count, capacity, 4, 3);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(capacity, 3);
    int* const first = buffer;
    buffer = setArray(buffer, count, capacity, 5, 2); // fits: reused
    EXPECT_EQ(buffer, first);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(capacity, 3);
    EXPECT_EQ((std::vector<int>{buffer[0], buffer[1]}), (std::vector<int>{5, 5}));
    buffer = setArray(buffer, count, capacity, 6, 5); // too small: replaced (ASan: no leak)
    EXPECT_EQ(count, 5);
    EXPECT_EQ(capacity, 5);
    EXPECT_EQ(std::vector<int>(buffer, buffer + 5), std::vector<int>(5, 6));
    std::free(buffer);
}

TEST(DynamicArray2DTest, AllocSlaveSizesARowForTheCaller) {
    int a0 = 0, a1 = 1, a2 = 2;
    DynamicArray2D<int*, 1, 1> table;
    table.AllocSlave(2, 3);
    EXPECT_EQ(table.m_row_capacity, 3);
    EXPECT_EQ(table.m_row_count, 3);
    EXPECT_EQ(table.m_row_lengths[2], 3);
    EXPECT_EQ(table.m_row_capacities[2], 3);
    table.m_rows[2][0] = &a0;
    table.m_rows[2][1] = &a1;
    table.m_rows[2][2] = &a2;
    EXPECT_EQ(*table.m_rows[2][2], 2);

    table.AllocSlave(0, 2); // inside the table: the count stays
    EXPECT_EQ(table.m_row_count, 3);
    table.AllocSlave(2, 1); // a row that had storage gets new storage (ASan: no leak)
    EXPECT_EQ(table.m_row_lengths[2], 1);
    table.AllocSlave(1, 0);
    EXPECT_EQ(table.m_row_capacities[1], 0);
}

TEST(DynamicArray2DTest, CopyToNewIsDeep) {
    DynamicArray2D<int, 1, 1> src;
    src.Add(1, 10, 4, 2);
    src.Add(1, 11, 4, 2);
    src.Add(3, 30, 1, 2);
    DynamicArray2D<int, 1, 1> copy;
    copy.Add(0, 99, 8, 8); // held before: released by the copy
    copy.CopyToNew(src);
    EXPECT_EQ(copy.m_row_count, src.m_row_count);
    EXPECT_EQ(copy.m_row_capacity, src.m_row_capacity);
    for (int r = 0; r < src.m_row_capacity; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(copy.m_row_lengths[r], src.m_row_lengths[r]);
        EXPECT_EQ(copy.m_row_capacities[r], src.m_row_capacities[r]);
    }
    EXPECT_EQ(copy.m_row_capacities[0], 0); // empty rows stay without storage
    EXPECT_EQ(copy.m_row_capacities[2], 0);
    EXPECT_NE(copy.m_rows[1], src.m_rows[1]);
    EXPECT_EQ((std::vector<int>{copy.m_rows[1][0], copy.m_rows[1][1], copy.m_rows[3][0]}),
              (std::vector<int>{10, 11, 30}));
    src.m_rows[1][0] = -1;
    EXPECT_EQ(copy.m_rows[1][0], 10);

    copy.CopyToNew(copy); // a copy of itself changes nothing
    EXPECT_EQ(copy.m_rows[1][1], 11);
}

TEST(DynamicArray2DTest, TableGrowth) {
    Ragged a;
    a.ReAllocMem(3);
    EXPECT_EQ(a.m_row_capacity, 3);
    EXPECT_EQ(a.m_row_count, 0);
    a.Add(1, 5, 1, 0);
    a.ReAllocMem(2); // never shrinks
    EXPECT_EQ(a.m_row_capacity, 3);
    a.ReAllocMem(6);
    EXPECT_EQ(a.m_row_capacity, 6);
    EXPECT_EQ(a.m_row_count, 2);
    EXPECT_EQ(Row(a, 1), (std::vector<int>{5}));
    for (int r = 3; r < 6; ++r) EXPECT_EQ(a.m_row_capacities[r], 0);

    a.AllocMem(4); // new tables; what the array held is released
    EXPECT_EQ(a.m_row_capacity, 4);
    EXPECT_EQ(a.m_row_count, 0);
    EXPECT_EQ(a.m_row_lengths[1], 0);
}

TEST(DynamicArray2DTest, RecordItems) {
    struct Record {
        double t;
        int i;
    };
    DynamicArray2D<Record, 1, 4> a;
    a.Add(0, Record{0.5, 1}, 4, 1);
    a.Add(0, Record{1.5, 2}, 4, 1);
    EXPECT_EQ(a.m_row_lengths[0], 2);
    EXPECT_EQ(a.m_rows[0][1].i, 2);
    EXPECT_DOUBLE_EQ(a.m_rows[0][1].t, 1.5);
}

// ---- Pointer tables -------------------------------------------------------------------------

// A table item that counts the living items and knows where it started.
struct Cell {
    static inline int s_alive = 0;
    int m_id;
    Cell() : m_id(-1) { ++s_alive; }
    explicit Cell(int id) : m_id(id) { ++s_alive; }
    Cell(Cell const& o) : m_id(o.m_id) { ++s_alive; }
    virtual ~Cell() { --s_alive; }
    Cell* Clone() const { return new Cell(*this); }
};

class PointerTableTest : public ::testing::Test {
protected:
    void SetUp() override { Cell::s_alive = 0; }
    void TearDown() override { EXPECT_EQ(Cell::s_alive, 0); }

    // A U x V table whose item (u, v) has id 10 u + v.
    static Cell*** Make(int& U, int& V, int nU, int nV) {
        Cell*** t = AllocRAWContainer2D<Cell>(U, V, nU, nV);
        for (int u = 0; u < U; ++u)
            for (int v = 0; v < V; ++v) t[u][v] = new Cell(10 * u + v);
        return t;
    }
    static std::vector<std::vector<int>> Ids(Cell*** t, int U, int V) {
        std::vector<std::vector<int>> out(U);
        for (int u = 0; u < U; ++u)
            for (int v = 0; v < V; ++v) out[u].push_back(t[u][v] ? t[u][v]->m_id : -9);
        return out;
    }
};

using Table = std::vector<std::vector<int>>;

TEST_F(PointerTableTest, AllocationKinds) {
    int U = -1, V = -1;
    Cell*** t = AllocContainer2D<Cell>(U, V, 2, 3);
    EXPECT_EQ(U, 2);
    EXPECT_EQ(V, 3);
    EXPECT_EQ(Cell::s_alive, 6);
    EXPECT_EQ(Ids(t, U, V), (Table{{-1, -1, -1}, {-1, -1, -1}}));
    FreeContainer2D(t, U, V);
    EXPECT_EQ(Cell::s_alive, 0);

    t = AllocNULLContainer2D<Cell>(U, V, 3, 1);
    EXPECT_EQ(Ids(t, U, V), (Table{{-9}, {-9}, {-9}}));
    FreeContainer2D(t, U, V);

    t = AllocNULLContainer2D<Cell>(U, V, 0, 4); // no rows: no row table
    EXPECT_EQ(t, nullptr);
    FreeContainer2D(t, U, V);
    EXPECT_EQ(U, 0);
}

TEST_F(PointerTableTest, FreeDeletesOnlyRealItemsAndOnlyOnce) {
    int U = 0, V = 0;
    Cell*** t = Make(U, V, 2, 2);
    delete t[1][0];
    t[1][0] = nullptr;
    FreeContainer2D(t, U, V);
    EXPECT_EQ(U, 0);
    EXPECT_EQ(V, 0);
    EXPECT_EQ(Cell::s_alive, 0);
    FreeContainer2D(t, U, V); // the counts of 0 mark the table as gone (ASan: no double free)
}

TEST_F(PointerTableTest, Rotation) {
    int U = 0, V = 0;
    Cell*** t = Make(U, V, 2, 3);
    t = rotateContainer2D_90(t, U, V, true);
    EXPECT_EQ(U, 3);
    EXPECT_EQ(V, 2);
    EXPECT_EQ(Ids(t, U, V), (Table{{10, 0}, {11, 1}, {12, 2}}));
    EXPECT_EQ(t[0][1]->m_id, 0);  // old (0, 0)
    EXPECT_EQ(t[2][0]->m_id, 12); // old (1, 2)

    t = rotateContainer2D_90(t, U, V, false);
    EXPECT_EQ(U, 2);
    EXPECT_EQ(V, 3);
    EXPECT_EQ(Ids(t, U, V), (Table{{0, 1, 2}, {10, 11, 12}}));

    // Anticlockwise: old (u, v) goes to (V-1-v, u).
    t = rotateContainer2D_90(t, U, V, false);
    EXPECT_EQ(Ids(t, U, V), (Table{{2, 12}, {1, 11}, {0, 10}}));
    EXPECT_EQ(Cell::s_alive, 6); // items move, never copied
    FreeContainer2D(t, U, V);
}

TEST_F(PointerTableTest, InsertingAnEntryInEveryRow) {
    for (int at : {0, 1, 2}) {
        SCOPED_TRACE(at);
        int U = 0, V = 0;
        Cell*** t = Make(U, V, 2, 2);
        Cell* fresh[2] = {new Cell(100), new Cell(101)};
        t = InsertContainer2D_V_row(t, U, V, fresh, at);
        EXPECT_EQ(U, 2);
        EXPECT_EQ(V, 3);
        EXPECT_EQ(fresh[0], nullptr); // the table owns them now
        EXPECT_EQ(fresh[1], nullptr);
        Table expected{{0, 1}, {10, 11}};
        expected[0].insert(expected[0].begin() + at, 100);
        expected[1].insert(expected[1].begin() + at, 101);
        EXPECT_EQ(Ids(t, U, V), expected);
        FreeContainer2D(t, U, V);
    }
}

TEST_F(PointerTableTest, InsertingARow) {
    for (int at : {0, 1, 2}) {
        SCOPED_TRACE(at);
        int U = 0, V = 0;
        Cell*** t = Make(U, V, 2, 2);
        Cell* fresh[2] = {new Cell(100), new Cell(101)};
        t = InsertContainer2D_U_column(t, U, V, fresh, at);
        EXPECT_EQ(U, 3);
        EXPECT_EQ(V, 2);
        EXPECT_EQ(fresh[0], nullptr);
        Table expected{{0, 1}, {10, 11}};
        expected.insert(expected.begin() + at, std::vector<int>{100, 101});
        EXPECT_EQ(Ids(t, U, V), expected);
        FreeContainer2D(t, U, V);
    }
}

TEST_F(PointerTableTest, ReverseSlaveArray2D) {
    int U = 0, V = 0;
    Cell*** t = Make(U, V, 2, 4);
    ReverseSlaveArray2D(t, U, V);
    EXPECT_EQ(Ids(t, U, V), (Table{{3, 2, 1, 0}, {13, 12, 11, 10}}));
    FreeContainer2D(t, U, V);

    t = Make(U, V, 2, 1);
    ReverseSlaveArray2D(t, U, V);
    EXPECT_EQ(Ids(t, U, V), (Table{{0}, {10}}));
    FreeContainer2D(t, U, V);

    int r0[] = {1, 2, 3}, r1[] = {4, 5, 6};
    int* plain[] = {r0, r1};
    ReverseSlaveArray2D(plain, 2, 3);
    EXPECT_EQ((std::vector<int>{r0[0], r0[2], r1[0], r1[2]}), (std::vector<int>{3, 1, 6, 4}));
}

TEST_F(PointerTableTest, Container2DCopyAndReverse) {
    {
        Container2D<Cell> c;
        c.m_items = Make(c.m_count_u, c.m_count_v, 3, 2);
        delete c.m_items[1][1];
        c.m_items[1][1] = nullptr;

        Container2D<Cell> copy(c);
        EXPECT_EQ(copy.m_count_u, 3);
        EXPECT_EQ(copy.m_count_v, 2);
        EXPECT_EQ(Ids(copy.m_items, 3, 2), (Table{{0, 1}, {10, -9}, {20, 21}}));
        EXPECT_NE(copy.m_items[0][0], c.m_items[0][0]); // clones, not shared items
        EXPECT_EQ(Cell::s_alive, 10);

        c.ReverseMaster();
        EXPECT_EQ(Ids(c.m_items, 3, 2), (Table{{20, 21}, {10, -9}, {0, 1}}));

        Container2D<Cell> empty;
        Container2D<Cell> emptyCopy(empty);
        EXPECT_EQ(emptyCopy.m_count_u, 0);
    }
    EXPECT_EQ(Cell::s_alive, 0); // both tables deleted their items
}

} // namespace
