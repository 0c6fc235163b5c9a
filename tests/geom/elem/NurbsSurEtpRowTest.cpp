// Rows of grid-surface edges through an edge of the geometry model: strips of surfaces that
// share edges, closed rings, rows ended by a surface of another kind, and the failure cases.

#include "GridModelKit.h"
#include "NurbsTestElem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// An expected row entry: element, edge, direction.
struct Ent {
    int elem;
    int edg;
    int orient;
};

template <class T>
void ExpectRow(DynamicArray<SurfEtp> const& row, std::vector<Ent> const& want) {
    ASSERT_EQ(row.Length(), static_cast<int>(want.size()));
    for (int k = 0; k < row.Length(); ++k) {
        Ent const& w = want[static_cast<size_t>(k)];
        EXPECT_EQ(row[k].m_elem, w.elem) << "entry " << k;
        EXPECT_EQ(row[k].m_ih, 0) << "entry " << k;
        EXPECT_EQ(row[k].m_edg, w.edg) << "entry " << k;
        EXPECT_EQ(row[k].m_orient.m_value, w.orient) << "entry " << k;
    }
}

// A junk entry the queries must replace.
SurfEtp Junk() {
    SurfEtp s;
    s.m_elem = 99;
    s.m_ih = 7;
    s.m_edg = 7;
    s.m_orient = e_CwAcw(1);
    return s;
}

// A lattice of stored points id(x, y) at (x, y, 0), x in 0 .. nx-1, y in 0 .. ny-1.
template <class T>
struct Lattice {
    std::vector<std::vector<int>> id;
    void Make(GridModel<T>& g, int nx, int ny) {
        id.assign(static_cast<size_t>(nx), std::vector<int>(static_cast<size_t>(ny)));
        for (int x = 0; x < nx; ++x)
            for (int y = 0; y < ny; ++y) id[x][y] = g.Pnt(x, y, 0);
    }
    // Grid rows u = x0 .. x0 + cols - 1 (taken modulo the lattice width), columns v = y.
    std::vector<std::vector<int>> Rows(int x0, int cols) const {
        int const nx = static_cast<int>(id.size());
        std::vector<std::vector<int>> rows;
        for (int u = 0; u < cols; ++u) rows.push_back(id[static_cast<size_t>((x0 + u) % nx)]);
        return rows;
    }
};

// Three 3 x 3 grid surfaces side by side along x: A over x 0..2, B over 2..4 (a Bezier surface
// when asked), C over 4..6. Edge 1 of each runs up its right side (y rising), edge 3 down its
// left side, so A.e1 lies on B.e3 and B.e1 on C.e3, each pair running against each other.
template <class T>
void MakeStrip(GridModel<T>& g, Lattice<T>& lat, bool bezierMiddle) {
    lat.Make(g, 7, 3);
    g.AddNurbs(lat.Rows(0, 3));
    if (bezierMiddle)
        g.AddBezier(lat.Rows(2, 3));
    else
        g.AddNurbs(lat.Rows(2, 3));
    g.AddNurbs(lat.Rows(4, 3));
    g.Prepare();
}

template <class T>
class NurbsSurEtpRowTest : public ::testing::Test {
protected:
    GridModel<T> g;
    Lattice<T> lat;
    DynamicArray<SurfEtp> row;

    void SetUp() override { row.Add(Junk(), 4); }
    void Strip(bool bezierMiddle) { MakeStrip(g, lat, bezierMiddle); }
};

using Reals = ::testing::Types<double, float>;
TYPED_TEST_SUITE(NurbsSurEtpRowTest, Reals);

} // namespace

TYPED_TEST(NurbsSurEtpRowTest, StripFromOneEndToTheOther) {
    using G = GridModel<TypeParam>;
    for (bool bezier : {false, true}) {
        SCOPED_TRACE(bezier ? "Bezier middle" : "NURBS middle");
        GridModel<TypeParam> g;
        Lattice<TypeParam> lat;
        MakeStrip(g, lat, bezier);
        DynamicArray<SurfEtp> row;
        // Walking across edge 1 (y rising) the row starts at C's free edge; every entry is
        // used with y rising: the right sides along (1), the left sides against (0).
        std::vector<Ent> const fromC = {{2, 1, 1}, {2, 3, 0}, {1, 1, 1},
                                        {1, 3, 0}, {0, 1, 1}, {0, 3, 0}};
        EXPECT_EQ(g.m.CalcSurEtpRow(row, G::SE(0, 1, 1)), 6);
        ExpectRow<TypeParam>(row, fromC);
        // From the middle surface's edge 1 the same row.
        EXPECT_EQ(g.m.CalcSurEtpRow(row, G::SE(1, 1, 1)), 6);
        ExpectRow<TypeParam>(row, fromC);
        // From B's left side used with y rising the walk goes the other way first: the row
        // starts at A's free edge, the same entries in reverse order.
        std::vector<Ent> const fromA = {{0, 3, 0}, {0, 1, 1}, {1, 3, 0},
                                        {1, 1, 1}, {2, 3, 0}, {2, 1, 1}};
        EXPECT_EQ(g.m.CalcSurEtpRow(row, G::SE(1, 3, 0)), 6);
        ExpectRow<TypeParam>(row, fromA);
        // A free edge of the strip's end starts its own row there.
        EXPECT_EQ(g.m.CalcSurEtpRow(row, G::SE(2, 1, 1)), 6);
        ExpectRow<TypeParam>(row, fromC);
    }
}

