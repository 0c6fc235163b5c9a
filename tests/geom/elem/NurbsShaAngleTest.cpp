// The range of angles between the normals of two surfaces along their shared edge: linear
// surfaces (one angle), grid surfaces at smooth joins, kinks and twists, the pairing of the
// edge points by direction, edges along a closed direction, and the failure answers.

#include "GridModelKit.h"
#include "NurbsTestElem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <type_traits>
#include <vector>

namespace {

template <class T>
T ShaAngleTol() {
    // The arc cosine near 1 magnifies the rounding of the cosine: about sqrt(2 eps).
    return std::is_same_v<T, float> ? T(2e-3) : T(1e-6);
}

template <class T>
void ExpectRange(Vec2<T> const& r, double lo, double hi) {
    EXPECT_NEAR(static_cast<double>(r.x), lo, static_cast<double>(ShaAngleTol<T>()));
    EXPECT_NEAR(static_cast<double>(r.y), hi, static_cast<double>(ShaAngleTol<T>()));
}

template <class T>
void ExpectNone(Vec2<T> const& r) {
    EXPECT_EQ(r.x, std::numeric_limits<T>::max());
    EXPECT_EQ(r.y, std::numeric_limits<T>::lowest());
}

template <class T>
class NurbsShaAngleTest : public ::testing::Test {
protected:
    GridModel<T> g;

    // Two bilinear patches (2 x 2 grids, rows along x) sharing the edge x = 2, y 0..1: A over
    // x 0..2 with its corner (0, 1) raised to za, B over x 2..4 with its corner (4, 1) raised
    // to zb. Along the shared edge A's normal is (za v, 0, 2) and B's (-zb v, 0, 2) (both
    // d/du x d/dv, not normalised), v the height y. A.e1 runs up the edge, B.e3 down it.
    void TwoPatches(double za, double zb) {
        int const a00 = g.Pnt(0, 0, 0);
        int const a01 = g.Pnt(0, 1, za);
        int const s0 = g.Pnt(2, 0, 0);
        int const s1 = g.Pnt(2, 1, 0);
        int const b10 = g.Pnt(4, 0, 0);
        int const b11 = g.Pnt(4, 1, zb);
        g.AddNurbs({{a00, a01}, {s0, s1}});
        g.AddNurbs({{s0, s1}, {b10, b11}});
        g.Prepare();
    }
};

using Reals = ::testing::Types<double, float>;
TYPED_TEST_SUITE(NurbsShaAngleTest, Reals);

} // namespace

TYPED_TEST(NurbsShaAngleTest, TrianglesInOnePlaneAndFolded) {
    using T = TypeParam;
    using G = GridModel<T>;
    auto& g = this->g;
    // Unit square split along 0-2; point 4 lifts a third triangle over the diagonal so that
    // its plane stands upright on it; points 5, 6, 7 lie on one line.
    int const p0 = g.Pnt(0, 0, 0);
    int const p1 = g.Pnt(1, 0, 0);
    int const p2 = g.Pnt(1, 1, 0);
    int const p3 = g.Pnt(0, 1, 0);
    int const p4 = g.Pnt(0.5, 0.5, 0.7);
    int const p5 = g.Pnt(3, 0, 0);
    int const p6 = g.Pnt(4, 0, 0);
    int const a = g.AddTri(p0, p1, p2);
    int const b = g.AddTri(p0, p2, p3);
    int const c = g.AddTri(p0, p2, p4);
    int const line = g.AddTri(p5, p6, g.Pnt(5, 0, 0));
    g.Prepare();
    // Normals on the same side: no angle; the directions do not matter.
    ExpectRange(g.m.CalcShaEdgesAngleRange(G::SE(a, 2, 0), G::SE(b, 0, 1)), 0.0, 0.0);
    ExpectRange(g.m.CalcShaEdgesAngleRange(G::SE(a, 2, -1), G::SE(b, 0, -1)), 0.0, 0.0);
    // Folded upright: a right angle, as both minimum and maximum.
    double const half = std::numbers::pi / 2.0;
    ExpectRange(g.m.CalcShaEdgesAngleRange(G::SE(a, 2, 0), G::SE(c, 0, 1)), half, half);
    ExpectRange(g.m.CalcShaEdgesAngleRange(G::SE(c, 0, 1), G::SE(a, 2, 0)), half, half);
    // Independent check of the folded pair from the two planes' normals.
    Vec3<T> na;
    Vec3<T> nc;
    ASSERT_TRUE(dynamic_cast<Surface<T> const*>(g.m.m_elems[a])->CalcSurfNorm(na));
    ASSERT_TRUE(dynamic_cast<Surface<T> const*>(g.m.m_elems[c])->CalcSurfNorm(nc));
    EXPECT_NEAR(static_cast<double>(na.Dot(nc)), 0.0, 1e-6);
    // A triangle without a normal (its corners on one line) has no angle.
    ExpectNone(g.m.CalcShaEdgesAngleRange(G::SE(a, 0, 0), G::SE(line, 0, 0)));
}

