#include "geom/elem/TripleLwPolygon.h"

#include "BridgeFixture.h"

#include "base/Line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

namespace {

using bridge_test::Shape;

template <class T>
class TripleLwPolygonTest : public ::testing::Test {};
using Reals = ::testing::Types<double, float>;
TYPED_TEST_SUITE(TripleLwPolygonTest, Reals);

template <class T>
DynamicArray<Vec2<T>> Positions(std::vector<std::pair<double, double>> const& pts) {
    DynamicArray<Vec2<T>> a;
    for (auto const& p : pts) a.Add(Vec2<T>(T(p.first), T(p.second)), 16);
    return a;
}

DynamicArray<int> Items(int n) {
    DynamicArray<int> a;
    for (int k = 0; k < n; ++k) a.Add(k, 16);
    return a;
}

DynamicArray<int> Items(std::vector<int> const& v) {
    DynamicArray<int> a;
    for (int k : v) a.Add(k, 16);
    return a;
}

std::vector<std::vector<int>> Tris(DynamicArray<Vec3<int>> const& t) {
    std::vector<std::vector<int>> out;
    for (int k = 0; k < t.Length(); ++k) out.push_back({t[k].x, t[k].y, t[k].z});
    return out;
}

// The same clipping written straight from its rules (with zero-length edges dropped), over
// the ring walk of the public ear test: the fast clipping must cut exactly the same triangles.
template <class T, class I>
void ReferenceClip(DynamicArray<Vec3<I>>& tris, DynamicArray<Vec2<T>> const& pos,
                   DynamicArray<I> const& items, e_CwAcw orient) {
    int const n = items.Length();
    if (pos.Length() < 3 || n < 3) return;
    BStack<I>* cur = new BStack<I>(items.m_buffer, n);
    int idle = 0;
    while (cur != nullptr && idle <= n) {
        ++idle;
        BStack<I>* R = cur;
        BStack<I>* P = R->m_prev;
        BStack<I>* N = R->m_next;
        Vec2<T> const p = pos[P->m_index], r = pos[R->m_index], q = pos[N->m_index];
        T const crossT = (r.x - p.x) * (q.y - r.y) - (r.y - p.y) * (q.x - r.x);
        double const cross = crossT;
        int turn = cross > 1e-10 ? 1 : (cross < -1e-10 ? 0 : -1);
        if (turn < 0 && (ItemPnt(R->m_value) == ItemPnt(N->m_value) || r == q)) {
            cur = BStack<I>::DeleteItem(R); // a zero-length edge
            idle = 0;
            continue;
        }
        if (turn < 0 || turn != orient.m_value ||
            TriangleIntersectWithRestPolygon<T, I>(R, pos, nullptr, orient.m_value != 0)) {
            cur = N;
            continue;
        }
        if (ItemPnt(P->m_value) == ItemPnt(N->m_next->m_value)) {
            tris.Add(Vec3<I>(P->m_value, R->m_value, N->m_value), n);
            BStack<I>* NN = N->m_next;
            BStack<I>::DeleteItem(R);
            BStack<I>::DeleteItem(N);
            cur = BStack<I>::DeleteItem(NN);
            idle = 0;
            continue;
        }
        double const angle = Angle3pnt2D<T>(p, r, q);
        // A zero angle is a spike only when the turn is within the rounding of the edges'
        // lengths; a thinner ear with real area is cut.
        double const lengths = std::hypot(double(r.x) - p.x, double(r.y) - p.y) *
                               std::hypot(double(q.x) - r.x, double(q.y) - r.y);
        if (angle == 0.0 &&
            std::fabs(cross) <= 16.0 * std::numeric_limits<T>::epsilon() * lengths) {
            cur = BStack<I>::DeleteItem(R);
        } else if (angle > 3.1405926535897932) {
            cur = N;
        } else {
            tris.Add(Vec3<I>(P->m_value, R->m_value, N->m_value), n);
            BStack<I>::DeleteItem(R);
            cur = P;
            idle = 0;
        }
    }
    delete cur;
}

template <class T>
double TriArea(DynamicArray<Vec2<T>> const& pos, Vec3<int> const& t) {
    Vec2<double> const a(pos[t.x].x, pos[t.x].y), b(pos[t.y].x, pos[t.y].y),
        c(pos[t.z].x, pos[t.z].y);
    return (b - a).Cross(c - a) / 2;
}

// Clips the bridged list of a shape and checks that the triangles cover it exactly: each
// triangle winds with the polygon (or is flat) and their areas add up to the outline's area
// minus the holes'. Returns the number of triangles.
template <class T>
int ExpectCoveredShape(Shape const& s) {
    bridge_test::Wrapped<bridge_test::FormD> w(s);
    DynamicArray<int> list;
    EXPECT_TRUE(w.Bridge(list, false));
    DynamicArray<Vec2<T>> pos;
    for (int k = 0; k < list.Length(); ++k) {
        auto const& p = s.pts[list[k]];
        pos.Add(Vec2<T>(T(p.first), T(p.second)), list.Length());
    }
    DynamicArray<Vec3<int>> tris;
    DynamicArray<Vec3<int>> idx;
    TripleLwPolygon<T, int>(tris, &idx, pos, list, e_CwAcw(1));
    EXPECT_EQ(tris.Length(), idx.Length());
    double sum = 0;
    for (int k = 0; k < idx.Length(); ++k) {
        EXPECT_EQ(tris[k].x, list[idx[k].x]);
        EXPECT_EQ(tris[k].y, list[idx[k].y]);
        EXPECT_EQ(tris[k].z, list[idx[k].z]);
        double const a = TriArea(pos, idx[k]);
        EXPECT_GE(a, -1e-9);
        EXPECT_NE(tris[k].x, tris[k].y);
        EXPECT_NE(tris[k].y, tris[k].z);
        EXPECT_NE(tris[k].x, tris[k].z);
        sum += a;
    }
    double const want = bridge_test::ShapeArea(s);
    EXPECT_NEAR(sum, want, (sizeof(T) == 4 ? 1e-4 : 1e-9) * (1 + want));

    // The fast clipping cuts what the rules cut when followed literally.
    DynamicArray<Vec3<int>> ref;
    ReferenceClip<T, int>(ref, pos, list, e_CwAcw(1));
    EXPECT_EQ(Tris(ref), Tris(tris));
    return tris.Length();
}

// ---- The cases of the rules
// -----------------------------------------------------------------------

TYPED_TEST(TripleLwPolygonTest, Triangle) {
    using T = TypeParam;
    auto const pos = Positions<T>({{0, 0}, {1, 0}, {0, 1}});
    DynamicArray<Vec3<int>> tris;
    DynamicArray<Vec3<int>> idx;
    TripleLwPolygon<T, int>(tris, &idx, pos, Items(3), e_CwAcw(1));
    EXPECT_EQ(Tris(tris), (std::vector<std::vector<int>>{{2, 0, 1}}));
    EXPECT_EQ(Tris(idx), (std::vector<std::vector<int>>{{2, 0, 1}}));
}

TYPED_TEST(TripleLwPolygonTest, SquareByOrientation) {
    using T = TypeParam;
    auto const pos = Positions<T>({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    DynamicArray<Vec3<int>> tris;
    TripleLwPolygon<T, int>(tris, nullptr, pos, Items(4), e_CwAcw(1));
    EXPECT_EQ(Tris(tris), (std::vector<std::vector<int>>{{3, 0, 1}, {2, 3, 1}}));
    for (int o : {0, -1, 7}) {
        DynamicArray<Vec3<int>> none;
        TripleLwPolygon<T, int>(none, nullptr, pos, Items(4), e_CwAcw(o));
        EXPECT_EQ(none.Length(), 0) << o;
    }
    // Clockwise square, clockwise orientation: two triangles of the clockwise winding.
    auto const cw = Positions<T>({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    DynamicArray<Vec3<int>> t2;
    DynamicArray<Vec3<int>> i2;
    TripleLwPolygon<T, int>(t2, &i2, cw, Items(4), e_CwAcw(0));
    ASSERT_EQ(t2.Length(), 2);
    for (int k = 0; k < 2; ++k) EXPECT_LT(TriArea(cw, i2[k]), 0.0);
}

TYPED_TEST(TripleLwPolygonTest, TooFewItemsOrPositions) {
    using T = TypeParam;
    DynamicArray<Vec3<int>> tris;
    TripleLwPolygon<T, int>(tris, nullptr, Positions<T>({{0, 0}, {1, 0}}), Items(2), e_CwAcw(1));
    TripleLwPolygon<T, int>(tris, nullptr, Positions<T>({{0, 0}, {1, 0}, {0, 1}}), Items(2),
                            e_CwAcw(1));
    TripleLwPolygon<T, int>(tris, nullptr, Positions<T>({{0, 0}, {1, 0}, {0, 1}}), Items(0),
                            e_CwAcw(1));
    // Fewer positions than items: nothing is read past the positions.
    TripleLwPolygon<T, int>(tris, nullptr, Positions<T>({{0, 0}, {1, 0}, {0, 1}}), Items(4),
                            e_CwAcw(1));
    EXPECT_EQ(tris.Length(), 0);
}

TYPED_TEST(TripleLwPolygonTest, StraightMiddleVertexIsNoTip) {
    using T = TypeParam;
    // Vertex 1 lies in the middle of the bottom edge.
    auto const pos = Positions<T>({{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}});
    DynamicArray<Vec3<int>> tris;
    DynamicArray<Vec3<int>> idx;
    TripleLwPolygon<T, int>(tris, &idx, pos, Items(5), e_CwAcw(1));
    ASSERT_EQ(tris.Length(), 3);
    bool corner = false;
    double sum = 0;
    for (int k = 0; k < idx.Length(); ++k) {
        EXPECT_NE(idx[k].y, 1); // never the tip
        corner = corner || idx[k].x == 1 || idx[k].z == 1;
        sum += TriArea(pos, idx[k]);
    }
    EXPECT_TRUE(corner);
    EXPECT_NEAR(sum, 4.0, 1e-6);
}

TYPED_TEST(TripleLwPolygonTest, NearlyStraightCornerStopsWhenNothingElseCuts) {
    using T = TypeParam;
    // A thin triangle whose apex angle is 0.0005 from pi: cut whole at its first corner by
    // the three-node rule, which does not look at angles.
    double const h = std::tan(0.00025) * 1.0;
    auto const pos = Positions<T>({{-1, 0}, {1, 0}, {0, h}});
    DynamicArray<Vec3<int>> tris;
    TripleLwPolygon<T, int>(tris, nullptr, pos, Items(3), e_CwAcw(1));
    // Corners 0 and 1 are sharp tips: the three-node rule cuts the triangle at the first.
    EXPECT_EQ(tris.Length(), 1);

    // A quad with a nearly straight corner at vertex 1: it is never the tip of a cut.
    auto const quad = Positions<T>({{0, 0}, {1, -h}, {2, 0}, {1, 1}});
    DynamicArray<Vec3<int>> t2;
    DynamicArray<Vec3<int>> i2;
    TripleLwPolygon<T, int>(t2, &i2, quad, Items(4), e_CwAcw(1));
    for (int k = 0; k < i2.Length(); ++k) EXPECT_NE(i2[k].y, 1);
}

TYPED_TEST(TripleLwPolygonTest, BridgedSquareWithHole) {
    using T = TypeParam;
    Shape const s{{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {3, 3}, {3, 7}, {7, 7}, {7, 3}},
                  {{0, 1, 2, 3}, {4, 5, 6, 7}}};
    EXPECT_EQ(ExpectCoveredShape<T>(s), 8);
    // No triangle spans the hole: no centre lies inside it.
    std::vector<int> const list = {0, 1, 2, 3, 0, 4, 5, 6, 7, 4};
    DynamicArray<Vec2<T>> pos;
    for (int i : list) pos.Add(Vec2<T>(T(s.pts[i].first), T(s.pts[i].second)), 16);
    DynamicArray<Vec3<int>> tris;
    TripleLwPolygon<T, int>(tris, nullptr, pos, Items(list), e_CwAcw(1));
    for (int k = 0; k < tris.Length(); ++k) {
        double cx = 0, cy = 0;
        for (int i : {tris[k].x, tris[k].y, tris[k].z}) {
            cx += s.pts[i].first / 3;
            cy += s.pts[i].second / 3;
        }
        EXPECT_FALSE(cx > 3 && cx < 7 && cy > 3 && cy < 7) << k;
    }
}

TYPED_TEST(TripleLwPolygonTest, VertexOnEarEdgeBlocksTheEar) {
    using T = TypeParam;
    // The ear at vertex 0 (tip (0,0), previous (0,4), next (4,0)) has vertex 2 = (2,2) on its
    // closing edge.
    auto const pos = Positions<T>({{0, 0}, {4, 0}, {2, 2}, {4, 4}, {0, 4}});
    DynamicArray<int> items = Items(5);
    BStack<int>* ring = new BStack<int>(items.m_buffer, 5);
    EXPECT_TRUE((TriangleIntersectWithRestPolygon<T, int>(ring, pos, nullptr, true)));
    DynamicArray<int> blocking;
    EXPECT_TRUE((TriangleIntersectWithRestPolygon<T, int>(ring, pos, &blocking, true)));
    ASSERT_EQ(blocking.Length(), 1);
    EXPECT_EQ(blocking[0], 2);
    // The ear at vertex 1 holds nothing.
    DynamicArray<int> none;
    EXPECT_FALSE((TriangleIntersectWithRestPolygon<T, int>(ring->m_next, pos, &none, true)));
    EXPECT_EQ(none.Length(), 0);
    delete ring;
    // And the clipping still covers the polygon.
    DynamicArray<Vec3<int>> tris;
    DynamicArray<Vec3<int>> idx;
    TripleLwPolygon<T, int>(tris, &idx, pos, items, e_CwAcw(1));
    double sum = 0;
    for (int k = 0; k < idx.Length(); ++k) sum += TriArea(pos, idx[k]);
    EXPECT_NEAR(sum, 12.0, 1e-5);
}

TYPED_TEST(TripleLwPolygonTest, BlockingListKeepsOneItemPerPoint) {
    using T = TypeParam;
    // Two occurrences of point 9 inside the ear at vertex 0.
    auto const pos = Positions<T>({{0, 0}, {10, 0}, {1, 1}, {2, 2}, {1, 1}, {0, 10}});
    DynamicArray<int> items = Items(std::vector<int>{0, 1, 9, 3, 9, 5});
    BStack<int>* ring = new BStack<int>(items.m_buffer, items.Length());
    DynamicArray<int> blocking;
    EXPECT_TRUE((TriangleIntersectWithRestPolygon<T, int>(ring, pos, &blocking, true)));
    EXPECT_EQ(blocking.Length(), 2); // 9 once, 3 once
    delete ring;
}

TYPED_TEST(TripleLwPolygonTest, SecondOccurrenceOfTipPointingIntoEar) {
    using T = TypeParam;
    // A keyhole whose bridge ends are both tips: the ear at the first occurrence of point 0
    // (list place 4, between outline 3 and hole 4) is tested against the other occurrence of
    // point 0 (list place 0), whose neighbour 1 = (10, 0) lies outside that ear.
    Shape const s{{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {3, 3}, {3, 7}, {7, 7}, {7, 3}},
                  {{0, 1, 2, 3}, {4, 5, 6, 7}}};
    std::vector<int> const list = {0, 1, 2, 3, 0, 4, 5, 6, 7, 4};
    DynamicArray<Vec2<T>> pos;
    for (int i : list) pos.Add(Vec2<T>(T(s.pts[i].first), T(s.pts[i].second)), 16);
    DynamicArray<int> items = Items(list);
    BStack<int>* ring = new BStack<int>(items.m_buffer, items.Length());
    BStack<int>* tip = ring;
    for (int k = 0; k < 4; ++k) tip = tip->m_next;
    ASSERT_EQ(tip->m_index, 4);
    // Ear (3, 0, 4) = ((0,10), (0,0), (3,3)): neighbour (10,0) of the other 0 is outside.
    EXPECT_FALSE((TriangleIntersectWithRestPolygon<T, int>(tip, pos, nullptr, true)));
    // Ear at list place 0: ((3,3), (0,0), (10,0)): the other 0's neighbour (0,10) is outside
    // too, but its other neighbour is (3,3) = point 4, the ear's previous point: skipped.
    EXPECT_FALSE((TriangleIntersectWithRestPolygon<T, int>(ring, pos, nullptr, true)));
    delete ring;

    // A neighbour pointing into the ear: the other occurrence of the tip's point has a
    // neighbour at (20, 20), outside the ear's triangle but strictly inside its angle at (0,0)
    // between (0,10) and (10,0).
    auto const p2 = Positions<T>({{0, 0}, {10, 0}, {30, 5}, {0, 0}, {20, 20}, {0, 10}});
    DynamicArray<int> it2 = Items(std::vector<int>{0, 1, 2, 0, 4, 5});
    BStack<int>* r2 = new BStack<int>(it2.m_buffer, it2.Length());
    EXPECT_TRUE((TriangleIntersectWithRestPolygon<T, int>(r2, p2, nullptr, true)));
    delete r2;
}

TYPED_TEST(TripleLwPolygonTest, EarBetweenEdgesWalkedBackIsCutOnlyInside) {
    using T = TypeParam;
    // What is left of two holes sharing an edge: (10,2) -> (6,2) -> (6,6) -> (6,2), no area.
    // At the second (6,2) the ear (6,6), (6,2), (10,2) has both edges walked back by the first
    // (6,2); the triangle is hole, not polygon.
    auto const pos = Positions<T>({{10, 2}, {6, 2}, {6, 6}, {6, 2}});
    DynamicArray<int> items = Items(std::vector<int>{9, 6, 5, 6});
    BStack<int>* ring = new BStack<int>(items.m_buffer, items.Length());
    BStack<int>* const tip = ring->m_prev;
    ASSERT_EQ(tip->m_index, 3);
    EXPECT_TRUE((TriangleIntersectWithRestPolygon<T, int>(tip, pos, nullptr, true)));
    delete ring;
    DynamicArray<Vec3<int>> tris;
    TripleLwPolygon<T, int>(tris, nullptr, pos, items, e_CwAcw(1));
    EXPECT_EQ(tris.Length(), 0);

    // A bent bridge (4,4) -> (8,4) -> (8,8) from the outline's corner to a hole, walked both
    // ways: the ear at its bend lies between the two walks too, but inside the outline.
    Shape const s{
        {{0, 0}, {4, 4}, {8, 4}, {8, 8}, {8, 10}, {10, 10}, {10, 8}, {12, 0}, {12, 12}, {0, 12}},
        {{0, 1, 2, 3, 4, 5, 6, 3, 2, 1, 0, 7, 8, 9}}};
    DynamicArray<Vec2<T>> bent;
    for (int i : s.loops[0]) bent.Add(Vec2<T>(T(s.pts[i].first), T(s.pts[i].second)), 16);
    DynamicArray<int> bentItems = Items(s.loops[0]);
    BStack<int>* r2 = new BStack<int>(bentItems.m_buffer, bentItems.Length());
    EXPECT_FALSE(
        (TriangleIntersectWithRestPolygon<T, int>(r2->m_next->m_next, bent, nullptr, true)));
    delete r2;
    DynamicArray<Vec3<int>> t2;
    DynamicArray<Vec3<int>> i2;
    EXPECT_TRUE((TripleLwPolygon<T, int>(t2, &i2, bent, bentItems, e_CwAcw(1))));
    double sum = 0;
    for (int k = 0; k < i2.Length(); ++k) {
        EXPECT_GE(TriArea(bent, i2[k]), -1e-9);
        sum += TriArea(bent, i2[k]);
    }
    EXPECT_NEAR(sum, 144.0 - 4.0, 1e-4);
}

TEST(TripleLwPolygon, ThinEarIsCutNotDropped) {
    // A hole 1e-7 beside the outline's left side, bridged, with the outline's corner (10,10)
    // doubled: the ear (0,10), (1e-7,2), (1e-7,8) turns by 1.25e-8 radians, an angle whose
    // cosine rounds to 1. It has an area of 3e-7 and must be cut, not dropped as a spike.
    std::vector<std::pair<double, double>> const pts = {{0, 0},  {10, 0}, {10, 10},  {10, 10},
                                                        {0, 10}, {0, 0},  {1e-7, 2}, {1e-7, 8},
                                                        {5, 8},  {5, 2},  {5, 2},    {1e-7, 2}};
    auto const pos = Positions<double>(pts);
    DynamicArray<int> items = Items(std::vector<int>{0, 1, 2, 2, 3, 0, 7, 4, 5, 6, 6, 7});
    DynamicArray<Vec3<int>> tris;
    DynamicArray<Vec3<int>> idx;
    EXPECT_TRUE((TripleLwPolygon<double, int>(tris, &idx, pos, items, e_CwAcw(1))));
    double sum = 0;
    for (int k = 0; k < idx.Length(); ++k) sum += TriArea(pos, idx[k]);
    double const want = 100.0 - (5.0 - 1e-7) * 6.0;
    EXPECT_NEAR(sum, want, 1e-12 * want);
}

// A ring cut whole, its triangles never turned over and adding up to want (1e-9 of it).
void ExpectCutExactly(std::vector<std::pair<double, double>> const& pts, double want) {
    auto const pos = Positions<double>(pts);
    DynamicArray<int> const items = Items(int(pts.size()));
    DynamicArray<Vec3<int>> tris;
    DynamicArray<Vec3<int>> idx;
    EXPECT_TRUE((TripleLwPolygon<double, int>(tris, &idx, pos, items, e_CwAcw(1))));
    double sum = 0;
    for (int k = 0; k < idx.Length(); ++k) {
        EXPECT_GE(TriArea(pos, idx[k]), 0.0) << "triangle " << k << " is turned over";
        sum += TriArea(pos, idx[k]);
    }
    EXPECT_NEAR(sum, want, 1e-9 * want);
}

TEST(TripleLwPolygon, PolygonsOfEverySizeAreCut) {
    // A square with a notch whose tip lies on the opposite side, from far below unit size
    // (where every corner once counted as straight and nothing was cut) to far above it.
    std::vector<std::pair<double, double>> const notch = {{0, 0}, {10, 0}, {10, 10}, {0, 10},
                                                          {0, 6}, {10, 5}, {0, 4}};
    for (double const scale : {std::ldexp(1.0, -40), 1e-9, 1e-6, 3e-4, 0.07, 1.0, 1e3, 1e6}) {
        SCOPED_TRACE(scale);
        std::vector<std::pair<double, double>> pts;
        for (auto const& p : notch) pts.push_back({p.first * scale, p.second * scale});
        ExpectCutExactly(pts, 90.0 * scale * scale);
    }
}

TEST(TripleLwPolygon, PointsBesideCornersAndEdgesAreCut) {
    // Points 1e-12 and 1e-9 from a corner or along an edge of a square: a corner with an edge
    // that short once counted as straight on both its ends, so that it was never cut.
    struct Case {
        char const* name;
        std::vector<std::pair<double, double>> pts;
        double area;
    };
    std::vector<Case> const cases = {
        {"beside a corner", {{0, 0}, {10, 0}, {10, 1e-12}, {10, 10}, {0, 10}}, 100},
        {"before the start", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 9.999999999999}}, 100},
        {"along an edge", {{0, 0}, {5, 0}, {5.000000000001, 0}, {10, 0}, {10, 10}, {0, 10}}, 100},
        {"a step out",
         {{0, 0}, {10, 0}, {10, 10}, {5, 10}, {5, 10.000000001}, {0, 10}},
         100 + 2.5e-9},
        {"all of them",
         {{0, 0},
          {5, 0},
          {5.000000000001, 0},
          {10, 0},
          {10, 1e-12},
          {10, 10},
          {9.999999999, 10},
          {5, 10},
          {5, 10.000000001},
          {0, 10},
          {0, 9.999999999999}},
         100 + 2.5e-9},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectCutExactly(c.pts, c.area);
    }
}

// ---- Coverage of generated polygons ------------------------------------------------------------

TYPED_TEST(TripleLwPolygonTest, HolesTouchingOutlineAndEachOther) {
    using T = TypeParam;
    Shape const touchOutline{{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 2}, {2, 5}},
                             {{0, 1, 2, 3}, {0, 4, 5}}};
    ExpectCoveredShape<T>(touchOutline);
    Shape const touchEachOther{{{0, 0},
                                {10, 0},
                                {10, 10},
                                {0, 10},
                                {2, 2},
                                {2, 5},
                                {5, 2},
                                {8, 5},
                                {5, 5},
                                {5, 8},
                                {8, 8}},
                               {{0, 1, 2, 3}, {4, 5, 8, 6}, {8, 9, 10, 7}}};
    ExpectCoveredShape<T>(touchEachOther);
}

TYPED_TEST(TripleLwPolygonTest, GridsOfHolesAreCovered) {
    using T = TypeParam;
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        ExpectCoveredShape<T>(bridge_test::GridOfHoles(seed, 4, 3, 4));
    }
}

// Random star-shaped polygons (concave, no holes), with collinear and repeated points mixed in.
TYPED_TEST(TripleLwPolygonTest, RandomConcavePolygonsMatchTheRules) {
    using T = TypeParam;
    std::mt19937 rng(42);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        int const n = 5 + int(u(rng) * 60);
        std::vector<std::pair<double, double>> pts;
        std::vector<int> ids;
        for (int k = 0; k < n; ++k) {
            double const a = 2 * std::numbers::pi * k / n;
            double const r = 2 + 8 * u(rng);
            pts.push_back(
                {std::round(r * std::cos(a) * 8) / 8, std::round(r * std::sin(a) * 8) / 8});
            ids.push_back(k);
            if (round % 3 == 0 && k % 7 == 3) { // a repeated point: zero-length edge
                pts.push_back(pts.back());
                ids.push_back(k);
            }
        }
        auto const pos = Positions<T>(pts);
        DynamicArray<int> items = Items(ids);
        DynamicArray<Vec3<int>> tris;
        DynamicArray<Vec3<int>> idx;
        TripleLwPolygon<T, int>(tris, &idx, pos, items, e_CwAcw(1));
        DynamicArray<Vec3<int>> ref;
        ReferenceClip<T, int>(ref, pos, items, e_CwAcw(1));
        EXPECT_EQ(Tris(ref), Tris(tris));
        double area = 0;
        for (size_t k = 0; k < pts.size(); ++k) {
            auto const& p = pts[k];
            auto const& q = pts[(k + 1) % pts.size()];
            area += (p.first * q.second - p.second * q.first) / 2;
        }
        double sum = 0;
        for (int k = 0; k < idx.Length(); ++k) {
            double const a = TriArea(pos, idx[k]);
            EXPECT_GE(a, -1e-9);
            sum += a;
        }
        EXPECT_NEAR(sum, area, 1e-4 * area);
    }
}

