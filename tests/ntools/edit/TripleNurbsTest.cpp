#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "PolyModelKit.h"
#include "RefModelKit.h"
#include "base/DynamicString.h"
#include "base/MemBlock.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/elem/PolygonIsland.h"
#include "geom/elem/Quad.h"
#include "geom/elem/Triangle.h"
#include "ntools/edit/TripleNurbs.h"
#include "ntools/edit/VaultObj.h"

namespace {

// A face of the corpus: the outline anticlockwise, the holes clockwise, in the XY plane.
struct FaceCase {
    char const* name;
    Loop2 outline;
    std::vector<Loop2> holes;
};

std::vector<FaceCase> const& Faces() {
    static std::vector<FaceCase> const s = {
        {"pentagon", {{0, 0}, {2, 0}, {3, 1}, {1, 3}, {-1, 1}}, {}},
        {"L concave", {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}}, {}},
        {"comb",
         {{0, 0},
          {7, 0},
          {7, 3},
          {6, 3},
          {6, 1},
          {5, 1},
          {5, 3},
          {4, 3},
          {4, 1},
          {3, 1},
          {3, 3},
          {0, 3}},
         {}},
        {"square with a hole",
         {{0, 0}, {4, 0}, {4, 4}, {0, 4}},
         {{{1, 1}, {1, 3}, {3, 3}, {3, 1}}}},
        {"four points and a hole", {{0, 0}, {6, 0}, {6, 6}, {0, 6}}, {{{2, 2}, {3, 4}, {4, 2}}}},
        {"concave with two holes",
         {{0, 0}, {10, 0}, {10, 6}, {6, 6}, {6, 3}, {4, 3}, {4, 6}, {0, 6}},
         {{{1, 1}, {1, 2}, {2, 2}, {2, 1}}, {{7, 1}, {7, 2}, {9, 2}, {9, 1}}}},
        // The hole's corner lies on the outline's bottom edge (a point of its own there).
        {"hole touching an outline edge",
         {{0, 0}, {4, 0}, {4, 4}, {0, 4}},
         {{{2, 0}, {1, 2}, {3, 2}}}},
        {"hexagon with three holes",
         {{2, 0}, {6, 0}, {8, 3}, {6, 6}, {2, 6}, {0, 3}},
         {{{2, 2}, {2, 3}, {3, 3}, {3, 2}},
          {{5, 2}, {5, 3}, {6, 3}, {6, 2}},
          {{3.5, 4}, {3.5, 5}, {4.5, 5}, {4.5, 4}}}},
    };
    return s;
}

// How a case is placed in space: a turn about an oblique axis and a shift, and the vertex the
// outline starts at.
struct Placement {
    char const* name;
    double angle;
    int start;
};

Placement const c_placements[] = {{"flat", 0.0, 0}, {"turned", 1.1, 0}, {"restarted", 0.7, 2}};

template <class T>
Vec3<T> Place(Placement const& pl, double x, double y) {
    // Rotation about the unit axis (1, 2, 2) / 3 by pl.angle (Rodrigues), then a shift.
    double const ax = 1.0 / 3, ay = 2.0 / 3, az = 2.0 / 3;
    double const c = std::cos(pl.angle), s = std::sin(pl.angle);
    double const px = x, py = y, pz = 0;
    double const d = ax * px + ay * py + az * pz;
    double const cx = ay * pz - az * py, cy = az * px - ax * pz, cz = ax * py - ay * px;
    return Vec3<T>(T(px * c + cx * s + ax * d * (1 - c) + 5),
                   T(py * c + cy * s + ay * d * (1 - c) - 3),
                   T(pz * c + cz * s + az * d * (1 - c) + 2));
}

// The map of a placement.
template <class T>
typename PolyModel<T>::Map At(Placement const& pl) {
    return [pl](double x, double y) {
        Vec3<T> const p = Place<T>(pl, x, y);
        return Vec3<double>(p.x, p.y, p.z);
    };
}

// A corpus face in a placement.
template <class T>
int AddFace(PolyModel<T>& mk, FaceCase const& f, Placement const& pl) {
    std::vector<Loop2> loops{f.outline};
    for (auto const& h : f.holes) loops.push_back(h);
    return mk.Polygon(loops, At<T>(pl), pl.start);
}

template <class T>
Vec3<double> D(Vec3<T> const& v) {
    return Vec3<double>(v.x, v.y, v.z);
}

