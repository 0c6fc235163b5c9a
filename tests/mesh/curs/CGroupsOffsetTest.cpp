// Offsetting curve groups: every result is measured against the source geometry directly
// (distances to the source rectangle or circle, points that must lie on the result), not
// against the offset engine.

#include "CurGeomKit.h"
#include "CursOffsetKit.h"
#include "base/ContainerAlgo.h"
#include "mesh/curs/CGroups.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using namespace cursoffset_test;

constexpr e_PAxis c_xy = static_cast<e_PAxis>(2);
constexpr double c_tol = 1e-6;
constexpr double c_arcTol = 1e-6;

DynamicArray<double> Dists(int n, double d) {
    DynamicArray<double> out(n);
    for (int i = 0; i < n; ++i) out[i] = d;
    return out;
}

int SegTotal(Curs const& set) {
    int n = 0;
    for (int i = 0; i < set.CurCount(); ++i) n += set.m_curs[i]->SegCount();
    return n;
}

// Every sample of the curve lies at distance d from the rectangle's boundary, on the outside
// (outside) or the inside. A corner piece may be an arc about the corner (distance d) or a
// mitre (the corner of the rectangle grown by d); both are accepted, nothing else is.
void ExpectRectOffset(Cur const& c, double x0, double y0, double x1, double y1, double d,
                      bool outside) {
    for (V3 const& p : Samples(c)) {
        double const e = DistToRect(p, x0, y0, x1, y1);
        bool const in = InsideRect(p, x0, y0, x1, y1);
        EXPECT_EQ(in, !outside) << p.x << " " << p.y;
        if (outside) {
            double const cheb =
                std::max(std::max(x0 - p.x, p.x - x1), std::max(y0 - p.y, p.y - y1));
            EXPECT_TRUE(std::abs(e - d) < 1e-6 || std::abs(cheb - d) < 1e-6)
                << p.x << " " << p.y << " dist " << e;
        } else {
            EXPECT_NEAR(e, d, 1e-6) << p.x << " " << p.y;
        }
        EXPECT_NEAR(p.z, 0.0, 1e-9);
    }
    Box2 const b = SampleBox(c);
    double const g = outside ? d : -d;
    EXPECT_NEAR(b.x0, x0 - g, 1e-6);
    EXPECT_NEAR(b.y0, y0 - g, 1e-6);
    EXPECT_NEAR(b.x1, x1 + g, 1e-6);
    EXPECT_NEAR(b.y1, y1 + g, 1e-6);
}

// The radii of all samples of the curve about the origin.
void ExpectCircle(Cur const& c, double r) {
    for (V3 const& p : Samples(c)) {
        EXPECT_NEAR(std::sqrt(p.x * p.x + p.y * p.y), r, 1e-5);
        EXPECT_NEAR(p.z, 0.0, 1e-9);
    }
}

// Index of the curve whose sample box is the largest (by width).
int Widest(Curs const& set) {
    int best = -1;
    double w = -1;
    for (int i = 0; i < set.CurCount(); ++i) {
        Box2 const b = SampleBox(*set.m_curs[i]);
        if (b.x1 - b.x0 > w) {
            w = b.x1 - b.x0;
            best = i;
        }
    }
    return best;
}

// ---- One side ----------------------------------------------------------------------------------

TEST(CGroupsOffset, SquareGrowsAndShrinksByTheDistance) {
    for (bool cw : {false, true}) {
        for (double d : {0.5, 2.0}) {
            SCOPED_TRACE(testing::Message() << "cw " << cw << " d " << d);
            Curs src;
            Rect(src, 0, 0, 10, 10, cw);
            std::vector<V3> const before = StorePositions(src);
            CGroups groups(src, c_xy, c_tol);
            DynamicArray<double> grow = Dists(SegTotal(src), d);
            Curs out;
            EXPECT_TRUE(groups.MassOffset(out, nullptr, 0, false, grow, c_arcTol, c_tol));
            ASSERT_EQ(out.CurCount(), 1);
            EXPECT_TRUE(out.m_curs[0]->m_closed);
            ExpectRectOffset(*out.m_curs[0], 0, 0, 10, 10, d, true);

            DynamicArray<double> shrink = Dists(SegTotal(src), -d);
            Curs in;
            groups.MassOffset(in, nullptr, 0, false, shrink, c_arcTol, c_tol);
            ASSERT_EQ(in.CurCount(), 1);
            EXPECT_TRUE(in.m_curs[0]->m_closed);
            ExpectRectOffset(*in.m_curs[0], 0, 0, 10, 10, d, false);
            // The source is not touched.
            EXPECT_EQ(StorePositions(src).size(), before.size());
            for (size_t i = 0; i < before.size(); ++i)
                EXPECT_EQ(OffDist(StorePositions(src)[i], before[i]), 0.0);
        }
    }
}