// Points repeated in a row (the same point, or distinct points at one place) make zero-length
// edges; the polygon is still covered whole.
TYPED_TEST(TripleLwPolygonTest, RepeatedPointsAreCovered) {
    using T = TypeParam;
    std::vector<std::pair<double, double>> const corners = {
        {0, 0}, {4, 0}, {5, 3}, {2, 5}, {-1, 3}};
    for (bool sameId : {true, false}) {
        for (int times : {2, 3}) {
            SCOPED_TRACE(times);
            std::vector<std::pair<double, double>> pts;
            std::vector<int> ids;
            for (int k = 0; k < int(corners.size()); ++k)
                for (int t = 0; t < times; ++t) {
                    pts.push_back(corners[k]);
                    ids.push_back(sameId ? k : int(ids.size()));
                }
            auto const pos = Positions<T>(pts);
            DynamicArray<Vec3<int>> tris;
            DynamicArray<Vec3<int>> idx;
            TripleLwPolygon<T, int>(tris, &idx, pos, Items(ids), e_CwAcw(1));
            double sum = 0;
            for (int k = 0; k < idx.Length(); ++k) {
                double const a = TriArea(pos, idx[k]);
                EXPECT_GT(a, 0.0);
                sum += a;
            }
            EXPECT_NEAR(sum, 21.0, 1e-5);
            EXPECT_EQ(tris.Length(), 3);
        }
    }
}

