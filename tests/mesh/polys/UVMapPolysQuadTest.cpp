// UVs of quad grids: values at the grid points, then along the cell sides and inside the cells.

#include "IntArrayKit.h"
#include "base/CSys.h"
#include "base/Container2D.h"
#include "base/DynamicGrid.h"
#include "base/Vec4.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/QuadPolygon.h"
#include "mesh/polys/UVMap.h"
#include "mesh/polys/st_UV_OPTIONS.h"

#include "../../support/MemElements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Map = UVMap<Polys, Pol, double>;
using V2 = Vec2<double>;
using V3 = Vec3<double>;

template <class T>
void SizeGrid(DynamicGrid<T>& g, int nu, int nv) {
    AllocGridFnc(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v, nu, nv);
}

// A patch of nx x ny unit quads; point (i, j) has index j (nx + 1) + i and position (i, j).
struct Patch {
    MemElements elems;
    Polys s{elems};
    int nx, ny;
    DynamicGrid<int> pnt; // rows along x (first index i), columns along y
    Patch(int x, int y) : nx(x), ny(y) {
        for (int j = 0; j <= ny; ++j)
            for (int i = 0; i <= nx; ++i) s.m_pnts.AddPoint(V3(i, j, 0), 16);
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i)
                s.AddPol(Arr({P(i, j), P(i + 1, j), P(i + 1, j + 1), P(i, j + 1)}), 4);
        s.m_polTopo.AllocPntPolI();
        SizeGrid(pnt, nx + 1, ny + 1);
        for (int i = 0; i <= nx; ++i)
            for (int j = 0; j <= ny; ++j) pnt.m_rows[i][j] = P(i, j);
    }
    int P(int i, int j) const { return j * (nx + 1) + i; }
};

// The UV at the corner of polygon pol that is point p.
bool UvAt(V2& out, Map const& m, Polys const& s, int pol, int p) {
    DynamicArray<int> const* uv = m.UVPol(pol);
    Pol const& poly = *s.m_pols[pol];
    if (uv == nullptr || uv->Length() != poly.Length()) return false;
    for (int k = 0; k < poly.Length(); ++k)
        if (poly.m_polPnt[k] == p && (*uv)[k] >= 0) {
            out = m.m_uv[(*uv)[k]];
            return true;
        }
    return false;
}

TEST(UVMapQuadGrid, IndexUvsWithoutRealWorldAndStretchOne) {
    Patch t(3, 2);
    Map m("grid");
    m.AddEmptyUVPolys(t.s);
    DynamicGrid<V2> dist;
    st_UV_OPTIONS opt;
    opt.StretchMode = 1;
    m.MapQuadGrid(t.pnt, dist, nullptr, t.s, opt);
    EXPECT_EQ(m.m_uv.Length(), 12);
    for (int pol = 0; pol < t.s.m_pols.Length(); ++pol)
        for (int k = 0; k < 4; ++k) {
            int const p = t.s.m_pols[pol]->m_polPnt[k];
            V3 const& pos = t.s.m_pnts.m_pnts[p].m_pos;
            V2 uv;
            ASSERT_TRUE(UvAt(uv, m, t.s, pol, p));
            EXPECT_EQ(uv, V2(pos.x, pos.y)); // (row, column) = (i, j)
        }
}

TEST(UVMapQuadGrid, RealWorldSizesScaleTheFractions) {
    Patch t(2, 1); // grid 3 rows (x) by 2 columns (y)
    Map m("grid");
    m.AddEmptyUVPolys(t.s);
    DynamicGrid<V2> dist;
    SizeGrid(dist, 3, 2);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j) dist.m_rows[i][j] = V2(5.0 * i, 4.0 * j);
    st_UV_OPTIONS opt;
    opt.RealWorld = 1;
    opt.StretchMode = 0;
    opt.SizeU = 2.0;
    opt.SizeV = 8.0;
    m.MapQuadGrid(t.pnt, dist, nullptr, t.s, opt);
    // Longest column 10, SizeU 2: u runs 0 .. 5; longest row 4, SizeV 8: v runs 0 .. 0.5.
    for (int pol = 0; pol < 2; ++pol)
        for (int k = 0; k < 4; ++k) {
            int const p = t.s.m_pols[pol]->m_polPnt[k];
            V3 const& pos = t.s.m_pnts.m_pnts[p].m_pos;
            V2 uv;
            ASSERT_TRUE(UvAt(uv, m, t.s, pol, p));
            EXPECT_NEAR(uv.x, pos.x * 2.5, 1e-12);
            EXPECT_NEAR(uv.y, pos.y * 0.5, 1e-12);
        }
    // Stretching U (mode 3) keeps the fraction.
    Map m3("grid");
    m3.AddEmptyUVPolys(t.s);
    opt.StretchMode = 3;
    m3.MapQuadGrid(t.pnt, dist, nullptr, t.s, opt);
    V2 uv;
    ASSERT_TRUE(UvAt(uv, m3, t.s, 1, t.P(2, 1)));
    EXPECT_NEAR(uv.x, 1.0, 1e-12);
    EXPECT_NEAR(uv.y, 0.5, 1e-12);
}