TEST(CGroupsOffset, SquareWithHoleOffsetsBothLoops) {
    // Nested closed curves are two groups: each loop grows with a positive distance and
    // shrinks with a negative one, keeping its own shape.
    Curs src;
    Rect(src, 0, 0, 10, 10);
    Rect(src, 3, 3, 7, 7, true);
    CGroups groups(src, c_xy, c_tol);
    ASSERT_EQ(groups.groups.Length(), 2);
    DynamicArray<double> grow = Dists(SegTotal(src), 1.0);
    Curs out;
    groups.MassOffset(out, nullptr, 0, false, grow, c_arcTol, c_tol);
    ASSERT_EQ(out.CurCount(), 2);
    int const outer = Widest(out);
    ExpectRectOffset(*out.m_curs[outer], 0, 0, 10, 10, 1.0, true);
    ExpectRectOffset(*out.m_curs[1 - outer], 3, 3, 7, 7, 1.0, true);

    DynamicArray<double> shrink = Dists(SegTotal(src), -1.0);
    Curs in;
    groups.MassOffset(in, nullptr, 0, false, shrink, c_arcTol, c_tol);
    ASSERT_EQ(in.CurCount(), 2);
    int const o2 = Widest(in);
    ExpectRectOffset(*in.m_curs[o2], 0, 0, 10, 10, 1.0, false);
    ExpectRectOffset(*in.m_curs[1 - o2], 3, 3, 7, 7, 1.0, false);
}

TEST(CGroupsOffset, DividedSquareGrowsOutlineAndShrinksEachRegion) {
    // Two U-shaped halves and the dividing line: one group, outline [0,10]^2, two regions.
    Curs src;
    src.AddPolyLine(OffPts({V3(5, 0, 0), V3(0, 0, 0), V3(0, 10, 0), V3(5, 10, 0)}), false, 1, 4);
    src.AddPolyLine(OffPts({V3(5, 0, 0), V3(10, 0, 0), V3(10, 10, 0), V3(5, 10, 0)}), false, 1, 4);
    src.AddPolyLine(OffPts({V3(5, 0, 0), V3(5, 10, 0)}), false, 1, 4);
    CGroups groups(src, c_xy, c_tol);
    ASSERT_EQ(groups.groups.Length(), 1);
    ASSERT_EQ(groups.groups[0]->innerLoops.CurCount(), 2);

    DynamicArray<double> grow = Dists(SegTotal(src), 1.0);
    Curs out;
    groups.MassOffset(out, nullptr, 0, false, grow, c_arcTol, c_tol);
    ASSERT_EQ(out.CurCount(), 1);
    {
        SCOPED_TRACE("grow");
        ExpectRectOffset(*out.m_curs[0], 0, 0, 10, 10, 1.0, true);
    }

    DynamicArray<double> shrink = Dists(SegTotal(src), -1.0);
    Curs in;
    groups.MassOffset(in, nullptr, 0, false, shrink, c_arcTol, c_tol);
    ASSERT_EQ(in.CurCount(), 2);
    SCOPED_TRACE("shrink and both");
    for (int i = 0; i < 2; ++i) {
        Box2 const b = SampleBox(*in.m_curs[i]);
        double const x0 = b.x0 < 5 ? 0.0 : 5.0;
        ExpectRectOffset(*in.m_curs[i], x0, 0, x0 + 5, 10, 1.0, false);
    }

    // Both sides: the outline outwards and every region inwards.
    Curs both;
    groups.MassOffset(both, nullptr, 1, false, grow, c_arcTol, c_tol);
    ASSERT_EQ(both.CurCount(), 3);
    int outer = -1;
    for (int i = 0; i < 3; ++i)
        if (SampleBox(*both.m_curs[i]).x0 < 0) outer = i;
    ASSERT_GE(outer, 0);
    ExpectRectOffset(*both.m_curs[outer], 0, 0, 10, 10, 1.0, true);
    for (int i = 0; i < 3; ++i) {
        if (i == outer) continue;
        double const x0 = SampleBox(*both.m_curs[i]).x0 < 5 ? 0.0 : 5.0;
        ExpectRectOffset(*both.m_curs[i], x0, 0, x0 + 5, 10, 1.0, false);
    }
}

