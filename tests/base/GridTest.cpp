/*
 * Checks the two grid containers through their public fields and the free functions that allocate,
 * grow, shift and delete rows and columns. A grid is a table of row pointers with live counts and
 * capacities for U and V. Items below the counts are live, and whatever lies between a count and
 * its capacity is spare storage kept for later growth. GridFill gives value grids items that
 * encode their position, and Items reads the live part back for comparison. The object grid tests
 * instead read serial numbers and counters from LifeCount, which show when each object was built
 * and destroyed. The last tests apply the same operations to grids of point references.
 */
#include "base/DynamicGrid.h"
#include "base/ObjectGrid.h"
#include "geom/elem/Points.h"
#include "geom/knot/PRef.h"

#include "LifeCount.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A value grid of nU x nV items holding 10 u + v, so that every item tells where it came from.
void GridFill(DynamicGrid<int>& g, int nU, int nV) {
    // Allocation takes the table pointer, counts and capacities by reference and sets them
    // together, so it has to run before g[u] can be indexed.
    AllocGridFnc(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v, nU, nV);
    for (int u = 0; u < nU; ++u)
        for (int v = 0; v < nV; ++v) g[u][v] = 10 * u + v;
}

// The live items, row by row.
template <class G>
std::vector<std::vector<int>> Items(G const& g) {
    // A 3 x 0 grid yields three empty rows, not an empty list, so a comparison also catches a
    // wrong U count.
    std::vector<std::vector<int>> out(g.m_count_u);
    for (int u = 0; u < g.m_count_u; ++u)
        for (int v = 0; v < g.m_count_v; ++v) {
            // The branch not taken is discarded when the template is instantiated, so int needs no
            // Value(). A grid of another type must hold items that have one.
            if constexpr (std::is_same_v<G, DynamicGrid<int>>)
                out[u].push_back(g[u][v]);
            else
                out[u].push_back(g[u][v].Value());
        }
    return out;
}

using Rows = std::vector<std::vector<int>>;

// ---- Raw storage ----------------------------------------------------------------------------

TEST(DynamicGridTest, NewGridHoldsNothing) {
    DynamicGrid<int> g;
    EXPECT_EQ(g.m_rows, nullptr);
    EXPECT_EQ(g.m_count_u, 0);
    EXPECT_EQ(g.m_count_v, 0);
    EXPECT_EQ(g.m_capacity_u, 0);
    EXPECT_EQ(g.m_capacity_v, 0);
}

TEST(DynamicGridTest, AllocAndFree) {
    DynamicGrid<int> g;
    GridFill(g, 3, 2);
    EXPECT_EQ(g.CountU(), 3);
    EXPECT_EQ(g.CountV(), 2);
    EXPECT_EQ(g.m_capacity_u, 3);
    EXPECT_EQ(g.m_capacity_v, 2);
    EXPECT_EQ(Items(g), (Rows{{0, 1}, {10, 11}, {20, 21}}));

    // Allocating a grid that already holds storage releases the old rows (ASan sees no leak).
    GridFill(g, 1, 4);
    EXPECT_EQ(g.m_capacity_u, 1);
    EXPECT_EQ(Items(g), (Rows{{0, 1, 2, 3}}));

    FreeGridMem(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v);
    EXPECT_EQ(g.m_rows, nullptr);
    // One sum stands for four checks. It can be zero with a non-zero field only if some field were
    // negative.
    EXPECT_EQ(g.m_count_u + g.m_count_v + g.m_capacity_u + g.m_capacity_v, 0);
    // Released storage is not released twice.
    FreeGridMem(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v);
}

TEST(DynamicGridTest, AllocOfNoItemsMakesNoRowStorage) {
    DynamicGrid<int> g;
    // With no items per row the table itself is still made: three row pointers, each null, and
    // m_count_u stays 3.
    AllocGridFnc(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v, 3, 0);
    EXPECT_EQ(g.m_count_u, 3);
    EXPECT_EQ(g.m_capacity_v, 0);
    for (int u = 0; u < 3; ++u) EXPECT_EQ(g.m_rows[u], nullptr);
    // Rows without storage receive it when the rows grow.
    ReAllocGridMemV(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v, 2);
    EXPECT_EQ(g.m_capacity_v, 2);
    // ASSERT rather than EXPECT, because Set below writes through these pointers.
    for (int u = 0; u < 3; ++u) ASSERT_NE(g.m_rows[u], nullptr);
    // Growing changes the capacity and leaves the live count at 0, so the count is raised by hand.
    // Without this Items would return three empty rows.
    g.m_count_v = 2;
    g.Set(5);
    EXPECT_EQ(Items(g), (Rows{{5, 5}, {5, 5}, {5, 5}}));
}