TYPED_TEST(NurbsShaAngleTest, SmoothJoinOfGridSurfacesIsFlat) {
    using G = GridModel<TypeParam>;
    this->TwoPatches(0, 0);
    ExpectRange(this->g.m.CalcShaEdgesAngleRange(G::SE(0, 1, 1), G::SE(1, 3, 0)), 0.0, 0.0);
}

TYPED_TEST(NurbsShaAngleTest, KinkOfGridSurfacesGivesOneAngleAlongTheEdge) {
    using G = GridModel<TypeParam>;
    auto& g = this->g;
    // A 3 x 3 patch in z = 0 over x 0..2, y 0..2, and one bent up by 45 degrees along x = 2.
    std::vector<std::vector<int>> a(3, std::vector<int>(3));
    std::vector<std::vector<int>> b(3, std::vector<int>(3));
    for (int u = 0; u < 3; ++u)
        for (int v = 0; v < 3; ++v) a[u][v] = g.Pnt(u, v, 0);
    for (int u = 0; u < 3; ++u)
        for (int v = 0; v < 3; ++v) b[u][v] = u == 0 ? a[2][v] : g.Pnt(2 + u, v, u);
    g.AddNurbs(a);
    g.AddNurbs(b);
    g.Prepare();
    double const quarter = std::numbers::pi / 4.0;
    ExpectRange(g.m.CalcShaEdgesAngleRange(G::SE(0, 1, 1), G::SE(1, 3, 0)), quarter, quarter);
    ExpectRange(g.m.CalcShaEdgesAngleRange(G::SE(1, 3, 0), G::SE(0, 1, 1)), quarter, quarter);
}

TYPED_TEST(NurbsShaAngleTest, GridSurfaceAgainstALinearSurface) {
    using T = TypeParam;
    using G = GridModel<T>;
    auto& g = this->g;
    // A flat (and B twisted) as in TwoPatches; on A's left side (x = 0, edge 3 running down)
    // a quad rising to the left by 45 degrees: its normal lies along (1, 0, 1), 45 degrees
    // from A's (along z) at both points of the edge, or 135 when the two point apart.
    this->TwoPatches(0, 2);
    int const q = g.AddQuad(0, 1, g.Pnt(-2, 1, 2), g.Pnt(-2, 0, 2));
    g.m.AllocPntTopo();
    Vec3<T> nq;
    ASSERT_TRUE(dynamic_cast<Surface<T> const*>(g.m.m_elems[q])->CalcSurfNorm(nq));
    EXPECT_NEAR(static_cast<double>(nq.x), static_cast<double>(nq.z), 1e-6);
    // Either normal may point to either side: the expected angle is the one between the
    // quad's normal and the flat patch's normal, which is along z.
    Vec3<T> na;
    ASSERT_TRUE(dynamic_cast<Surface<T> const*>(g.m.m_elems[0])->CalcSurfNorm(na));
    EXPECT_NEAR(std::abs(static_cast<double>(na.z)), 1.0, 1e-6);
    double const lean = std::acos(static_cast<double>(na.z * nq.z / nq.Length()));
    EXPECT_NEAR(std::min(lean, std::numbers::pi - lean), std::numbers::pi / 4.0, 1e-5);
    // The quad's edge 0 runs up x = 0: against A.e3, so with the quad's orientation negated.
    int const against = g.m.m_elems[q]->Orient().m_value == 0 ? 1 : 0;
    ExpectRange(g.m.CalcShaEdgesAngleRange(G::SE(0, 3, 1), G::SE(q, 0, against)), lean, lean);
    ExpectRange(g.m.CalcShaEdgesAngleRange(G::SE(q, 0, against), G::SE(0, 3, 1)), lean, lean);
    SurfEtp other;
    ASSERT_TRUE(g.m.CalcEdgIncidSEtp(other, G::SE(0, 3, 1)));
    EXPECT_EQ(other.m_elem, q);
    EXPECT_EQ(other.m_edg, 0);
    EXPECT_EQ(other.m_orient.m_value, against);
}

