// Point in polygon (exact classifications, on-edge and on-vertex cases, the non-zero rule),
// polygon orientation and point in triangle, over every polygon form that exists.

#include "base/PlanarPolygon.h"
#include "base/IntrArr.h"
#include "base/VectorArray.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

namespace {

using Pt = std::pair<double, double>;

template <class T>
DynamicArray<Vec2<T>> PlanarPolygonPoly(std::vector<Pt> const& pts) {
    DynamicArray<Vec2<T>> a;
    for (Pt const& p : pts) a.Add(Vec2<T>(T(p.first), T(p.second)), 8);
    return a;
}

template <class T>
VectorArray<Vec2<T>, T> VPoly(std::vector<Pt> const& pts) {
    VectorArray<Vec2<T>, T> a;
    for (Pt const& p : pts) a.Add(Vec2<T>(T(p.first), T(p.second)), 8);
    return a;
}

template <class T>
Vec2<T> PlanarPolygonP(double x, double y) {
    return Vec2<T>(T(x), T(y));
}

std::vector<Pt> const c_planarPolygonSquare = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
std::vector<Pt> const c_squareCw = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};

constexpr e_InOutEdge c_in = e_InOutEdgeIn;
constexpr e_InOutEdge c_out = e_InOutEdgeOut;
constexpr e_InOutEdge c_on = e_InOutEdgeEdge;

struct InOutCase {
    double x, y;
    e_InOutEdge expected;
};

} // namespace

template <class T>
class PlanarPolygonT : public ::testing::Test {};
using PolygonTypes = ::testing::Types<double, float>;
TYPED_TEST_SUITE(PlanarPolygonT, PolygonTypes);

// The unit square with a boundary 0.001 wide, in both directions of travel.
TYPED_TEST(PlanarPolygonT, SquareWithTolerance) {
    using T = TypeParam;
    InOutCase const cases[] = {
        {0.5, 0.5, c_in},     {2, 0.5, c_out},        {-1, 0.5, c_out},      {0.5, 2, c_out},
        {0.5, -0.5, c_out},   {1, 0.5, c_on},         {1.0005, 0.5, c_on},   {0.9995, 0.5, c_on},
        {0.5, -0.0009, c_on}, {0.5, 1.002, c_out},    {0.5, 0.998, c_in},    {0, 0, c_on},
        {1, 1, c_on},         {1.0007, 1.0007, c_on}, {1.001, 1.001, c_out}, {-0.002, 0.5, c_out},
    };
    for (auto const* square : {&c_planarPolygonSquare, &c_squareCw}) {
        DynamicArray<Vec2<T>> const poly = PlanarPolygonPoly<T>(*square);
        for (InOutCase const& c : cases)
            EXPECT_EQ(IsPntInPolygonFnc(PlanarPolygonP<T>(c.x, c.y), poly, T(0.001)), c.expected)
                << c.x << ", " << c.y << (square == &c_planarPolygonSquare ? " acw" : " cw");
    }
    DynamicArray<Vec2<T>> const empty;
    EXPECT_EQ(IsPntInPolygonFnc(PlanarPolygonP<T>(0.5, 0.5), empty, T(0.001)), c_out);
    EXPECT_EQ(IsPntInPolygonFnc(PlanarPolygonP<T>(0, 0), empty, T(0.001)), c_out);
}