TEST(DynamicGridTest, GrowthKeepsRowsItemsAndCounts) {
    DynamicGrid<int> g;
    GridFill(g, 2, 2);
    // Remembered to tell the two kinds of growth apart: growing U replaces the pointer table but
    // must leave the row storage where it is.
    int* const row0 = g.m_rows[0];
    ReAllocGridMemU(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v, 4);
    EXPECT_EQ(g.m_capacity_u, 4);
    EXPECT_EQ(g.m_count_u, 2);
    EXPECT_EQ(g.m_rows[0], row0); // only the table moved
    ASSERT_NE(g.m_rows[3], nullptr);
    g.m_rows[3][1] = 7; // the spare rows own storage of capacityV items

    // Every one of the four rows goes from 2 to 5 items here, the two spare ones included, so that
    // m_capacity_v holds for the whole table.
    ReAllocGridMemV(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v, 5);
    EXPECT_EQ(g.m_capacity_v, 5);
    EXPECT_EQ(g.m_count_v, 2);
    EXPECT_EQ(Items(g), (Rows{{0, 1}, {10, 11}}));
    EXPECT_EQ(g.m_rows[3][1], 7); // spare rows grow and keep their items too
    // Index 4 is the last item of the last spare row. With a row still 2 items long this write
    // would run past its end.
    g.m_rows[3][4] = 8;

    // Smaller requests change nothing.
    ReAllocGridMemU(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v, 1);
    ReAllocGridMemV(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v, 1);
    EXPECT_EQ(g.m_capacity_u, 4);
    EXPECT_EQ(g.m_capacity_v, 5);
}

// ---- Assignment -----------------------------------------------------------------------------

TEST(DynamicGridTest, AssigningAnEmptyGridKeepsTheStorage) {
    // Each shape has a zero product of counts, so it holds no item even where one count is 3.
    for (auto [nU, nV] : {std::pair{0, 3}, std::pair{3, 0}, std::pair{0, 0}}) {
        SCOPED_TRACE(testing::Message() << nU << " x " << nV);
        DynamicGrid<int> g;
        GridFill(g, 3, 4);
        DynamicGrid<int> empty;
        // The source's m_rows is still null while its counts are not. Assignment has to find that
        // there are no items before it follows a row pointer.
        empty.m_count_u = nU; // counts without items: nothing to read
        empty.m_count_v = nV;
        g = empty;
        // Both counts of the target become 0 and the source's 3 is not taken over. An object grid
        // differs here: it takes the source's counts as they are.
        EXPECT_EQ(g.m_count_u, 0);
        EXPECT_EQ(g.m_count_v, 0);
        EXPECT_EQ(g.m_capacity_u, 3);
        EXPECT_EQ(g.m_capacity_v, 4);
        // The counts return to zero before the destructor runs, so that they agree with the null
        // row table again.
        empty.m_count_u = empty.m_count_v = 0;
    }
}

TEST(DynamicGridTest, AssignmentReusesStorage) {
    DynamicGrid<int> g;
    GridFill(g, 3, 4);
    // A snapshot of the row pointers. Comparing against it later shows whether the assignments
    // below allocated new rows or wrote into the old ones.
    std::vector<int*> const rows(g.m_rows, g.m_rows + 3);
    DynamicGrid<int> small;
    GridFill(small, 2, 2);
    g = small;
    EXPECT_EQ(Items(g), (Rows{{0, 1}, {10, 11}}));
    EXPECT_EQ(g.m_capacity_u, 3);
    EXPECT_EQ(g.m_capacity_v, 4);
    for (int u = 0; u < 3; ++u) EXPECT_EQ(g.m_rows[u], rows[u]); // a grid that fits: no allocation

    // A larger grid: the slots below the old capacity keep their row storage (the items fit
    // in V), only the new slots get storage.
    DynamicGrid<int> large;
    // 5 x 3 against a capacity of 3 x 4: U has to grow to 5, while V keeps its 4 because 3 items
    // fit.
    GridFill(large, 5, 3);
    g = large;
    EXPECT_EQ(Items(g), Items(large));
    EXPECT_EQ(g.m_capacity_u, 5);
    EXPECT_EQ(g.m_capacity_v, 4);
    for (int u = 0; u < 3; ++u) EXPECT_EQ(g.m_rows[u], rows[u]);
    EXPECT_NE(g.m_rows[0], large.m_rows[0]); // a copy, not shared rows

    // Self-assignment through a reference. The items must survive, so the grid may not give up its
    // rows before it has read them.
    DynamicGrid<int>& alias = g;
    g = alias;
    EXPECT_EQ(Items(g), Items(large));

    DynamicGrid<int> copy(large);
    EXPECT_EQ(Items(copy), Items(large));
    EXPECT_EQ(copy.m_capacity_u, 5);
}