TYPED_TEST(NurbsShaAngleTest, TwistGivesARangeFromSmoothToKinked) {
    using G = GridModel<TypeParam>;
    // B twisted: its normal turns from (0, 0, 2) at y = 0 to (-2, 0, 2) at y = 1 along the
    // edge, while A stays flat.
    this->TwoPatches(0, 2);
    double const quarter = std::numbers::pi / 4.0;
    ExpectRange(this->g.m.CalcShaEdgesAngleRange(G::SE(0, 1, 1), G::SE(1, 3, 0)), 0.0, quarter);
    ExpectRange(this->g.m.CalcShaEdgesAngleRange(G::SE(1, 3, 0), G::SE(0, 1, 1)), 0.0, quarter);
}

TYPED_TEST(NurbsShaAngleTest, EdgePointsArePairedByTheDirections) {
    using T = TypeParam;
    using G = GridModel<T>;
    // Both patches twisted alike: at each point of the edge the two normals agree, while the
    // normals at the two ends differ by 45 degrees. Paired point by point the range is 0;
    // paired end against the other end it is 45 degrees throughout.
    this->TwoPatches(-2, 2);
    auto& m = this->g.m;
    double const quarter = std::numbers::pi / 4.0;
    struct Case {
        int oa; // direction of A.e1 (up the edge)
        int ob; // direction of B.e3 (down the edge)
        double angle;
    };
    // Direction 1 (the grid surfaces' Orient) or -1: along the stored direction; 0 against.
    for (Case const& c : std::vector<Case>{{1, 0, 0.0},
                                           {-1, 0, 0.0},
                                           {0, 1, 0.0},
                                           {0, -1, 0.0},
                                           {1, 1, quarter},
                                           {1, -1, quarter},
                                           {-1, -1, quarter},
                                           {0, 0, quarter}}) {
        SCOPED_TRACE(::testing::Message() << "A " << c.oa << " B " << c.ob);
        ExpectRange(m.CalcShaEdgesAngleRange(G::SE(0, 1, c.oa), G::SE(1, 3, c.ob)), c.angle,
                    c.angle);
    }
    // The shared edge the model finds for A.e1 used upwards comes with the direction that
    // pairs the points.
    SurfEtp other;
    ASSERT_TRUE(m.CalcEdgIncidSEtp(other, G::SE(0, 1, 1)));
    EXPECT_EQ(other.m_elem, 1);
    EXPECT_EQ(other.m_edg, 3);
    ExpectRange(m.CalcShaEdgesAngleRange(G::SE(0, 1, 1), other), 0.0, 0.0);
}