TYPED_TEST(NurbsSurEtpRowTest, EdgeAcrossTheStripGivesOneSurfacesPair) {
    using G = GridModel<TypeParam>;
    this->Strip(false);
    // A's bottom edge has no neighbour: the row is A's bottom and top edge.
    EXPECT_EQ(this->g.m.CalcSurEtpRow(this->row, G::SE(0, 0, 1)), 2);
    ExpectRow<TypeParam>(this->row, {{0, 0, 1}, {0, 2, 0}});
    // An unset direction stays on the start edge; the opposite edge takes its negation (0 for
    // every value other than 0).
    EXPECT_EQ(this->g.m.CalcSurEtpRow(this->row, G::SE(1, 2, -1)), 2);
    ExpectRow<TypeParam>(this->row, {{1, 2, -1}, {1, 0, 0}});
}

TYPED_TEST(NurbsSurEtpRowTest, ClosedRingListsEveryEdgeOnce) {
    using G = GridModel<TypeParam>;
    // Eight columns of points around an octagon of radius 4, three rings up in z; four
    // surfaces each spanning two sides of it, the last closing onto the first.
    std::vector<std::vector<int>> id(8, std::vector<int>(3));
    for (int k = 0; k < 8; ++k)
        for (int z = 0; z < 3; ++z) {
            double const a = 2.0 * std::numbers::pi * k / 8.0;
            id[static_cast<size_t>(k)][static_cast<size_t>(z)] =
                this->g.Pnt(4.0 * std::cos(a), 4.0 * std::sin(a), z);
        }
    for (int s = 0; s < 4; ++s) {
        std::vector<std::vector<int>> rows;
        for (int u = 0; u < 3; ++u) rows.push_back(id[static_cast<size_t>((2 * s + u) % 8)]);
        this->g.AddNurbs(rows);
    }
    this->g.Prepare();
    // From A's edge 1 the walk goes round to A's edge 3, where the row starts.
    EXPECT_EQ(this->g.m.CalcSurEtpRow(this->row, G::SE(0, 1, 1)), 8);
    ExpectRow<TypeParam>(
        this->row,
        {{0, 3, 0}, {0, 1, 1}, {1, 3, 0}, {1, 1, 1}, {2, 3, 0}, {2, 1, 1}, {3, 3, 0}, {3, 1, 1}});
    // From C's left side used with z rising the other way round, starting at C's right side.
    EXPECT_EQ(this->g.m.CalcSurEtpRow(this->row, G::SE(2, 3, 0)), 8);
    ExpectRow<TypeParam>(
        this->row,
        {{2, 1, 1}, {2, 3, 0}, {1, 1, 1}, {1, 3, 0}, {0, 1, 1}, {0, 3, 0}, {3, 1, 1}, {3, 3, 0}});
}

TYPED_TEST(NurbsSurEtpRowTest, SurfaceOfAnotherKindEndsTheRowAndIsIncluded) {
    using G = GridModel<TypeParam>;
    // A quad over x 0..1, then three 3 x 2 grid surfaces over x 1..3, 3..5 and 5..7 (two
    // points across, so that their side edges have two points like the quad's edges).
    this->lat.Make(this->g, 8, 2);
    auto const& id = this->lat.id;
    int const q = this->g.AddQuad(id[0][0], id[1][0], id[1][1], id[0][1]);
    this->g.AddNurbs(this->lat.Rows(1, 3));
    this->g.AddNurbs(this->lat.Rows(3, 3));
    this->g.AddNurbs(this->lat.Rows(5, 3));
    this->g.Prepare();
    ASSERT_EQ(q, 0);
    // The quad's edge 1 runs up x = 1 (y rising), as the row is used.
    int const qo = this->g.m.m_elems[q]->Orient().m_value;
    std::vector<Ent> const want = {{3, 1, 1}, {3, 3, 0}, {2, 1, 1}, {2, 3, 0},
                                   {1, 1, 1}, {1, 3, 0}, {0, 1, qo}};
    EXPECT_EQ(this->g.m.CalcSurEtpRow(this->row, G::SE(1, 1, 1)), 7);
    ExpectRow<TypeParam>(this->row, want);
    // From the quad's edge the walk crosses into the grid surfaces and gives the same row.
    EXPECT_EQ(this->g.m.CalcSurEtpRow(this->row, G::SE(0, 1, qo)), 7);
    ExpectRow<TypeParam>(this->row, want);
}