// ---- Rows and columns -----------------------------------------------------------------------

TEST(DynamicGridTest, GridDeleteU) {
    DynamicGrid<int> g;
    GridFill(g, 4, 2);
    int* const row1 = g.m_rows[1];
    // Rows 2 and 3 close up to indexes 1 and 2. The storage of row 1 is put behind them at index
    // 3, just past the new count of 3, so the table still owns every row and no pointer is lost or
    // doubled.
    GridDeleteU(g, 1);
    EXPECT_EQ(Items(g), (Rows{{0, 1}, {20, 21}, {30, 31}}));
    EXPECT_EQ(g.m_rows[3], row1); // the removed row is the first spare row
    EXPECT_EQ(g.m_capacity_u, 4);

    int* const last = g.m_rows[2];
    GridDeleteU(g, 2); // the last row: nothing moves
    EXPECT_EQ(Items(g), (Rows{{0, 1}, {20, 21}}));
    EXPECT_EQ(g.m_rows[2], last);

    DynamicGrid<int> one;
    GridFill(one, 1, 3);
    // Removing the only row leaves 0 x 0, not 0 x 3: a grid without rows keeps no column count.
    // Its storage stays for reuse.
    GridDeleteU(one, 0);
    EXPECT_EQ(one.m_count_u, 0);
    EXPECT_EQ(one.m_count_v, 0);
    EXPECT_EQ(one.m_capacity_u, 1);
}

TEST(DynamicGridTest, GridDeleteV) {
    DynamicGrid<int> g;
    GridFill(g, 2, 4);
    // Columns have no pointers to swap, so the items behind the gap move left within each row: {0,
    // 1, 2, 3} becomes {0, 2, 3}. The second call takes index 2, by then the last column, where
    // nothing has to move.
    GridDeleteV(g, 1);
    EXPECT_EQ(Items(g), (Rows{{0, 2, 3}, {10, 12, 13}}));
    GridDeleteV(g, 2);
    EXPECT_EQ(Items(g), (Rows{{0, 2}, {10, 12}}));
    EXPECT_EQ(g.m_capacity_v, 4);

    DynamicGrid<int> one;
    GridFill(one, 3, 1);
    // As with the last row, removing the last column clears both counts, although three rows were
    // live.
    GridDeleteV(one, 0);
    EXPECT_EQ(one.m_count_u, 0);
    EXPECT_EQ(one.m_count_v, 0);
}

TEST(DynamicGridTest, ReverseMasterSwapsRowPointers) {
    DynamicGrid<int> one;
    GridFill(one, 1, 2);
    // A single row has no partner to swap with and must come out unchanged.
    one.ReverseMaster();
    EXPECT_EQ(Items(one), (Rows{{0, 1}}));

    DynamicGrid<int> g;
    GridFill(g, 3, 2);
    int* const first = g.m_rows[0];
    int* const middle = g.m_rows[1];
    // Rows 0 and 2 trade places and row 1 stays. The pointers are compared as well as the items,
    // since copying the items would give the same values with the storage unmoved.
    g.ReverseMaster();
    EXPECT_EQ(Items(g), (Rows{{20, 21}, {10, 11}, {0, 1}}));
    EXPECT_EQ(g.m_rows[2], first);
    EXPECT_EQ(g.m_rows[1], middle);

    DynamicGrid<int> even;
    // With an even count there is no middle row: 0 swaps with 3 and 1 with 2. Going on past the
    // half would swap them back.
    GridFill(even, 4, 1);
    even.ReverseMaster();
    EXPECT_EQ(Items(even), (Rows{{30}, {20}, {10}, {0}}));
}

