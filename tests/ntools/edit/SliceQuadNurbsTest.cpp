#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "PolyModelKit.h"
#include "RefModelKit.h"
#include "base/DynamicString.h"
#include "base/MemBlock.h"
#include "geom/elem/PolygonIsland.h"
#include "geom/elem/Quad.h"
#include "geom/elem/Triangle.h"
#include "ntools/edit/SliceQuadNurbs.h"
#include "ntools/edit/VaultObj.h"

namespace {

// Faces are drawn in a plane given by an origin and two unit directions: u along the first,
// v along the second.
struct Plane {
    Vec3<double> o, du, dv;
};

// A vertical wall plane (normal +Z), the same turned 0.7 radians about the up axis, and a
// horizontal floor plane.
Plane const c_wall{{1, -2, 3}, {1, 0, 0}, {0, 1, 0}};
Plane const c_turned{{-4, 1, 2}, {std::cos(0.7), 0, -std::sin(0.7)}, {0, 1, 0}};
Plane const c_floor{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}};

// The map of a plane.
inline PolyModel<double>::Map On(Plane const& pl) {
    return [pl](double u, double v) { return pl.o + pl.du * u + pl.dv * v; };
}

// The signed area of a piece about the unit normal n (positive when it turns anticlockwise
// about n), from the output's stored points.
template <class T>
double SignedArea(Nurbs<T> const& out, Element<T> const& e, Vec3<double> const& n) {
    std::vector<Vec3<double>> p;
    PntTopo t;
    do {
        int const s = e.PC(t).m_pnt;
        EXPECT_GE(s, 0);
        EXPECT_LT(s, out.m_points.Length());
        if (s < 0 || s >= out.m_points.Length()) return 0;
        Vec3<T> const& q = out.m_points.m_pnts[s].m_pos;
        p.emplace_back(q.x, q.y, q.z);
    } while (e.IterElemP(t));
    Vec3<double> a(0, 0, 0);
    for (size_t k = 0; k < p.size(); ++k) a += p[k].Cross(p[(k + 1) % p.size()]);
    return a.Dot(n) / 2;
}

std::string MatName(Nurbs<double> const& m, Element<double> const& e) {
    return e.m_mat >= 0 && e.m_mat < m.m_mat_names.Length() ? m.m_mat_names[e.m_mat]->Str() : "";
}

template <class T>
std::unique_ptr<SliceQuadNurbs<T>> Slice(Nurbs<T> const& in, bool grid = true, bool horiz = false,
                                         double tol = 0) {
    std::unique_ptr<Cell> c(Cell::CreateBySKey(SliceQuadNurbs<T>::c_skey));
    auto* op = dynamic_cast<SliceQuadNurbs<T>*>(c.get());
    EXPECT_NE(op, nullptr);
    if (!op) return nullptr;
    c.release();
    std::unique_ptr<SliceQuadNurbs<T>> out(op);
    out->m_grid = grid;
    out->m_horiz = horiz;
    out->m_tolerance = T(tol);
    out->Processing(in);
    out->Alloc();
    return out;
}

using SliceQuadNurbsTest = NurbsCellsTest;

Loop2 const c_gable = {{0, 0}, {4, 0}, {4, 2}, {2, 3}, {0, 2}};