// With tol 0 only exact boundary points are on it, and rays through vertices and along
// horizontal edges must count each passage once and each touch not at all.
TYPED_TEST(PlanarPolygonT, ExactBoundaryAndVertexRays) {
    using T = TypeParam;
    struct Case {
        char const* name;
        std::vector<Pt> poly;
        InOutCase c;
    };
    std::vector<Pt> const diamond = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    // a U: two arms joined at the bottom, the notch between them open at the top
    std::vector<Pt> const u = {{0, 0}, {3, 0}, {3, 2}, {2, 2}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    // the vertex at (-4.9, 1) is the upper end of the first edge, and 5.28 + (-4.9 - 5.28)
    // rounds to -4.8999999999999995: the crossing must still count as the vertex
    std::vector<Pt> const apex = {{5.28, 0}, {-4.9, 1}, {0, 0}};
    std::vector<Case> const cases = {
        {"on bottom edge", c_planarPolygonSquare, {0.5, 0, c_on}},
        {"on right edge", c_planarPolygonSquare, {1, 0.25, c_on}},
        {"on a vertex", c_planarPolygonSquare, {1, 1, c_on}},
        {"just inside", c_planarPolygonSquare, {0.5, 1e-7, c_in}},
        {"just outside", c_planarPolygonSquare, {0.5, -1e-7, c_out}},
        {"ray through a vertex from inside", diamond, {0, 0, c_in}},
        {"ray through a passing vertex from outside", diamond, {-2, 0, c_out}},
        {"ray past the touching top corner", diamond, {-2, 1, c_out}},
        {"ray past the touching bottom corner", diamond, {-2, -1, c_out}},
        {"ray along the bottom edge, outside", c_planarPolygonSquare, {-1, 0, c_out}},
        {"ray along the top edge, outside", c_planarPolygonSquare, {-1, 1, c_out}},
        {"U: left of it, ray along the notch floor", u, {-1, 1, c_out}},
        {"U: left arm, ray along the notch floor", u, {0.5, 1, c_in}},
        {"U: on the notch floor", u, {1.5, 1, c_on}},
        {"U: in the notch", u, {1.5, 1.5, c_out}},
        {"U: right arm at the floor's height", u, {2.5, 1, c_in}},
        {"U: left of it, ray through both arm tops", u, {-1, 2, c_out}},
        {"U: below the notch", u, {1.5, 0.5, c_in}},
        {"apex touched by the ray", apex, {-10, 1, c_out}},
        {"apex itself", apex, {-4.9, 1, c_on}},
    };
    for (Case const& c : cases) {
        if (sizeof(T) == sizeof(float) && c.poly == apex) continue; // the values are double's
        DynamicArray<Vec2<T>> const poly = PlanarPolygonPoly<T>(c.poly);
        EXPECT_EQ(IsPntInPolygonFnc(PlanarPolygonP<T>(c.c.x, c.c.y), poly, T(0)), c.c.expected)
            << c.name;
        // reversed, the same answer
        DynamicArray<Vec2<T>> rev = poly;
        rev.Reverse();
        EXPECT_EQ(IsPntInPolygonFnc(PlanarPolygonP<T>(c.c.x, c.c.y), rev, T(0)), c.c.expected)
            << c.name;
    }
}

// Non-zero winding: overlapping loops are inside where they overlap.
TYPED_TEST(PlanarPolygonT, NonZeroWindingRule) {
    using T = TypeParam;
    std::vector<Pt> twice = c_planarPolygonSquare;
    twice.insert(twice.end(), c_planarPolygonSquare.begin(), c_planarPolygonSquare.end());
    DynamicArray<Vec2<T>> const doubled = PlanarPolygonPoly<T>(twice);
    EXPECT_EQ(IsPntInPolygonFnc(PlanarPolygonP<T>(0.5, 0.5), doubled, T(0)), c_in);
    EXPECT_EQ(IsPntInPolygonFnc(PlanarPolygonP<T>(1.5, 0.5), doubled, T(0)), c_out);

    // a pentagram: its centre is wound twice (even-odd would call it outside), its points once
    std::vector<Pt> const star = {
        {0, 10}, {5.878, -8.09}, {-9.511, 3.09}, {9.511, 3.09}, {-5.878, -8.09}};
    DynamicArray<Vec2<T>> const s = PlanarPolygonPoly<T>(star);
    EXPECT_EQ(IsPntInPolygonFnc(PlanarPolygonP<T>(0, 0), s, T(0)), c_in);
    EXPECT_EQ(IsPntInPolygonFnc(PlanarPolygonP<T>(0, 7), s, T(0)), c_in);
    EXPECT_EQ(IsPntInPolygonFnc(PlanarPolygonP<T>(8, 8), s, T(0)), c_out);
    EXPECT_EQ(IsPntInPolygonFnc(PlanarPolygonP<T>(0, -7), s, T(0)),
              c_out); // between two lower points

    // two loops in opposite directions over the same square cancel out
    std::vector<Pt> both = c_planarPolygonSquare;
    both.insert(both.end(), c_squareCw.begin(), c_squareCw.end());
    EXPECT_EQ(IsPntInPolygonFnc(PlanarPolygonP<T>(0.5, 0.5), PlanarPolygonPoly<T>(both), T(0)),
              c_out);
}

// Every form lists the same polygon and gets the same answers.
TYPED_TEST(PlanarPolygonT, FormsAgree) {
    using T = TypeParam;
    // the square as items 2 to 5 of a longer array
    DynamicArray<Vec2<T>> const big =
        PlanarPolygonPoly<T>({{9, 9}, {8, 8}, {0, 0}, {1, 0}, {1, 1}, {0, 1}});
    Interval const run{2, 4};
    IntrArr<Vec2<T>, DynamicArray<Vec2<T>>> const view{big, run};
    IntrArr<Vec2<T>, DynamicArray<Vec2<T>> const> const constView{big, run};
    Vec4<Vec2<T>> const quad(PlanarPolygonP<T>(0, 0), PlanarPolygonP<T>(1, 0),
                             PlanarPolygonP<T>(1, 1), PlanarPolygonP<T>(0, 1));
    InOutCase const cases[] = {
        {0.5, 0.5, c_in}, {2, 0.5, c_out}, {1, 0.5, c_on}, {0, 1, c_on}, {8, 8, c_out}};
    for (InOutCase const& c : cases) {
        Vec2<T> const p = PlanarPolygonP<T>(c.x, c.y);
        EXPECT_EQ(IsPntInPolygonFnc(p, view, T(1e-4)), c.expected) << c.x << ", " << c.y;
        EXPECT_EQ(IsPntInPolygonFnc(p, constView, T(1e-4)), c.expected) << c.x << ", " << c.y;
        EXPECT_EQ(IsPntInPolygonFnc(p, quad, T(1e-4)), c.expected) << c.x << ", " << c.y;
    }
    // an empty run is an empty polygon
    Interval const none{3, 0};
    IntrArr<Vec2<T>, DynamicArray<Vec2<T>>> const emptyView{big, none};
    EXPECT_EQ(IsPntInPolygonFnc(PlanarPolygonP<T>(0.5, 0.5), emptyView, T(1)), c_out);
}

TEST(PlanarPolygon, VectorArrayFormOfDouble) {
    VectorArray<Vec2<double>, double> const poly = VPoly<double>(c_squareCw);
    EXPECT_EQ(IsPntInPolygonFnc(Vec2<double>(0.5, 0.5), poly, 0.0), c_in);
    EXPECT_EQ(IsPntInPolygonFnc(Vec2<double>(0.5, 1.0), poly, 0.0), c_on);
    EXPECT_EQ(IsPntInPolygonFnc(Vec2<double>(1.5, 0.5), poly, 0.0), c_out);
}

// ---- Orientation ---------------------------------------------------------------------------

TYPED_TEST(PlanarPolygonT, OrientationOfArrays) {
    using T = TypeParam;
    struct Case {
        char const* name;
        std::vector<Pt> poly;
        bool acw;
        int cwAcw;
    };
    std::vector<Case> const cases = {
        {"acw square", c_planarPolygonSquare, true, 1},
        {"cw square", c_squareCw, false, 0},
        {"acw square, second vertex repeated", {{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}}, true, 1},
        {"cw square, a vertex repeated", {{0, 0}, {0, 1}, {0, 1}, {1, 1}, {1, 0}}, false, 0},
        {"acw concave L", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, true, 1},
        {"cw concave L", {{0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}, {0, 0}}, false, 0},
        {"acw triangle", {{0, 0}, {4, 1}, {1, 3}}, true, 1},
        {"collinear three", {{0, 0}, {1, 1}, {2, 2}}, false, -1},
        {"two points", {{0, 0}, {1, 0}}, true, -1},
        {"one point", {{3, 3}}, true, -1},
        {"no point", {}, true, -1},
        {"all on one point", {{1, 1}, {1, 1}, {1, 1}}, false, -1},
    };
    for (Case const& c : cases) {
        DynamicArray<Vec2<T>> const poly = PlanarPolygonPoly<T>(c.poly);
        VectorArray<Vec2<T>, T> const vpoly = VPoly<T>(c.poly);
        EXPECT_EQ(CalcAcwOrient2dFnc<T>(poly), c.acw) << c.name;
        EXPECT_EQ(CalcAcwOrient2dFnc<T>(vpoly), c.acw) << c.name;
        EXPECT_EQ(CalcCwAcw2dFnc<T>(poly).m_value, c.cwAcw) << c.name;
    }
}

TYPED_TEST(PlanarPolygonT, OrientationOfTriangleForm) {
    using T = TypeParam;
    Vec3<Vec2<T>> const acw(PlanarPolygonP<T>(0, 0), PlanarPolygonP<T>(1, 0),
                            PlanarPolygonP<T>(0, 1));
    Vec3<Vec2<T>> const cw(PlanarPolygonP<T>(0, 0), PlanarPolygonP<T>(0, 1),
                           PlanarPolygonP<T>(1, 0));
    Vec3<Vec2<T>> const flat(PlanarPolygonP<T>(0, 0), PlanarPolygonP<T>(1, 0),
                             PlanarPolygonP<T>(2, 0));
    EXPECT_TRUE(CalcAcwOrient2dFnc<T>(acw));
    EXPECT_FALSE(CalcAcwOrient2dFnc<T>(cw));
    EXPECT_FALSE(CalcAcwOrient2dFnc<T>(flat));
}

// Index forms: no early answer, so fewer than three indexes give false.
TEST(PlanarPolygon, OrientationOfIndexedPoints) {
    DynamicArray<Vec2<double>> const pts =
        PlanarPolygonPoly<double>({{1, 1}, {0, 0}, {0, 1}, {1, 0}, {5, 5}});
    VectorArray<Vec2<double>, double> const vpts =
        VPoly<double>({{1, 1}, {0, 0}, {0, 1}, {1, 0}, {5, 5}});
    struct Case {
        std::vector<int> idx;
        bool acw;
    };
    Case const cases[] = {
        {{1, 3, 0, 2}, true},  // (0,0) (1,0) (1,1) (0,1)
        {{1, 2, 0, 3}, false}, // (0,0) (0,1) (1,1) (1,0)
        {{3, 0, 2, 1}, true},  // the same acw square from another start
        {{1, 3}, false},       // two points
        {{1}, false},          // one point
        {{}, false},           // none
        {{1, 3, 4}, true},     // (0,0) (1,0) (5,5)
        {{4, 3, 1}, false},
    };
    for (Case const& c : cases) {
        DynamicArray<int> idx;
        for (int i : c.idx) idx.Add(i, 4);
        EXPECT_EQ(CalcAcwOrient2dFnc<double>(pts, idx), c.acw) << c.idx.size();
        EXPECT_EQ(CalcAcwOrient2dFnc<double>(vpts, idx), c.acw) << c.idx.size();
        // the same list as a run inside a longer index array
        DynamicArray<int> longer;
        longer.Add(4, 8);
        for (int i : c.idx) longer.Add(i, 8);
        longer.Add(0, 8);
        Interval const run{1, static_cast<int>(c.idx.size())};
        IntrArr<int, DynamicArray<int>> const view{longer, run};
        EXPECT_EQ(CalcAcwOrient2dFnc<double>(pts, view), c.acw) << c.idx.size();
    }
}

// ---- Point in triangle ---------------------------------------------------------------------

TYPED_TEST(PlanarPolygonT, PointInTriangle) {
    using T = TypeParam;
    Vec2<T> const a = PlanarPolygonP<T>(0, 0), b = PlanarPolygonP<T>(1, 0),
                  c = PlanarPolygonP<T>(0, 1);
    struct Case {
        double x, y;
        bool in;
    };
    Case const cases[] = {
        {0.25, 0.25, true},  {1, 1, false}, {0.5, 0, true}, // on an edge
        {0, 0, true},                                       // on a vertex
        {0.5, 0.5, true},                                   // on the hypotenuse
        {0.5, -1e-11, true},                                // outside by less than 1e-10
        {0.5, -1e-9, false},                                // outside by more
        {2, 0, false},       // on the line of an edge, beyond the segment
        {-1e-9, 0.5, false}, // outside the left edge
        {-0.5, 1.5, false},  // beyond the hypotenuse
    };
    for (Case const& k : cases) {
        Vec2<T> const p = PlanarPolygonP<T>(k.x, k.y);
        EXPECT_EQ(IsPntInTriangleFncAcw(p, a, b, c), k.in) << k.x << ", " << k.y;
        EXPECT_EQ(IsPntInTriangleFnc(p, a, b, c, true), k.in) << k.x << ", " << k.y;
        // a c b runs clockwise: the clockwise test gives the same answers
        EXPECT_EQ(IsPntInTriangleFncCw(p, a, c, b), k.in) << k.x << ", " << k.y;
        EXPECT_EQ(IsPntInTriangleFnc(p, a, c, b, false), k.in) << k.x << ", " << k.y;
        // the test of the wrong orientation: every point here lies to the inner side of some
        // edge and far from it, so none passes
        EXPECT_FALSE(IsPntInTriangleFncCw(p, a, b, c)) << k.x << ", " << k.y;
        EXPECT_FALSE(IsPntInTriangleFncAcw(p, a, c, b)) << k.x << ", " << k.y;
    }
}