TEST(DynamicGridTest, ShiftsTowardTheEnd) {
    DynamicGrid<int> g;
    GridFill(g, 3, 2);
    // Rows from index 0 on move one place toward the end. The last row drops out because the count
    // does not grow, and row 0 keeps its old items until a caller overwrites them.
    ShiftGridRightEndU(g, 0, 1);
    EXPECT_EQ(Items(g), (Rows{{0, 1}, {0, 1}, {10, 11}}));

    GridFill(g, 4, 1);
    // Start 1 and distance 2 in four rows: just row 1 has a target inside the grid, index 3, so 30
    // is overwritten by 10 while rows 1 and 2 keep their values.
    ShiftGridRightEndU(g, 1, 2);
    EXPECT_EQ(Items(g), (Rows{{0}, {10}, {20}, {10}}));

    // In each pair the sum is 3, the row count, so the first target row already lies outside the
    // grid and nothing may be written.
    for (auto [start, k] : {std::pair{2, 1}, std::pair{0, 3}, std::pair{3, 0}}) {
        GridFill(g, 3, 2);
        ShiftGridRightEndU(g, start, k); // start + k >= U
        EXPECT_EQ(Items(g), (Rows{{0, 1}, {10, 11}, {20, 21}}));
    }

    GridFill(g, 2, 4);
    // The same shift along V, done in each row: from {0, 1, 2, 3} the 3 drops out and the 1 stands
    // twice. In the next call 1 + 2 reaches the count of 3, so it changes nothing.
    ShiftGridUpEndV(g, 1, 1);
    EXPECT_EQ(Items(g), (Rows{{0, 1, 1, 2}, {10, 11, 11, 12}}));
    GridFill(g, 2, 3);
    ShiftGridUpEndV(g, 1, 2);
    EXPECT_EQ(Items(g), (Rows{{0, 1, 2}, {10, 11, 12}}));
}

TEST(DynamicGridTest, LinesAndValues) {
    DynamicGrid<int> g;
    GridFill(g, 3, 2);
    DynamicArray<int> line;
    // CalcMajorArr runs along U at a fixed v, here column 1, and CalcMinorArr runs along V at a
    // fixed u. Both set the length of the array they get, so one array can serve for 3 items and
    // then for 2.
    g.CalcMajorArr(line, 1);
    ASSERT_EQ(line.Length(), 3);
    EXPECT_EQ((std::vector<int>{line[0], line[1], line[2]}), (std::vector<int>{1, 11, 21}));
    g.CalcMinorArr(line, 2);
    ASSERT_EQ(line.Length(), 2);
    EXPECT_EQ((std::vector<int>{line[0], line[1]}), (std::vector<int>{20, 21}));

    g.Set(-3);
    EXPECT_EQ(Items(g), (Rows{{-3, -3}, {-3, -3}, {-3, -3}}));

    int** const table = g.m_rows;
    // Reset drops the counts but keeps the table and the capacities, unlike FreeGridMem, which
    // clears the pointer as well.
    g.Reset();
    EXPECT_EQ(g.m_count_u, 0);
    EXPECT_EQ(g.m_count_v, 0);
    EXPECT_EQ(g.m_rows, table);
    EXPECT_EQ(g.m_capacity_u, 3);
}

TEST(DynamicGridTest, LineViewsFollowTheGrid) {
    DynamicGrid<int> g;
    GridFill(g, 4, 3);
    // A view pairs the grid with one fixed index and stores no items, so writing through it
    // changes the grid. The column's length is the U count and the row's length is the V count.
    GridMArrayU<int, DynamicGrid<int>> column{g, 1};
    GridArrayV<int, DynamicGrid<int>> row{g, 2};
    EXPECT_EQ(column.Length(), 4);
    EXPECT_EQ(row.Length(), 3);
    EXPECT_EQ(row[1], 21);

    // The shift rotates: column {1, 11, 21, 31} moved by +1 becomes {31, 1, 11, 21}, with the last
    // item wrapping to the front. The other columns stay as they were.
    ArrayShiftFnc<int>(column, column.Length(), 1);
    EXPECT_EQ(Items(g), (Rows{{0, 31, 2}, {10, 1, 12}, {20, 11, 22}, {30, 21, 32}}));

    GridMArrayV<int, DynamicGrid<int>> row0{g, 0};
    // A negative distance rotates the other way: row 0 is {0, 31, 2} by now, and its first item
    // wraps to the end.
    ArrayShiftFnc<int>(row0, row0.Length(), -1);
    EXPECT_EQ(Items(g)[0], (std::vector<int>{31, 2, 0}));

    // A view reads the row table on every access, so it survives the grid's growth.
    ReAllocGridMemU(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v, 64);
    ReAllocGridMemV(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v, 64);
    // Row 2 and column 1 still show the values left by the rotation, read here from storage that
    // has moved since the views were made.
    EXPECT_EQ(row[2], 22);
    EXPECT_EQ(column[3], 21);
    GridArrayU<int, DynamicGrid<int>> const read{g, 2};
    EXPECT_EQ(read[3], 32);
}

// ---- Matrices and nets ----------------------------------------------------------------------