TYPED_TEST(NurbsShaAngleTest, EdgeAlongAClosedDirection) {
    using T = TypeParam;
    using G = GridModel<T>;
    auto& g = this->g;
    // A tube closed in U (eight points round an octagon of radius 1, rows repeating the first
    // at the end), z 0..1, and a cone from its top ring out to radius 2 at z = 2. Both are
    // the same periodic spline in U, so B(u, v) = (1 + v) (C(u) + z): along the shared ring
    // the tube's normal is horizontal and the cone's leans by atan(r) from it (r the ring's
    // radius there), the same at every point by symmetry.
    std::vector<int> r0, r1, r2;
    for (int k = 0; k < 8; ++k) {
        double const a = 2.0 * std::numbers::pi * k / 8.0;
        r0.push_back(g.Pnt(std::cos(a), std::sin(a), 0));
        r1.push_back(g.Pnt(std::cos(a), std::sin(a), 1));
        r2.push_back(g.Pnt(2 * std::cos(a), 2 * std::sin(a), 2));
    }
    std::vector<std::vector<int>> tube;
    std::vector<std::vector<int>> cone;
    for (int k = 0; k <= 8; ++k) {
        tube.push_back({r0[k % 8], r1[k % 8]});
        cone.push_back({r1[k % 8], r2[k % 8]});
    }
    int const a = g.AddNurbs(tube);
    int const b = g.AddNurbs(cone);
    g.Prepare();
    auto const& ga = *dynamic_cast<GridSurface<T> const*>(g.m.m_elems[a]);
    ASSERT_TRUE(ga.m_closed_u);
    // The tube's top edge (edge 2, u falling) and the cone's bottom edge (edge 0, u rising).
    EdgTopo const top{a, 0, 2};
    ASSERT_GT(ga.EdgPntCount(top), ga.EdgPntTpCount(top));
    PntTopo t;
    ga.CalcPT(t, a, 0, 2, 0);
    Vec3<T> p;
    ga.CalcIsoPnt(p, t);
    double const r = std::hypot(static_cast<double>(p.x), static_cast<double>(p.y));
    double const lean = std::atan(r);
    // The tube's edge runs u falling, the cone's u rising: paired point by point when exactly
    // one of them is used against its stored direction. Positions of the tube's edge in its
    // overlap rows wrap onto the rows they repeat.
    for (Vec2<int> const d :
         {Vec2<int>(1, 0), Vec2<int>(-1, 0), Vec2<int>(0, 1), Vec2<int>(0, -1)}) {
        SCOPED_TRACE(::testing::Message() << d.x << " " << d.y);
        Vec2<T> const got = g.m.CalcShaEdgesAngleRange(G::SE(a, 2, d.x), G::SE(b, 0, d.y));
        ASSERT_LE(got.x, got.y);
        EXPECT_NEAR(static_cast<double>(got.y - got.x), 0.0, 10 * ShaAngleTol<T>());
        double const w = static_cast<double>(got.x);
        EXPECT_TRUE(std::abs(w - lean) < 1e-3 || std::abs(w - (std::numbers::pi - lean)) < 1e-3)
            << w << " vs " << lean;
    }
    // Paired with the ring turned against itself, the normals meet at different places round
    // the ring and the angles spread.
    for (Vec2<int> const d : {Vec2<int>(1, 1), Vec2<int>(0, 0)}) {
        Vec2<T> const got = g.m.CalcShaEdgesAngleRange(G::SE(a, 2, d.x), G::SE(b, 0, d.y));
        EXPECT_GT(static_cast<double>(got.y - got.x), 0.1);
    }
}

TYPED_TEST(NurbsShaAngleTest, NothingToCompare) {
    using T = TypeParam;
    using G = GridModel<T>;
    auto& g = this->g;
    this->TwoPatches(0, 0);
    int const c0 = g.Pnt(9, 9, 9);
    int const c1 = g.Pnt(10, 9, 9);
    AddRecElem(g.m, {{c0, c1}}, e_ElemCurve);
    // An empty NURBS surface: its edges have no points.
    int const empty = g.Append(new NurbsSurface<T>(g.m.m_points));
    ExpectNone(g.m.CalcShaEdgesAngleRange(G::SE(empty, 1, 1), G::SE(1, 3, 0)));
    ExpectNone(g.m.CalcShaEdgesAngleRange(G::SE(-1, 1, 1), G::SE(1, 3, 0)));
    ExpectNone(g.m.CalcShaEdgesAngleRange(G::SE(0, 1, 1), G::SE(9, 3, 0)));
    // A curve is no surface: no normal to compare.
    ExpectNone(g.m.CalcShaEdgesAngleRange(G::SE(2, 0, -1), G::SE(0, 1, 1)));
    ExpectNone(g.m.CalcShaEdgesAngleRange(G::SE(0, 1, 1), G::SE(2, 0, -1)));
}