TYPED_TEST(TripleLwPolygonTest, DegenerateInputStops) {
    using T = TypeParam;
    // All points on one line: no corner turns, nothing is cut and the call ends.
    auto const line = Positions<T>({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {1.5, 0}});
    DynamicArray<Vec3<int>> tris;
    TripleLwPolygon<T, int>(tris, nullptr, line, Items(5), e_CwAcw(1));
    EXPECT_EQ(tris.Length(), 0);
    // All items one point.
    auto const same = Positions<T>({{1, 1}, {1, 1}, {1, 1}, {1, 1}});
    TripleLwPolygon<T, int>(tris, nullptr, same, Items(std::vector<int>{3, 3, 3, 3}), e_CwAcw(1));
    EXPECT_EQ(tris.Length(), 0);
    // A self-intersecting bow tie cuts what it can and stops.
    auto const bow = Positions<T>({{0, 0}, {2, 2}, {2, 0}, {0, 2}});
    DynamicArray<Vec3<int>> b1;
    DynamicArray<Vec3<int>> b2;
    TripleLwPolygon<T, int>(b1, nullptr, bow, Items(4), e_CwAcw(1));
    ReferenceClip<T, int>(b2, bow, Items(4), e_CwAcw(1));
    EXPECT_EQ(Tris(b1), Tris(b2));
    // Positions that are not finite fall back to the plain ear test.
    auto const nan = Positions<T>({{0, 0}, {1, 0}, {std::nan(""), 0.5}, {1, 1}, {0, 1}});
    DynamicArray<Vec3<int>> n1;
    DynamicArray<Vec3<int>> n2;
    TripleLwPolygon<T, int>(n1, nullptr, nan, Items(5), e_CwAcw(1));
    ReferenceClip<T, int>(n2, nan, Items(5), e_CwAcw(1));
    EXPECT_EQ(Tris(n1), Tris(n2));
}