TEST(CGroupsOffset, PerSegmentDistances) {
    // Bottom, right, top, left get 1, 2, 3, 4: every side moves out by its own distance.
    Curs src;
    Rect(src, 0, 0, 10, 10);
    CGroups groups(src, c_xy, c_tol);
    DynamicArray<double> d(4);
    for (int i = 0; i < 4; ++i) d[i] = i + 1.0;
    Curs out;
    groups.MassOffset(out, nullptr, 0, false, d, c_arcTol, c_tol);
    ASSERT_EQ(out.CurCount(), 1);
    Box2 const b = SampleBox(*out.m_curs[0]);
    EXPECT_NEAR(b.x0, -4, 1e-6);
    EXPECT_NEAR(b.y0, -1, 1e-6);
    EXPECT_NEAR(b.x1, 12, 1e-6);
    EXPECT_NEAR(b.y1, 13, 1e-6);
    // The middle of every side's offset.
    EXPECT_LT(DistToCurs(out, V3(5, -1, 0)), 1e-6);
    EXPECT_LT(DistToCurs(out, V3(12, 5, 0)), 1e-6);
    EXPECT_LT(DistToCurs(out, V3(5, 13, 0)), 1e-6);
    EXPECT_LT(DistToCurs(out, V3(-4, 5, 0)), 1e-6);
    // Nothing comes nearer to the square than the smallest distance, nothing lies inside.
    for (V3 const& p : Samples(out)) {
        EXPECT_FALSE(InsideRect(p, 0, 0, 10, 10));
        EXPECT_GT(DistToRect(p, 0, 0, 10, 10), 1.0 - 1e-6);
    }
}

TEST(CGroupsOffset, OneSideOffsetsOnlyTheLoopsItsSignSelects) {
    // A single closed polygon is its own outline and its only hole loop: a positive distance
    // offsets the outline only, a negative one the hole loop only; an open curve goes either
    // way.
    Curs src;
    Rect(src, 0, 0, 10, 10);
    src.AddPolyLine(OffPts({V3(20, 0, 0), V3(30, 0, 0)}), false, 1, 4);
    CGroups groups(src, c_xy, c_tol);
    ASSERT_EQ(groups.groups.Length(), 2);
    for (double d : {1.0, -1.0}) {
        DynamicArray<double> dist = Dists(SegTotal(src), d);
        Curs out;
        groups.MassOffset(out, nullptr, 0, false, dist, c_arcTol, c_tol);
        ASSERT_EQ(out.CurCount(), 2) << d;
        int lines = -1;
        for (int i = 0; i < 2; ++i)
            if (SampleBox(*out.m_curs[i]).x0 > 15) lines = i;
        ASSERT_GE(lines, 0);
        for (V3 const& p : Samples(*out.m_curs[lines])) EXPECT_NEAR(std::abs(p.y), 1.0, 1e-9);
        ExpectRectOffset(*out.m_curs[1 - lines], 0, 0, 10, 10, 1.0, d > 0);
    }
}

// ---- Circles -------------------------------------------------------------------------------

TEST(CGroupsOffset, CircleStaysACircle) {
    for (bool cw : {false, true}) {
        SCOPED_TRACE(cw);
        Curs src;
        curgeom_test::Kit kit(src.m_pnts);
        Cur* circle = kit.Circle(5.0, V3(0, 0, 0), cw).release();
        src.m_curs.m_items = MoveItemToCont(src.m_curs.m_items, src.m_curs.m_count,
                                            src.m_curs.m_capacity, circle, 1);
        CGroups groups(src, c_xy, c_tol);
        for (double d : {1.5, -1.5}) {
            DynamicArray<double> dist = Dists(SegTotal(src), d);
            Curs out;
            groups.MassOffset(out, nullptr, 0, false, dist, c_arcTol, c_tol);
            ASSERT_EQ(out.CurCount(), 1);
            EXPECT_TRUE(out.m_curs[0]->m_closed);
            ExpectCircle(*out.m_curs[0], 5.0 + d);
        }
        DynamicArray<double> both = Dists(SegTotal(src), 1.5);
        Curs out;
        groups.MassOffset(out, nullptr, 1, false, both, c_arcTol, c_tol);
        ASSERT_EQ(out.CurCount(), 2);
        int const big = Widest(out);
        ExpectCircle(*out.m_curs[big], 6.5);
        ExpectCircle(*out.m_curs[1 - big], 3.5);
    }
}