void FillMatrix(DynamicGrid<double>& m, int nU, int nV, std::vector<double> const& values) {
    // The values are listed row by row, so item (u, v) sits at u * nV + v; in a 2 x 3 matrix item
    // (1, 2) is values[5]. The list needs nU * nV entries, and none if either size is 0.
    AllocGridFnc(m.m_rows, m.m_count_u, m.m_count_v, m.m_capacity_u, m.m_capacity_v, nU, nV);
    for (int u = 0; u < nU; ++u)
        for (int v = 0; v < nV; ++v) m[u][v] = values[u * nV + v];
}

std::vector<double> MatrixItems(DynamicGrid<double> const& m) {
    std::vector<double> out;
    for (int u = 0; u < m.m_count_u; ++u)
        for (int v = 0; v < m.m_count_v; ++v) out.push_back(m[u][v]);
    return out;
}

TEST(DynamicGridTest, DotAB) {
    DynamicGrid<double> a, b, p;
    FillMatrix(a, 2, 3, {1, 2, 3, 4, 5, 6});
    FillMatrix(b, 3, 2, {7, 8, 9, 10, 11, 12});
    // A 2 x 3 times a 3 x 2 matrix gives 2 x 2. The first item is 1 * 7 + 2 * 9 + 3 * 11 = 58.
    // Whole numbers this small are exact in a double, so the results can be compared for equality.
    p.DotAB(a, b);
    EXPECT_EQ(p.m_count_u, 2);
    EXPECT_EQ(p.m_count_v, 2);
    EXPECT_EQ(MatrixItems(p), (std::vector<double>{58, 64, 139, 154}));

    // A grid that already holds a product takes the next one without leaking (ASan).
    p.DotAB(b, a);
    EXPECT_EQ(p.m_count_u, 3);
    EXPECT_EQ(MatrixItems(p), (std::vector<double>{39, 54, 69, 49, 68, 87, 59, 82, 105}));

    // The grid may be one of the factors: p = p x p.
    p.DotAB(p, p);
    EXPECT_EQ(MatrixItems(p),
              (std::vector<double>{8238, 11436, 14634, 10376, 14404, 18432, 12514, 17372, 22230}));

    // No inner dimension: a grid of zeros.
    DynamicGrid<double> c, d, zero;
    FillMatrix(c, 2, 0, {});
    FillMatrix(d, 0, 3, {});
    // The outer sizes 2 and 3 still define the result. Each item is a sum of no terms, so it has
    // to be set to 0 explicitly rather than left as allocated.
    zero.DotAB(c, d);
    EXPECT_EQ(zero.m_count_u, 2);
    EXPECT_EQ(zero.m_count_v, 3);
    EXPECT_EQ(MatrixItems(zero), (std::vector<double>(6, 0.0)));
}

TEST(DynamicGridTest, AllocScale) {
    Vec3<double> const o(1, 2, 3), du(4, 0, 0), dv(0, 6, 2);
    DynamicGrid<Vec3<double>> g;
    // du and dv span the whole grid and are not the step between neighbours. With two points per
    // direction step and span coincide, so the corners are simply o plus the spans.
    g.AllocScale(2, 2, o, du, dv);
    EXPECT_EQ(g[0][0], o);
    EXPECT_EQ(g[1][0], o + du);
    EXPECT_EQ(g[0][1], o + dv);
    EXPECT_EQ(g[1][1], o + du + dv);

    g.AllocScale(3, 4, o, du, dv);
    EXPECT_EQ(g.m_count_u, 3);
    EXPECT_EQ(g.m_count_v, 4);
    // Three points along U leave two gaps, so the middle one lies at 1 + 4 / 2 = 3. Along V four
    // points leave three gaps, which gives item (2, 1) below the offset dv / 3 = (0, 2, 2/3).
    EXPECT_EQ(g[1][0], Vec3<double>(3, 2, 3));
    EXPECT_EQ(g[2][3], o + du + dv);
    EXPECT_EQ(g[2][1], Vec3<double>(5, 4, 3 + 2.0 / 3.0));

    // A single row or column has no spacing to divide by: it lies on the origin's line.
    g.AllocScale(1, 3, o, du, dv);
    EXPECT_EQ(g[0][0], o);
    EXPECT_EQ(g[0][2], o + dv);
    g.AllocScale(3, 1, o, du, dv);
    EXPECT_EQ(g[2][0], o + du);
    g.AllocScale(1, 1, o, du, dv);
    EXPECT_EQ(g[0][0], o);
}