// Newell's normal of a loop of stored points, twice the area long.
template <class T>
Vec3<double> Newell(Points<T> const& st, std::vector<Vec3<double>> const& p) {
    (void)st;
    Vec3<double> n(0, 0, 0);
    for (size_t k = 0; k < p.size(); ++k) {
        Vec3<double> const& a = p[k];
        Vec3<double> const& b = p[(k + 1) % p.size()];
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    return n;
}

template <class T>
std::vector<Vec3<double>> LoopPos(PolygonIsland<T> const& pol, int ih) {
    std::vector<Vec3<double>> out;
    Interval const r = pol.m_ih_ranges[ih];
    for (int k = 0; k < r.count; ++k)
        out.push_back(D(pol.m_points->m_pnts[pol.m_positions[r.start + k].m_pnt].m_pos));
    return out;
}

// The face's area and its outline's unit normal, from the input polygon.
template <class T>
double FaceArea(PolygonIsland<T> const& pol, Vec3<double>& unit) {
    Vec3<double> const n = Newell(*pol.m_points, LoopPos(pol, 0));
    double area = n.Length() / 2;
    unit = n * (1.0 / n.Length());
    for (int ih = 1; ih < pol.IhCount(); ++ih)
        area -= Newell(*pol.m_points, LoopPos(pol, ih)).Length() / 2;
    return area;
}

template <class T>
Vec3<double> TriCross(Nurbs<T> const& out, Triangle<T> const& t) {
    auto at = [&](int k) { return D(out.m_points.m_pnts[t.m_corners[k].m_pnt].m_pos); };
    return (at(1) - at(0)).Cross(at(2) - at(0));
}

// Triangulates the model, as a tool would: created by key, fed the model, built.
template <class T>
std::unique_ptr<TripleNurbs<T>> Triangulate(Nurbs<T> const& in) {
    std::unique_ptr<Cell> c(Cell::CreateBySKey(TripleNurbs<T>::c_skey));
    auto* op = dynamic_cast<TripleNurbs<T>*>(c.get());
    EXPECT_NE(op, nullptr);
    if (!op) return nullptr;
    c.release();
    std::unique_ptr<TripleNurbs<T>> out(op);
    out->Processing(in);
    out->Alloc();
    return out;
}

template <class T>
class TripleNurbsTest : public NurbsCellsTest {};
using Reals = ::testing::Types<double, float>;
TYPED_TEST_SUITE(TripleNurbsTest, Reals);

// Every face of the corpus, in every placement: its triangles cover it exactly (their areas
// add up to the face's, every triangle turns the way the face does), use only the face's own
// stored points, the face is listed as replaced, and the output is a valid model.
TYPED_TEST(TripleNurbsTest, CoversEveryFaceExactly) {
    using T = TypeParam;
    double const tol = std::is_same_v<T, float> ? 1e-4 : 1e-9;
    for (Placement const& pl : c_placements)
        for (FaceCase const& f : Faces()) {
            SCOPED_TRACE(std::string(f.name) + ", " + pl.name);
            PolyModel<T> mk;
            AddFace(mk, f, pl);
            // With its point topology, as a model read from the host comes to the operation.
            mk.m.AllocPntTopo();
            auto const& pol = static_cast<PolygonIsland<T> const&>(*mk.m.m_elems[0]);
            ASSERT_TRUE(pol.IsOrient());
            auto op = Triangulate(mk.m);
            ASSERT_TRUE(op);
            EXPECT_TRUE(op->IsValid());
            bool const quad = f.holes.empty() && f.outline.size() == 4;
            ASSERT_FALSE(quad);
            ASSERT_EQ(op->m_tri_ranges.Length(), 1);
            Interval const r = op->m_tri_ranges[0];
            EXPECT_EQ(r.start, 0);
            ASSERT_EQ(r.count, op->m_elems.Length());
            ASSERT_GT(r.count, 0);
            ASSERT_EQ(op->m_edit_elems.Length(), 1);
            EXPECT_EQ(op->m_edit_elems[0], 0);

            Vec3<double> unit;
            double const area = FaceArea(pol, unit);
            double sum = 0;
            std::vector<int> own;
            for (int k = 0; k < pol.m_positions.Length(); ++k)
                own.push_back(pol.m_positions[k].m_pnt);
            for (int k = 0; k < op->m_elems.Length(); ++k) {
                auto const* t = dynamic_cast<Triangle<T> const*>(op->m_elems[k]);
                ASSERT_NE(t, nullptr);
                Vec3<double> const c = TriCross(*op, *t);
                // A hole corner on an outline edge leaves a sliver of no area along that edge:
                // flat within rounding is allowed, turned over is not.
                EXPECT_GT(c.Dot(unit) / 2, -tol * area) << "triangle " << k << " inverted";
                sum += c.Length() / 2;
                for (int i = 0; i < 3; ++i)
                    EXPECT_NE(std::find(own.begin(), own.end(), t->m_corners[i].m_pnt), own.end());
            }
            EXPECT_NEAR(sum, area, tol * area);
            // The store is the input's, point for point.
            ASSERT_EQ(op->m_points.Length(), mk.m.m_points.Length());
        }
}

// A hole sharing a stored point with the outline: one corner of the hole is an outline corner.
TYPED_TEST(TripleNurbsTest, HoleSharingAnOutlinePoint) {
    using T = TypeParam;
    PolyModel<T> mk;
    std::vector<int> outline = mk.Pnts({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, At<T>(c_placements[1]));
    std::vector<int> hole = mk.Pnts({{1, 2}, {2, 1}}, At<T>(c_placements[1]));
    // (0, 0), (1, 2), (2, 1) runs clockwise: a hole of area 1.5.
    mk.Add(mk.Island({outline, {outline[0], hole[0], hole[1]}}));
    auto const& pol = static_cast<PolygonIsland<T> const&>(*mk.m.m_elems[0]);
    Vec3<double> unit;
    double const area = FaceArea(pol, unit);
    EXPECT_NEAR(area, 16.0 - 1.5, 1e-4);
    auto op = Triangulate(mk.m);
    ASSERT_TRUE(op);
    ASSERT_EQ(op->m_edit_elems.Length(), 1);
    ASSERT_GT(op->m_elems.Length(), 0);
    double sum = 0;
    for (int k = 0; k < op->m_elems.Length(); ++k) {
        auto const& t = dynamic_cast<Triangle<T> const&>(*op->m_elems[k]);
        Vec3<double> const c = TriCross(*op, t);
        EXPECT_GT(c.Dot(unit), 0.0);
        sum += c.Length() / 2;
    }
    EXPECT_NEAR(sum, area, 1e-4 * area);
}

// Four corners without a hole make one quad over the same references in the same order;
// triangles and quads come through as copies and are listed, so a commit re-creates them.
TYPED_TEST(TripleNurbsTest, QuadsAndCarriedElements) {
    using T = TypeParam;
    PolyModel<T> mk;
    Placement const& pl = c_placements[1];
    std::vector<int> q = mk.Pnts({{0, 0}, {2, 0}, {2, 1}, {0, 1}}, At<T>(pl));
    mk.Add(mk.Island({q}));
    mk.m.m_elems[0]->m_mat = 0;
    std::vector<int> t = mk.Pnts({{5, 0}, {6, 0}, {5, 1}}, At<T>(pl));
    mk.Add(new Triangle<T>(mk.m.m_points, nullptr, Vec3<int>(t[0], t[1], t[2])));
    std::vector<int> u = mk.Pnts({{8, 0}, {9, 0}, {9, 1}, {8, 1}}, At<T>(pl));
    mk.Add(new Quad<T>(mk.m.m_points, nullptr, Vec4<int>(u[0], u[1], u[2], u[3])));
    mk.m.m_mat_names.ReAlloc(1);
    *mk.m.m_mat_names[0] = DynamicString<char>("brick");
    mk.m.m_uv_names.ReAlloc(1);
    *mk.m.m_uv_names[0] = DynamicString<char>("uv");

    auto op = Triangulate(mk.m);
    ASSERT_TRUE(op);
    ASSERT_EQ(op->m_elems.Length(), 3);
    auto const* quad = dynamic_cast<Quad<T> const*>(op->m_elems[0]);
    ASSERT_NE(quad, nullptr);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(quad->m_corners[k].m_pnt, q[k]);
    EXPECT_EQ(quad->m_mat, 0);
    auto const* tri = dynamic_cast<Triangle<T> const*>(op->m_elems[1]);
    ASSERT_NE(tri, nullptr);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(tri->m_corners[k].m_pnt, t[k]);
    auto const* quad2 = dynamic_cast<Quad<T> const*>(op->m_elems[2]);
    ASSERT_NE(quad2, nullptr);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(quad2->m_corners[k].m_pnt, u[k]);
    ASSERT_EQ(op->m_edit_elems.Length(), 3);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(op->m_edit_elems[k], k);
    EXPECT_EQ(op->m_tri_ranges.Length(), 0);
    ASSERT_EQ(op->m_mat_names.Length(), 1);
    EXPECT_STREQ(op->m_mat_names[0]->Str(), "brick");
    ASSERT_EQ(op->m_uv_names.Length(), 1);
    EXPECT_STREQ(op->m_uv_names[0]->Str(), "uv");
}

// What is not an oriented polygon stays in the host: curves, and polygons whose orientation is
// unknown; nothing is listed for them.
TYPED_TEST(TripleNurbsTest, LeavesCurvesAndUnorientedPolygons) {
    using T = TypeParam;
    PolyModel<T> mk;
    std::vector<int> c = mk.Pnts({{0, 0}, {1, 0}, {2, 1}}, At<T>(c_placements[0]));
    DynamicArray<int> ids;
    for (int i : c) ids.Add(i, 4);
    mk.Add(new NurbsCurve<T>(mk.m.m_points, ids, false));
    std::vector<int> p = mk.Pnts({{0, 0}, {2, 0}, {3, 1}, {1, 3}, {-1, 1}}, At<T>(c_placements[0]));
    mk.Add(mk.Island({p}, -1));
    auto op = Triangulate(mk.m);
    ASSERT_TRUE(op);
    EXPECT_EQ(op->m_elems.Length(), 0);
    EXPECT_EQ(op->m_edit_elems.Length(), 0);
    EXPECT_EQ(op->m_tri_ranges.Length(), 0);
    EXPECT_EQ(op->m_points.Length(), mk.m.m_points.Length());
}

// A polygon the ear clipping cannot cover (its recorded orientation disagrees with its outline)
// keeps its place in the host: nothing is output for it and it is not listed as replaced, while
// the faces around it are converted. Its range entry says that no triangle was made.
TYPED_TEST(TripleNurbsTest, FailedPolygonStaysInTheHost) {
    using T = TypeParam;
    PolyModel<T> mk;
    std::vector<int> a = mk.Pnts({{0, 0}, {2, 0}, {3, 1}, {1, 3}, {-1, 1}}, At<T>(c_placements[1]));
    std::unique_ptr<PolygonIsland<T>> probe(mk.Island({a}));
    int const orient = probe->Orient().m_value;
    mk.Add(mk.Island({a}, 1 - orient));
    std::vector<int> b = mk.Pnts({{5, 0}, {7, 0}, {8, 1}, {6, 3}, {4, 1}}, At<T>(c_placements[1]));
    mk.Add(mk.Island({b}));
    auto op = Triangulate(mk.m);
    ASSERT_TRUE(op);
    ASSERT_EQ(op->m_tri_ranges.Length(), 2);
    EXPECT_EQ(op->m_tri_ranges[0].count, 0);
    EXPECT_EQ(op->m_tri_ranges[1].start, 0);
    EXPECT_EQ(op->m_tri_ranges[1].count, 3);
    EXPECT_EQ(op->m_elems.Length(), 3);
    ASSERT_EQ(op->m_edit_elems.Length(), 1);
    EXPECT_EQ(op->m_edit_elems[0], 1);
}

// The regression record holds the tolerance, the key, the input and the output, and the
// operation's record reads back as a model.
TYPED_TEST(TripleNurbsTest, VaultAndRecord) {
    using T = TypeParam;
    PolyModel<T> mk;
    AddFace(mk, Faces()[3], c_placements[0]);
    auto op = Triangulate(mk.m);
    ASSERT_TRUE(op);
    op->m_tolerance = T(1e-5);
    std::unique_ptr<VaultObj> v(op->Vault());
    ASSERT_TRUE(v);
    EXPECT_EQ(v->m_op_key, TripleNurbs<T>::c_skey);
    EXPECT_EQ(op->DataVer(), 2020.0);

    MemBlock block(256);
    MemBlockW w(block);
    ASSERT_TRUE(op->Export(w));
    TripleNurbs<T> back;
    MemBlockR r(block);
    ASSERT_TRUE(back.Import(r, op->DataVer()));
    EXPECT_EQ(back.m_elems.Length(), op->m_elems.Length());
}

} // namespace