// ---- Both sides ----------------------------------------------------------------------------

TEST(CGroupsOffset, OpenCurveBothSidesWithAndWithoutEndLines) {
    for (bool closeEnds : {false, true}) {
        SCOPED_TRACE(closeEnds);
        Curs src;
        src.AddPolyLine(OffPts({V3(0, 0, 0), V3(10, 0, 0)}), false, 5, 4);
        CGroups groups(src, c_xy, c_tol);
        DynamicArray<double> d = Dists(1, -2.0); // both sides use the absolute value
        Curs out;
        groups.MassOffset(out, nullptr, 1, closeEnds, d, c_arcTol, c_tol);
        ASSERT_EQ(out.CurCount(), closeEnds ? 4 : 2);
        // The two offsets: y = +2 and y = -2 over x in [0, 10].
        bool up = false;
        bool down = false;
        for (int i = 0; i < 2; ++i) {
            Box2 const b = SampleBox(*out.m_curs[i]);
            EXPECT_NEAR(b.x0, 0, 1e-9);
            EXPECT_NEAR(b.x1, 10, 1e-9);
            EXPECT_NEAR(b.y0, b.y1, 1e-9);
            up = up || std::abs(b.y0 - 2) < 1e-9;
            down = down || std::abs(b.y0 + 2) < 1e-9;
        }
        EXPECT_TRUE(up && down);
        if (!closeEnds) continue;
        // The end lines join the two starts (x = 0) and the two ends (x = 10).
        for (int i = 2; i < 4; ++i) {
            Cur const& line = *out.m_curs[i];
            ASSERT_EQ(line.SegCount(), 1);
            EXPECT_EQ(line.m_sketch, 5);
            Box2 const b = SampleBox(line);
            EXPECT_NEAR(b.x0, b.x1, 1e-9);
            EXPECT_NEAR(b.x0, i == 2 ? 0.0 : 10.0, 1e-9);
            EXPECT_NEAR(b.y0, -2, 1e-9);
            EXPECT_NEAR(b.y1, 2, 1e-9);
        }
    }
}

TEST(CGroupsOffset, ClosedPolygonBothSidesGivesTwoLoops) {
    for (bool cw : {false, true}) {
        for (double dist : {1.0, -1.0}) {
            SCOPED_TRACE(testing::Message() << "cw " << cw << " d " << dist);
            Curs src;
            Rect(src, 0, 0, 10, 10, cw);
            CGroups groups(src, c_xy, c_tol);
            DynamicArray<double> d = Dists(4, dist);
            Curs out;
            groups.MassOffset(out, nullptr, 1, true, d, c_arcTol, c_tol);
            ASSERT_EQ(out.CurCount(), 2);
            int const big = Widest(out);
            ExpectRectOffset(*out.m_curs[big], 0, 0, 10, 10, 1.0, true);
            ExpectRectOffset(*out.m_curs[1 - big], 0, 0, 10, 10, 1.0, false);
        }
    }
}

// ---- Building from the segments that have a distance -----------------------------------------

TEST(CGroupsOffset, AllocOffsetSplitsAtZeroDistances) {
    Curs src;
    src.AddPolyLine(OffPts({V3(0, 0, 0), V3(10, 0, 0), V3(20, 0, 0), V3(30, 0, 0)}), false, 1, 4);
    DynamicArray<double> d(3);
    d[0] = 1.0;
    d[1] = 0.0;
    d[2] = 1.0;
    CGroups groups(src, static_cast<e_PAxis>(-1), c_tol); // builds nothing
    EXPECT_EQ(groups.groups.Length(), 0);
    groups.AllocOffset(d, c_xy, c_tol);
    ASSERT_EQ(groups.groups.Length(), 2);
    for (int g = 0; g < 2; ++g) {
        ASSERT_EQ(groups.groups[g]->openCurs.CurCount(), 1);
        Cur const& c = *groups.groups[g]->openCurs.m_curs[0];
        ASSERT_EQ(c.SegCount(), 1);
        // Unique ids are kept: 0 and 2.
        EXPECT_TRUE(c.Seg()[0]->m_id == 0 || c.Seg()[0]->m_id == 2);
    }
    // Segment ids of the source run 0, 1, 2.
    for (int s = 0; s < 3; ++s) EXPECT_EQ(src.m_curs[0]->Seg()[s]->m_id, s);
    ASSERT_EQ(groups.segCurve.Length(), 3);

    Curs out;
    groups.MassOffset(out, nullptr, 0, false, d, c_arcTol, c_tol);
    ASSERT_EQ(out.CurCount(), 2);
    for (V3 const& p : Samples(out)) {
        EXPECT_NEAR(std::abs(p.y), 1.0, 1e-9);
        EXPECT_TRUE(p.x < 10 + 1e-9 || p.x > 20 - 1e-9) << p.x;
    }
}