TYPED_TEST(TripleLwPolygonTest, VertexOccurrenceItems) {
    using T = TypeParam;
    // The bridged square with a hole as vertex occurrences: the same triangles by point.
    std::vector<int> const list = {0, 1, 2, 3, 0, 4, 5, 6, 7, 4};
    std::vector<std::pair<double, double>> const pts = {{0, 0}, {10, 0}, {10, 10}, {0, 10},
                                                        {3, 3}, {3, 7},  {7, 7},   {7, 3}};
    DynamicArray<Vec2<T>> pos;
    DynamicArray<PntIhPntI> items;
    for (int k = 0; k < int(list.size()); ++k) {
        pos.Add(Vec2<T>(T(pts[list[k]].first), T(pts[list[k]].second)), 16);
        items.Add(PntIhPntI{list[k], list[k] < 4 ? 0 : 1, list[k] < 4 ? list[k] : list[k] - 4}, 16);
    }
    DynamicArray<Vec3<PntIhPntI>> tris;
    DynamicArray<Vec3<int>> idx;
    TripleLwPolygon<T, PntIhPntI>(tris, &idx, pos, items, e_CwAcw(1));
    DynamicArray<Vec3<int>> plain;
    TripleLwPolygon<T, int>(plain, nullptr, pos, Items(list), e_CwAcw(1));
    ASSERT_EQ(tris.Length(), plain.Length());
    EXPECT_EQ(tris.Length(), 8);
    for (int k = 0; k < tris.Length(); ++k) {
        EXPECT_EQ(tris[k].x.point, plain[k].x);
        EXPECT_EQ(tris[k].y.point, plain[k].y);
        EXPECT_EQ(tris[k].z.point, plain[k].z);
        EXPECT_EQ(tris[k].x, items[idx[k].x]);
    }
    DynamicArray<Vec3<PntIhPntI>> ref;
    ReferenceClip<T, PntIhPntI>(ref, pos, items, e_CwAcw(1));
    ASSERT_EQ(ref.Length(), tris.Length());
    for (int k = 0; k < ref.Length(); ++k) EXPECT_EQ(ref[k].y, tris[k].y);
}

} // namespace