// A vertical rectangle meets no corner line inside its edges: one element, its geometry as it
// was, named after its index.
TEST_F(SliceQuadNurbsTest, UncutRectangleKeepsItsGeometry) {
    PolyModel<double> mk;
    mk.QuadFace({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, On(c_turned));
    mk.QuadFace({{0, 0}, {4, 0}, {4, 3}, {0, 3}}, On(c_wall));
    auto op = Slice(mk.m);
    ASSERT_TRUE(op);
    // Made by key it has no tolerance of its own: the edit tools' one serves.
    EXPECT_EQ(op->SliceTol(), 9.999999747378752e-6);
    ASSERT_EQ(op->m_elems.Length(), 2);
    EXPECT_EQ(MatName(*op, *op->m_elems[0]), "$vert_pol0");
    EXPECT_EQ(MatName(*op, *op->m_elems[1]), "$vert_pol1");
    EXPECT_NEAR(SignedArea(*op, *op->m_elems[1], {0, 0, 1}), 12.0, 1e-12);
    ASSERT_EQ(op->m_edit_elems.Length(), 2);
    EXPECT_EQ(op->m_edit_elems[1], 1);
    ExpectRefsOnStore(*op);
    // Its corners are the input's points, so no new point was made.
    EXPECT_EQ(op->m_points.Length(), 8);
}

// The gable in grid mode: two columns, each a quad below the eaves and a triangle above;
// without grid mode each column is one quad from the bottom to the peak. Either way the pieces
// cover the face, turn as the face does, and share the new middle points.
TEST_F(SliceQuadNurbsTest, GableColumnsWithAndWithoutGrid) {
    struct Case {
        bool grid;
        int quads, tris, points;
    };
    for (Case const& c : {Case{true, 2, 2, 7}, Case{false, 2, 0, 6}})
        for (Plane const& pl : {c_wall, c_turned}) {
            SCOPED_TRACE(c.grid ? "grid" : "columns");
            PolyModel<double> mk;
            mk.Polygon({c_gable}, On(pl));
            auto op = Slice(mk.m, c.grid);
            ASSERT_TRUE(op);
            Vec3<double> const n = pl.du.Cross(pl.dv);
            int quads = 0, tris = 0;
            double area = 0;
            std::map<std::string, int> names;
            for (int k = 0; k < op->m_elems.Length(); ++k) {
                Element<double> const& e = *op->m_elems[k];
                quads += e.Type() == e_ElemQuad;
                tris += e.Type() == e_ElemTriangle;
                double const a = SignedArea(*op, e, n);
                EXPECT_GT(a, 0.0) << k;
                area += a;
                ++names[MatName(*op, e)];
            }
            EXPECT_EQ(quads, c.quads);
            EXPECT_EQ(tris, c.tris);
            EXPECT_NEAR(area, 4 * 2 + 4 * 1 / 2.0, 1e-9);
            EXPECT_EQ(names["$vert_pol0_slc0"], (c.quads + c.tris) / 2);
            EXPECT_EQ(names["$vert_pol0_slc1"], (c.quads + c.tris) / 2);
            // Five corners, the middle of the bottom edge, and in grid mode the middle of the
            // eaves line.
            EXPECT_EQ(op->m_points.Length(), c.points);
            ASSERT_EQ(op->m_edit_elems.Length(), 1);
            EXPECT_EQ(op->m_edit_elems[0], 0);
            ExpectRefsOnStore(*op);
        }
}

// A wall with a window: the grid through the corners of both, minus the window's cell.
TEST_F(SliceQuadNurbsTest, WallWithWindowCoversTheWall) {
    PolyModel<double> mk;
    mk.Polygon({{{0, 0}, {6, 0}, {6, 4}, {0, 4}}, {{2, 1}, {2, 3}, {4, 3}, {4, 1}}}, On(c_turned));
    auto op = Slice(mk.m);
    ASSERT_TRUE(op);
    Vec3<double> const n = c_turned.du.Cross(c_turned.dv);
    double area = 0;
    for (int k = 0; k < op->m_elems.Length(); ++k) {
        EXPECT_EQ(op->m_elems[k]->Type(), e_ElemQuad);
        double const a = SignedArea(*op, *op->m_elems[k], n);
        EXPECT_GT(a, 0.0);
        area += a;
    }
    EXPECT_EQ(op->m_elems.Length(), 8);
    EXPECT_NEAR(area, 24.0 - 4.0, 1e-9);
}

// Faces leaning 0.0005 radians from vertical count as vertical; 0.002 is neither vertical nor
// horizontal, and such a face is left alone.
TEST_F(SliceQuadNurbsTest, AngleTolerance) {
    for (double lean : {0.0005, 0.002}) {
        PolyModel<double> mk;
        Plane const pl{{0, 0, 0}, {1, 0, 0}, {0, std::cos(lean), std::sin(lean)}};
        mk.Polygon({c_gable}, On(pl));
        auto op = Slice(mk.m);
        ASSERT_TRUE(op);
        bool const vertical = lean < 0.001;
        EXPECT_EQ(op->m_vert_faces.Length(), vertical ? 1 : 0);
        EXPECT_EQ(op->m_horiz_faces.Length(), 0);
        EXPECT_EQ(op->m_elems.Length(), vertical ? 4 : 0);
        EXPECT_EQ(op->m_edit_elems.Length(), vertical ? 1 : 0);
        EXPECT_EQ(op->m_vert_i[0], vertical ? 0 : -1);
    }
}

// Horizontal faces are split only in horizontal mode; their pieces cover them and are counted
// in their names.
TEST_F(SliceQuadNurbsTest, HorizontalMode) {
    for (bool horiz : {false, true}) {
        PolyModel<double> mk;
        mk.Polygon({{{0, 0}, {4, 0}, {4, 2}, {2, 4}, {0, 2}, {-1, 1}}}, On(c_floor));
        mk.QuadFace({{10, 0}, {12, 0}, {12, 2}, {10, 2}}, On(c_floor));
        auto op = Slice(mk.m, true, horiz);
        ASSERT_TRUE(op);
        EXPECT_EQ(op->m_horiz_faces.Length(), 2);
        if (!horiz) {
            EXPECT_EQ(op->m_elems.Length(), 0);
            continue;
        }
        Vec3<double> const n = c_floor.du.Cross(c_floor.dv);
        double area = 0;
        int pieces = 0;
        for (int k = 0; k < op->m_elems.Length(); ++k) {
            Element<double> const& e = *op->m_elems[k];
            std::string const name = MatName(*op, e);
            if (name == "$horiz_pol1") {
                EXPECT_NEAR(SignedArea(*op, e, n), 4.0, 1e-12);
                continue;
            }
            EXPECT_EQ(name, "$horiz_pol0_quad" + std::to_string(pieces++));
            area += SignedArea(*op, e, n);
        }
        EXPECT_GT(pieces, 1);
        EXPECT_NEAR(area, 13.0, 1e-9);
        EXPECT_EQ(op->m_edit_elems.Length(), 2);
    }
}

// A face lower than the tolerance is cut below its peak but has one level only, so its cuts
// make no piece: it stays in the host rather than being removed without a replacement.
TEST_F(SliceQuadNurbsTest, FaceWithoutPiecesStays) {
    PolyModel<double> mk;
    mk.Polygon({{{0, 0}, {4, 0}, {2, 0.3}}}, On(c_wall));
    auto op = Slice(mk.m, true, false, 0.5);
    EXPECT_EQ(op->SliceTol(), 0.5);
    ASSERT_TRUE(op);
    ASSERT_EQ(op->m_vert_faces.Length(), 1);
    EXPECT_GT(op->m_vert_faces[0]->CutCount(), 0);
    EXPECT_EQ(op->m_elems.Length(), 0);
    EXPECT_EQ(op->m_edit_elems.Length(), 0);
}

// The single-precision form slices alike; the record and the regression record.
TEST_F(SliceQuadNurbsTest, FloatFormAndRecords) {
    PolyModel<float> mk;
    mk.Polygon({c_gable}, On(c_turned));
    auto op = Slice(mk.m);
    ASSERT_TRUE(op);
    EXPECT_EQ(op->m_elems.Length(), 4);
    Vec3<double> const n = c_turned.du.Cross(c_turned.dv);
    double area = 0;
    for (int k = 0; k < op->m_elems.Length(); ++k) area += SignedArea(*op, *op->m_elems[k], n);
    EXPECT_NEAR(area, 10.0, 1e-4);
    std::unique_ptr<VaultObj> v(op->Vault());
    ASSERT_TRUE(v);
    EXPECT_EQ(v->m_op_key, SliceQuadNurbs<float>::c_skey);
    MemBlock block(256);
    MemBlockW w(block);
    ASSERT_TRUE(op->Export(w));
    Nurbs<float> back;
    MemBlockR r(block);
    ASSERT_TRUE(back.Import(r, op->DataVer()));
    EXPECT_EQ(back.m_elems.Length(), 4);
    EXPECT_EQ(back.m_mat_names.Length(), 2);
}

} // namespace