TEST(DynamicGridTest, SetFromStoredPoints) {
    Points<double> store;
    // Point k is (k, 2k, -k), so its coordinates reveal its index in the store, which AddPoint
    // returns.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(store.AddPoint(Vec3<double>(k, 2.0 * k, -k), 4), k);
    DynamicGrid<int> index;
    GridFill(index, 2, 2);
    index[0][0] = 3;
    index[0][1] = 1;
    index[1][0] = 1;
    index[1][1] = 0;
    DynamicGrid<Vec3<double>> g;
    AllocGridFnc(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v, 2, 2);
    // Each item is looked up by the index at the same place: index[0][0] is 3, hence (3, 6, -3).
    // Index 1 occurs twice and index 2 not at all, so the order and number of the stored points do
    // not matter.
    g.Set(store, index);
    EXPECT_EQ(g[0][0], Vec3<double>(3, 6, -3));
    EXPECT_EQ(g[0][1], Vec3<double>(1, 2, -1));
    EXPECT_EQ(g[1][0], Vec3<double>(1, 2, -1));
    EXPECT_EQ(g[1][1], Vec3<double>(0, 0, 0));
}

TEST(DynamicGridTest, IsEqualGridComparesLiveItemsOnly) {
    DynamicGrid<Interval> a, b;
    auto fill = [](DynamicGrid<Interval>& g, int nU, int nV, int capU, int capV) {
        // U grows first and yields rows without storage, which the V growth then fills in. Neither
        // call sets the counts, so they follow by hand.
        ReAllocGridMemU(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v, capU);
        ReAllocGridMemV(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v, capV);
        g.m_count_u = nU;
        g.m_count_v = nV;
        // Spare items get a start of -9, which no live item has. If the comparison read past the
        // counts, the differing contents would show.
        for (int u = 0; u < capU; ++u)
            for (int v = 0; v < capV; ++v) g[u][v] = Interval{u < nU && v < nV ? u : -9, v};
    };
    fill(a, 2, 3, 2, 3);
    fill(b, 2, 3, 5, 7);
    EXPECT_TRUE(IsEqualGrid(a, b));
    // The changed item is the last live one, so a comparison that ends too early would miss it.
    b[1][2].count = 99;
    EXPECT_FALSE(IsEqualGrid(a, b));

    DynamicGrid<Interval> c, d;
    // Both grids hold six live items in equal capacities. The counts have to be compared one by
    // one, not as a product.
    fill(c, 2, 3, 3, 3);
    fill(d, 3, 2, 3, 3);
    EXPECT_FALSE(IsEqualGrid(c, d));
    EXPECT_TRUE(IsEqualGrid(DynamicGrid<Interval>(), DynamicGrid<Interval>()));
}

// ---- ObjectGrid -----------------------------------------------------------------------------

class ObjectGridTest : public ::testing::Test {
protected:
    // The counters are shared by all tests, so each test starts from zero and can expect absolute
    // numbers.
    void SetUp() override { LifeCount::ResetLog(); }
    // This runs after the test body's local grids are gone. A count above zero means an object was
    // lost, one below zero that an object was destroyed twice.
    void TearDown() override { EXPECT_EQ(LifeCount::Alive(), 0); }

    using Grid = ObjectGrid<LifeCount>;
    static void Alloc(Grid& g, int nU, int nV) {
        AllocObjGridFnc(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v, nU, nV);
    }
    // Unlike ReAllocGridMemU, this sets the live count itself: a smaller n destroys rows and a
    // larger one constructs them, while the capacity does not shrink.
    static void SetU(Grid& g, int n) {
        ReAllocObjGridU(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v, n);
    }
    static void SetV(Grid& g, int n) {
        ReAllocObjGridV(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v, n);
    }
};

TEST_F(ObjectGridTest, AllocConstructsRowByRow) {
    Grid g;
    Alloc(g, 2, 3);
    EXPECT_EQ(LifeCount::s_ctor, 6);
    // A new LifeCount takes the next serial number as its value, so the numbers show the order of
    // construction.
    EXPECT_EQ(Items(g), (Rows{{0, 1, 2}, {3, 4, 5}}));

    // Allocating again destroys the objects the grid held (none is lost).
    Alloc(g, 1, 2);
    EXPECT_EQ(LifeCount::s_dtor, 6);
    EXPECT_EQ(Items(g), (Rows{{6, 7}}));
}