TEST(CGroupsOffset, ReplacedListsOffsetCurvesAndKeepsTheirUnoffsetSegments) {
    Curs src;
    Rect(src, 0, 0, 10, 10);                                                       // ids 0 .. 3
    src.AddPolyLine(OffPts({V3(20, 0, 0), V3(30, 0, 0)}), false, 7, 4);            // id 4
    src.AddPolyLine(OffPts({V3(40, 0, 0), V3(50, 0, 0), V3(60, 0, 0)}), false, 8, 4); // 5, 6
    DynamicArray<double> d(7);
    for (int i = 0; i < 7; ++i) d[i] = 1.0;
    d[1] = 0.0;                                      // the right side of the square stays
    d[4] = 0.0;                                      // the lone line is not offset at all
    d[6] = std::numeric_limits<double>::quiet_NaN(); // nothing sound: kept as it is
    for (bool withList : {true, false}) {
        SCOPED_TRACE(withList);
        CGroups groups(src, static_cast<e_PAxis>(-1), c_tol);
        groups.AllocOffset(d, c_xy, c_tol);
        Curs out;
        DynamicArray<int> replaced;
        groups.MassOffset(out, withList ? &replaced : nullptr, 1, false, d, c_arcTol, c_tol);
        // The square's three sides and the first line of the third curve, to both sides.
        int copies = 0;
        for (int i = 0; i < out.CurCount(); ++i) {
            Cur const& c = *out.m_curs[i];
            Box2 const b = SampleBox(c);
            if (std::abs(b.x0 - 10) < 1e-9 && std::abs(b.x1 - 10) < 1e-9) {
                // The right side, copied unchanged onto points of out's own store.
                ++copies;
                ASSERT_EQ(c.SegCount(), 1);
                EXPECT_EQ(c.m_sketch, 3);
                EXPECT_NEAR(b.y0, 0, 1e-12);
                EXPECT_NEAR(b.y1, 10, 1e-12);
                for (int k = 0; k < c.Seg()[0]->Count(); ++k) {
                    int const p = c.Seg()[0]->Pnt(k);
                    ASSERT_GE(p, 0);
                    ASSERT_LT(p, out.m_pnts.Length());
                    EXPECT_EQ(out.m_pnts.m_pnts[p].m_pos.x, 10.0);
                }
            }
            if (std::abs(b.x0 - 50) < 1e-9 && std::abs(b.x1 - 60) < 1e-9 && b.y0 == b.y1 &&
                std::abs(b.y0) < 1e-12) {
                ++copies; // the NaN segment survives
                EXPECT_EQ(c.m_sketch, 8);
            }
            // Nothing is offset from the zero-distance line.
            EXPECT_FALSE(b.x0 > 19 && b.x1 < 31 && std::abs(b.y0) > 0.5);
        }
        if (withList) {
            ASSERT_EQ(replaced.Length(), 2);
            EXPECT_EQ(replaced[0], 0);
            EXPECT_EQ(replaced[1], 2);
            EXPECT_EQ(copies, 2);
        } else {
            EXPECT_EQ(replaced.Length(), 0);
            EXPECT_EQ(copies, 0);
        }
    }
}

// ---- Degenerate input ------------------------------------------------------------------------