TEST(UVMapQuadGrid, GivenCellsAndMissingPolygons) {
    Patch t(1, 1);
    Map m("grid");
    m.AddEmptyUVPolys(t.s);
    DynamicGrid<V2> dist;
    st_UV_OPTIONS opt;
    opt.StretchMode = 1;
    // A table whose only cell names no polygon: nothing is written, nothing crashes.
    Container2D<QuadPolygon<double>> cells;
    cells.m_items =
        AllocNULLContainer2D<QuadPolygon<double>>(cells.m_count_u, cells.m_count_v, 1, 1);
    cells.m_items[0][0] = new QuadPolygon<double>();
    cells.m_items[0][0]->polI = 42;
    m.MapQuadGrid(t.pnt, dist, &cells, t.s, opt);
    EXPECT_EQ(Vec(*m.m_uvPol[0]), (std::vector<int>{-1, -1, -1, -1}));
    cells.m_items[0][0]->polI = 0;
    m.MapQuadGrid(t.pnt, dist, &cells, t.s, opt);
    V2 uv;
    ASSERT_TRUE(UvAt(uv, m, t.s, 0, t.P(1, 1)));
    EXPECT_EQ(uv, V2(1, 1));
    // An empty grid does nothing.
    DynamicGrid<int> empty;
    int const before = m.m_uv.Length();
    m.MapQuadGrid(empty, dist, nullptr, t.s, opt);
    EXPECT_EQ(m.m_uv.Length(), before);
    // Measured modes need a distance grid of the same size.
    opt.StretchMode = 0;
    m.MapQuadGrid(t.pnt, dist, nullptr, t.s, opt);
    EXPECT_EQ(m.m_uv.Length(), before);
}

// A 2 x 1 quad with an extra point in the middle of its bottom side, as one cell.
struct Bulge {
    MemElements elems;
    Polys s{elems};
    Container2D<QuadPolygon<double>> cells;
    Map m{"grid"};
    Bulge() {
        for (V3 const& p : {V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0), V3(2, 1, 0), V3(0, 1, 0)})
            s.m_pnts.AddPoint(p, 8);
        s.AddPol(Arr({0, 1, 2, 3, 4}), 4);
        cells.m_items =
            AllocNULLContainer2D<QuadPolygon<double>>(cells.m_count_u, cells.m_count_v, 1, 1);
        auto* c = new QuadPolygon<double>();
        CSys<double> cs;
        cs.Alloc2PntIK(V3(0, 0, 0), V3(1, 0, 0), V3(0, 0, 1));
        EXPECT_TRUE(s.CalcQPol(*c, cs, 0, 0, nullptr, nullptr));
        cells.m_items[0][0] = c;
        // UVs at the four corners equal to their positions.
        m.AddEmptyUVPolys(s);
        for (int k : {0, 2, 3, 4}) {
            V3 const& p = s.m_pnts.m_pnts[k].m_pos;
            (*m.m_uvPol[0])[k] = m.m_uv.Add(V2(p.x, p.y), 8);
        }
    }
};

TEST(UVMapQuadGrid, SidePassSpreadsAlongTheSideByDistance) {
    Bulge t;
    // The side runs (0,0) -> (1,0) -> (2,0) once reversed as the cell's sides 2 and 3 are;
    // its distances are not even on purpose.
    Container<DynamicArray<double>> dists;
    DynamicArray<double>& d = dists.AddEmptyM(4);
    for (double x : {0.0, 0.5, 2.0}) d.Add(x, 4);
    // The cell side that holds the extra point names distance array 0.
    QuadPolygon<double> const& cell = *t.cells.m_items[0][0];
    int bulge = -1;
    for (int s = 0; s < 4; ++s) {
        DynamicArray<int> pts;
        cell.CalcEdgPnts(pts, s, false);
        if (pts.Length() == 3) bulge = s;
    }
    ASSERT_GE(bulge, 0);
    DynamicGrid<Vec4<int>> sides;
    SizeGrid(sides, 1, 1);
    int rec[4] = {-1, -1, -1, -1};
    rec[bulge] = 0;
    sides.m_rows[0][0] = Vec4<int>(rec[0], rec[1], rec[2], rec[3]);
    t.m.InterpolateQuadGrid(dists, sides, t.cells, t.s, 1);
    V2 uv;
    ASSERT_TRUE(UvAt(uv, t.m, t.s, 0, 1));
    EXPECT_NEAR(uv.x, 0.5, 1e-12);
    EXPECT_NEAR(uv.y, 0.0, 1e-12);
}

TEST(UVMapQuadGrid, InnerPassInterpolatesTheCornersWithoutUv) {
    Bulge t;
    Container<DynamicArray<double>> dists;
    DynamicGrid<Vec4<int>> sides;
    t.m.InterpolateQuadGrid(dists, sides, t.cells, t.s, 0);
    V2 uv;
    ASSERT_TRUE(UvAt(uv, t.m, t.s, 0, 1));
    // The corner UVs are linear in position, so the interpolation is exact.
    EXPECT_NEAR(uv.x, 1.0, 1e-12);
    EXPECT_NEAR(uv.y, 0.0, 1e-12);
}

} // namespace