TEST_F(ObjectGridTest, CountsDestroyAndConstructExactlyTheItemsThatMove) {
    Grid g;
    Alloc(g, 3, 2); // 0 1 / 2 3 / 4 5
    SetU(g, 1);     // rows 1 and 2 leave, v outer and u inner
    // Column 0 of the leaving rows goes first (2, 4), then column 1 (3, 5).
    EXPECT_EQ(LifeCount::s_dtor_values, (std::vector<int>{2, 4, 3, 5}));
    EXPECT_EQ(g.m_capacity_u, 3);
    SetU(g, 3); // new objects, not the old ones back
    // Construction follows the same order: 6 and 7 fill column 0 of the new rows, then 8 and 9
    // fill column 1.
    EXPECT_EQ(Items(g), (Rows{{0, 1}, {6, 8}, {7, 9}}));

    LifeCount::s_dtor_values.clear();
    SetV(g, 1); // u outer, v inner
    EXPECT_EQ(LifeCount::s_dtor_values, (std::vector<int>{1, 8, 9}));
    SetV(g, 3);
    EXPECT_EQ(Items(g), (Rows{{0, 10, 11}, {6, 12, 13}, {7, 14, 15}}));
    EXPECT_EQ(g.m_capacity_v, 3);

    // Growth moves the objects as bytes: no copy, no assignment.
    SetU(g, 6);
    SetV(g, 5);
    EXPECT_EQ(LifeCount::s_copy + LifeCount::s_assign, 0);
    // 6 x 5 live objects: the nine that moved and 21 new ones.
    EXPECT_EQ(LifeCount::Alive(), 30);
}

TEST_F(ObjectGridTest, DestructionDestroysEveryLiveObject) {
    Grid* g = new Grid;
    Alloc(*g, 3, 3);
    // This destroys three of the nine objects and the delete below takes the other six. Destroying
    // the spare row again would give 12.
    SetU(*g, 2); // spare rows are raw storage and are not destroyed again
    delete g;
    EXPECT_EQ(LifeCount::s_dtor, 9);
}

TEST_F(ObjectGridTest, AssignmentCopiesObjectsWithoutSharingThem) {
    Grid source;
    Alloc(source, 2, 3);
    Grid target;
    // The target has more rows but fewer columns than the source, so one assignment must shrink U
    // and grow V.
    Alloc(target, 3, 1);
    LifeCount::s_dtor_values.clear();
    target = source;
    EXPECT_EQ(target.m_count_u, 2);
    EXPECT_EQ(target.m_count_v, 3);
    EXPECT_EQ(Items(target), Items(source));
    source[0][0].Set(-1); // each grid owns its objects (a shared one would be freed twice)
    EXPECT_EQ(target[0][0].Value(), 0);

    Grid& alias = target;
    target = alias;
    EXPECT_EQ(Items(target), (Rows{{0, 1, 2}, {3, 4, 5}}));

    Grid copy(target);
    EXPECT_EQ(Items(copy), Items(target));

    // An empty source destroys every object; the result has exactly the source's counts.
    Grid empty;
    // No rows, but a V count of 4, which the target is expected to take over.
    empty.m_count_v = 4;
    // Measured just before the assignment, so the objects of the other grids cancel out and the
    // difference is the target's six.
    int const alive = LifeCount::Alive();
    target = empty;
    EXPECT_EQ(LifeCount::Alive(), alive - 6);
    EXPECT_EQ(target.m_count_u, 0);
    EXPECT_EQ(target.m_count_v, 4);
    target = source; // and it fills again from its spare storage
    EXPECT_EQ(Items(target), Items(source));
    empty.m_count_v = 0;
}

// Removing a row or a column would take objects out of an object grid without destroying them:
// only value grids offer it.
template <class G>
concept RowsAndColumnsRemovable = requires(G& g) {
    // The concept tests whether the calls compile and does not run them. The two assertions below
    // stop the build if an object grid ever accepts these functions.
    GridDeleteU(g, 0);
    GridDeleteV(g, 0);
};
static_assert(RowsAndColumnsRemovable<DynamicGrid<int>>);
static_assert(!RowsAndColumnsRemovable<ObjectGrid<LifeCount>>);

TEST_F(ObjectGridTest, LinesGoThroughObjectArrays) {
    Grid g;
    Alloc(g, 3, 2); // 0 1 / 2 3 / 4 5
    ObjectArray<LifeCount> line;
    g.CalcMajorArr(line, 1);
    ASSERT_EQ(line.Length(), 3);
    EXPECT_EQ((std::vector<int>{line[0].Value(), line[1].Value(), line[2].Value()}),
              (std::vector<int>{1, 3, 5}));
    g.CalcMinorArr(line, 2);
    ASSERT_EQ(line.Length(), 2);
    EXPECT_EQ(line[1].Value(), 5);

    ObjectArray<LifeCount> in;
    for (int k = 0; k < 3; ++k) in.AddEmptyM(3).Set(100 + k);
    // SetMaster writes along U into column 0 and uses all three items. SetSlave writes along V
    // into row 1, where there is room for two, so 102 is not used there.
    g.SetMaster(in, 0);
    EXPECT_EQ(Items(g), (Rows{{100, 1}, {101, 3}, {102, 5}}));
    g.SetSlave(in, 1);
    EXPECT_EQ(Items(g), (Rows{{100, 1}, {100, 101}, {102, 5}}));
}