TEST(CGroupsOffset, DegenerateInputOffsetsNothing) {
    Curs empty;
    CGroups none(empty, c_xy, c_tol);
    DynamicArray<double> d;
    Curs out;
    DynamicArray<int> replaced;
    EXPECT_TRUE(none.MassOffset(out, &replaced, 1, true, d, c_arcTol, c_tol));
    none.AllocOffset(d, c_xy, c_tol);
    EXPECT_TRUE(none.MassOffset(out, &replaced, 0, true, d, c_arcTol, c_tol));
    EXPECT_EQ(out.CurCount(), 0);
    EXPECT_EQ(replaced.Length(), 0);

    Curs src;
    Rect(src, 0, 0, 10, 10);
    src.AddPolyLine(OffPts({V3(20, 0, 0), V3(30, 0, 0)}), false, 1, 4);
    CGroups groups(src, c_xy, c_tol);
    // Zero distances, distances below the tolerance, a short table and NaN offset nothing.
    DynamicArray<double> zero = Dists(5, 0.0);
    DynamicArray<double> tiny = Dists(5, 1e-9);
    DynamicArray<double> shortTable = Dists(2, 1.0); // only the square's first two sides
    DynamicArray<double> nan = Dists(5, std::numeric_limits<double>::quiet_NaN());
    for (DynamicArray<double>* t : {&zero, &tiny, &nan}) {
        for (int mode : {0, 1}) {
            Curs o;
            DynamicArray<int> r;
            EXPECT_TRUE(groups.MassOffset(o, &r, mode, true, *t, c_arcTol, c_tol));
            if (t == &tiny && mode == 1) {
                // Distances that are not 0 list their curves for replacement; as none is offset,
                // every segment survives unchanged as a curve of its own.
                ASSERT_EQ(r.Length(), 2);
                ASSERT_EQ(o.CurCount(), 5);
                for (int i = 0; i < 5; ++i) EXPECT_EQ(o.m_curs[i]->SegCount(), 1);
                continue;
            }
            EXPECT_EQ(o.CurCount(), 0);
            EXPECT_EQ(r.Length(), 0);
        }
    }
    Curs partial;
    groups.MassOffset(partial, nullptr, 0, false, shortTable, c_arcTol, c_tol);
    EXPECT_GE(partial.CurCount(), 1);
    for (V3 const& p : Samples(partial)) EXPECT_LT(p.x, 15.0); // never the line (id 4)

    // Modes other than 0 and 1 offset nothing and list nothing for deletion.
    DynamicArray<double> one = Dists(5, 1.0);
    for (int mode : {2, -1, 1000}) {
        Curs o;
        DynamicArray<int> r;
        EXPECT_TRUE(groups.MassOffset(o, &r, mode, true, one, c_arcTol, c_tol));
        EXPECT_EQ(o.CurCount(), 0);
        EXPECT_EQ(r.Length(), 0);
    }

    // A group made from a curve without segments is skipped.
    Curs withEmpty;
    withEmpty.AddEmptyCur(1, -1, 1);
    Rect(withEmpty, 0, 0, 10, 10);
    CGroups g2(withEmpty, c_xy, c_tol);
    DynamicArray<double> d4 = Dists(4, 1.0);
    Curs o2;
    g2.MassOffset(o2, nullptr, 0, false, d4, c_arcTol, c_tol);
    ASSERT_EQ(o2.CurCount(), 1);
    ExpectRectOffset(*o2.m_curs[0], 0, 0, 10, 10, 1.0, true);

    // An axis that names no plane builds no group.
    CGroups bad(src, static_cast<e_PAxis>(9), c_tol);
    EXPECT_EQ(bad.groups.Length(), 0);
    bad.AllocOffset(one, static_cast<e_PAxis>(-3), c_tol);
    EXPECT_EQ(bad.groups.Length(), 0);
}

TEST(CGroupsOffset, PerspectiveAxisResolvesToTheFlatPlane) {
    // A square in the XZ plane (y = 2) with axis 6 is offset in that plane.
    Curs src;
    src.AddPolyLine(OffPts({V3(0, 2, 0), V3(10, 2, 0), V3(10, 2, 10), V3(0, 2, 10)}), true, 1, 4);
    DynamicArray<double> d = Dists(4, 1.0);
    CGroups groups(src, static_cast<e_PAxis>(-1), c_tol);
    groups.AllocOffset(d, static_cast<e_PAxis>(6), c_tol);
    ASSERT_EQ(groups.groups.Length(), 1);
    EXPECT_EQ(groups.groups[0]->axis, 1);
    Curs out;
    groups.MassOffset(out, nullptr, 0, false, d, c_arcTol, c_tol);
    ASSERT_EQ(out.CurCount(), 1);
    for (V3 const& p : Samples(out)) {
        EXPECT_NEAR(p.y, 2.0, 1e-9);
        V3 const q(p.x, p.z, 0); // into XY for the rectangle measure
        EXPECT_FALSE(InsideRect(q, 0, 0, 10, 10));
        EXPECT_GT(DistToRect(q, 0, 0, 10, 10), 1.0 - 1e-6);
        EXPECT_LT(DistToRect(q, 0, 0, 10, 10), std::sqrt(2.0) + 1e-6);
    }
}

} // namespace