TYPED_TEST(NurbsSurEtpRowTest, QuadBetweenGridSurfacesStopsTheRow) {
    using G = GridModel<TypeParam>;
    // A over x 0..2, a quad over x 2..3, B over x 3..5: the quad is not crossed.
    this->lat.Make(this->g, 6, 2);
    auto const& id = this->lat.id;
    this->g.AddNurbs(this->lat.Rows(0, 3));
    int const q = this->g.AddQuad(id[2][0], id[3][0], id[3][1], id[2][1]);
    this->g.AddNurbs(this->lat.Rows(3, 3));
    this->g.Prepare();
    // The quad's edge 3 runs down x = 2 (y falling), against the row's use.
    int const qo = this->g.m.m_elems[q]->Orient().m_value;
    int const against = qo == 0 ? 1 : 0;
    EXPECT_EQ(this->g.m.CalcSurEtpRow(this->row, G::SE(0, 1, 1)), 3);
    ExpectRow<TypeParam>(this->row, {{1, 3, against}, {0, 1, 1}, {0, 3, 0}});
    EXPECT_EQ(this->g.m.CalcSurEtpRow(this->row, G::SE(2, 3, 0)), 3);
    ExpectRow<TypeParam>(this->row, {{1, 1, qo}, {2, 3, 0}, {2, 1, 1}});
}

TYPED_TEST(NurbsSurEtpRowTest, EdgeSharedByThreeSurfacesHasNoNeighbour) {
    using G = GridModel<TypeParam>;
    this->Strip(false);
    // A fin standing up on A's right side (x = 2): rows u along z, v along y.
    auto const& id = this->lat.id;
    int const f1 = this->g.Pnt(2, 0, 1);
    int const f2 = this->g.Pnt(2, 1, 1);
    int const f3 = this->g.Pnt(2, 2, 1);
    int const f4 = this->g.Pnt(2, 0, 2);
    int const f5 = this->g.Pnt(2, 1, 2);
    int const f6 = this->g.Pnt(2, 2, 2);
    this->g.AddNurbs({id[2], {f1, f2, f3}, {f4, f5, f6}});
    this->g.m.AllocPntTopo();
    this->g.Prepare();
    // A.e1 is now shared three ways: the row stops at it.
    EXPECT_EQ(this->g.m.CalcSurEtpRow(this->row, G::SE(0, 1, 1)), 2);
    ExpectRow<TypeParam>(this->row, {{0, 1, 1}, {0, 3, 0}});
    // C's row stops at B's far side, which is still shared once.
    EXPECT_EQ(this->g.m.CalcSurEtpRow(this->row, G::SE(2, 3, 0)), 4);
    ExpectRow<TypeParam>(this->row, {{1, 3, 0}, {1, 1, 1}, {2, 3, 0}, {2, 1, 1}});
}

TYPED_TEST(NurbsSurEtpRowTest, ElementsWithoutGridNeighboursGiveTheStartAlone) {
    using G = GridModel<TypeParam>;
    int const a = this->g.Pnt(0, 0, 0);
    int const b = this->g.Pnt(1, 0, 0);
    int const c = this->g.Pnt(0, 1, 0);
    int const d = this->g.Pnt(5, 5, 0);
    int const tri = this->g.AddTri(a, b, c);
    AddRecElem(this->g.m, {{c, d}}, e_ElemCurve);
    this->g.Prepare();
    EXPECT_EQ(this->g.m.CalcSurEtpRow(this->row, G::SE(tri, 1, 0)), 1);
    ExpectRow<TypeParam>(this->row, {{tri, 1, 0}});
    EXPECT_EQ(this->g.m.CalcSurEtpRow(this->row, G::SE(1, 0, -1)), 1);
    ExpectRow<TypeParam>(this->row, {{1, 0, -1}});
}

TYPED_TEST(NurbsSurEtpRowTest, InvalidStartEmptiesTheRow) {
    using G = GridModel<TypeParam>;
    this->Strip(false);
    for (SurfEtp const& bad : {G::SE(-1, 0, 1), G::SE(3, 0, 1), G::SE(0, 4, 1), G::SE(0, -1, 1)}) {
        this->row.Reset();
        this->row.Add(Junk(), 4);
        EXPECT_EQ(this->g.m.CalcSurEtpRow(this->row, bad), 0);
        EXPECT_EQ(this->row.Length(), 0);
    }
    SurfEtp hole = G::SE(0, 0, 1);
    hole.m_ih = 1;
    EXPECT_EQ(this->g.m.CalcSurEtpRow(this->row, hole), 0);
    EXPECT_EQ(this->row.Length(), 0);
}

TYPED_TEST(NurbsSurEtpRowTest, EmptyModelAndModelWithoutSurfaces) {
    using G = GridModel<TypeParam>;
    EXPECT_EQ(this->g.m.CalcSurEtpRow(this->row, G::SE(0, 0, 1)), 0);
    EXPECT_EQ(this->row.Length(), 0);
}