// ---- Grids of point references --------------------------------------------------------------

template <class P>
void AllocRefs(ObjectGrid<P>& g, int nU, int nV) {
    AllocObjGridFnc(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v, nU, nV);
    for (int u = 0; u < nU; ++u)
        for (int v = 0; v < nV; ++v) g[u][v].AllocCpPnt(Vec3<double>(u, v, 0), 10 * u + v);
}

TEST(PointGridTest, IsSingular) {
    ObjectGrid<PntPos<double>> g;
    EXPECT_TRUE(g.IsSingular());
    AllocObjGridFnc(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v, 2, 0);
    EXPECT_TRUE(g.IsSingular()); // rows without items name no point

    AllocRefs(g, 3, 2);
    // Every item gets point index 7 while the positions stay different, so IsSingular must go by
    // m_pnt and not by coordinates. The exception set afterwards is the last item, which a scan
    // ending early would overlook.
    for (int u = 0; u < 3; ++u)
        for (int v = 0; v < 2; ++v) g[u][v].m_pnt = 7;
    EXPECT_TRUE(g.IsSingular());
    g[2][1].m_pnt = 8;
    EXPECT_FALSE(g.IsSingular());

    ObjectGrid<PntPw<double>> w;
    AllocRefs(w, 1, 1);
    EXPECT_TRUE(w.IsSingular());
}

TEST(PointGridTest, EqualityAndKnotInsertionShift) {
    ObjectGrid<PntPw<double>> a, b;
    AllocRefs(a, 3, 2);
    b = a;
    EXPECT_TRUE(IsEqualGrid(a, b));
    // The point index stays the same and just the weight differs, so the weight takes part in the
    // comparison.
    b[1][1].m_pw.w = 2;
    EXPECT_FALSE(IsEqualGrid(a, b));

    // Knot insertion: grow U by one, shift, then write the freed row.
    ObjectGrid<PntPos<double>> g;
    AllocRefs(g, 3, 2);
    ReAllocObjGridU(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v, 4);
    // Rows 1 and 2 move to 2 and 3. Row 1 still holds its old references, hence 11 twice, until
    // the inserted row is written there.
    ShiftGridRightEndU(g, 1, 1);
    std::vector<int> column;
    for (int u = 0; u < 4; ++u) column.push_back(g[u][1].m_pnt);
    EXPECT_EQ(column, (std::vector<int>{1, 11, 11, 21}));
    EXPECT_EQ(g[3][1].m_cp, Vec3<double>(2, 1, 0));
}

TEST(PointGridTest, ReferencesBasics) {
    PntPos<double> p;
    p.AllocCp(Vec3<double>(1, 2, 3));
    EXPECT_EQ(p.m_pnt, -1);
    EXPECT_EQ(p.m_refresh, -1);
    EXPECT_EQ(p.m_uv, Interval{});
    // A copy with identical fields still compares unequal, because an index of -1 names no stored
    // point.
    PntPos<double> q = p;
    EXPECT_FALSE(p.IsEqual(q)); // free references are never equal
    p.AllocCpPnt(Vec3<double>(1, 2, 3), 5);
    q.AllocCpPnt(Vec3<double>(1, 2, 3), 5);
    EXPECT_TRUE(p.IsEqual(q));
    // The index and position still match, so the differing m_uv alone makes the references
    // unequal.
    q.m_uv = Interval{0, 1};
    EXPECT_FALSE(p.IsEqual(q));

    PntPw<double> w;
    w.AllocCpPnt(Vec3<double>(1, 2, 3), 4);
    // Weight() is called through the base type, so each reference type answers for itself: PntPw
    // from its fourth component, PntPos with 1.
    PRef<double> const& base = w;
    EXPECT_EQ(base.Weight(), 1.0);
    // The first three components are the point (1, 2, 3) multiplied by the weight 2.
    w.m_pw = Vec4<double>(2, 4, 6, 2);
    EXPECT_EQ(base.Weight(), 2.0);
    PRef<double> const& plain = p;
    EXPECT_EQ(plain.Weight(), 1.0);
}

} // namespace
