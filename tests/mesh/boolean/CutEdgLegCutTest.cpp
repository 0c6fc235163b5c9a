// Cutting polygons against polygons and against free segments.

#include "CutKit.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

using namespace cutkit;

// Merge and length tolerance handed to the cut calls. ExpectSoundCut also uses it as the shortest
// length a cut edge may have.
constexpr double kCutEdgLegCutTol = 1e-6;
// Bound for comparing positions, a thousand times tighter than the cut tolerance, so a point
// displaced by anything near the merge distance fails the test.
constexpr double kExact = 1e-9;

// Edge ends are indices into edgPntPos, which holds the object's own points below ownPntN and the
// cut points from there on, so an edge may end on an original corner.
double EdgeLength(CutEdgLeg const& c, int k) {
    return c.edgPntPos[c.edgStartPnt[k]].Dist(c.edgPntPos[c.edgEndPnt[k]]);
}

// Cut points that some cut edge uses (a merged point keeps its position but no edge).
int UsedCutPnts(CutEdgLeg const& c) {
    int n = 0;
    // Counting starts at ownPntN, so corners reused by a cut edge are left out. A chord between
    // two existing corners therefore gives 0.
    for (int g = c.ownPntN; g < c.CutPntCount(); ++g) n += CutEdgLeg::RowLen(c.edgpnti, g) > 0;
    return n;
}

double TotalLength(CutEdgLeg const& c) {
    double s = 0.0;
    // A segment recorded twice would be summed twice, so the length checks also catch duplicates
    // that leave the geometry looking right.
    for (int k = 0; k < c.CutEdgCount(); ++k) s += EdgeLength(c, k);
    return s;
}

// Every cut point lies where its places say: on the polygon, on the edge at the parameter.
void ExpectPlacesHold(CutEdgLeg const& c) {
    // The ASSERT macros return from this helper and not from the calling test, which runs on after
    // a failure here. They also require the helper to return void.
    for (int g = c.ownPntN; g < c.CutPntCount(); ++g) {
        V3 const p = c.edgPntPos[g];
        // One point can have several places, for example one in each of two polygons that share
        // the edge it lies on.
        for (int m = 0; m < CutEdgLeg::RowLen(c.pntpoledgt, g); ++m) {
            st_POLEDGPARAM const pl = CutEdgLeg::Row(c.pntpoledgt, g)[m];
            // The polygon index must be proved in range before Chain uses it to look up the
            // polygon.
            ASSERT_GE(pl.polI, 0);
            ASSERT_LT(pl.polI, c.m_pols.Length());
            DynamicArray<int> const& ch = Chain(c, pl.polI);
            EXPECT_TRUE(OnPolygon(c.m_pnts, ch, p, kExact))
                << "point " << g << " polygon " << pl.polI;
            // An edgI of -1 names no edge, so there is no parameter to compare and lying on the
            // polygon is enough.
            if (pl.edgI == -1) continue;
            V3 const& a = c.m_pnts.m_pnts[ch[pl.edgI]].m_pos;
            // The modulo closes the chain: in a polygon of four points, edge 3 runs from point 3
            // back to point 0.
            V3 const& b = c.m_pnts.m_pnts[ch[(pl.edgI + 1) % ch.Length()]].m_pos;
            // t is the fraction of the way from a to b. On an edge from (0,0,0) to (4,0,0), t =
            // 0.25 must give (1,0,0).
            EXPECT_LT(p.Dist(a + (b - a) * pl.t), 1e-7) << "point " << g;
        }
    }
}

// The common checks of a cut of two objects: lockstep, every edge on both objects, no
// zero-length or repeated edge, places consistent.
void ExpectSoundCut(Cut2 const& r) {
    CutEdgLeg const& A = *r.a;
    CutEdgLeg const& B = *r.b;
    // The loop below reads B with A's edge numbers, so unequal counts have to stop the check here.
    ASSERT_EQ(A.CutEdgCount(), B.CutEdgCount());
    ASSERT_EQ(A.edgStartPnt.Length(), A.edgEndPnt.Length());
    std::set<std::pair<int, int>> seen;
    for (int k = 0; k < A.CutEdgCount(); ++k) {
        V3 const as = A.edgPntPos[A.edgStartPnt[k]], ae = A.edgPntPos[A.edgEndPnt[k]];
        V3 const bs = B.edgPntPos[B.edgStartPnt[k]], be = B.edgPntPos[B.edgEndPnt[k]];
        // Edge k must be the same segment in the same direction in both objects. Positions are
        // compared because each object numbers its points for itself.
        EXPECT_LT(as.Dist(bs), kExact) << "edge " << k;
        EXPECT_LT(ae.Dist(be), kExact) << "edge " << k;
        EXPECT_GT(as.Dist(ae), kCutEdgLegCutTol) << "edge " << k;
        EXPECT_TRUE(SegOnSomePolygon(A, as, ae, kExact)) << "edge " << k << " not on A";
        EXPECT_TRUE(SegOnSomePolygon(B, as, ae, kExact)) << "edge " << k << " not on B";
        // Ordering the two ends makes the key independent of direction: edges 7 to 9 and 9 to 7
        // both become {7, 9}, and the second insert reports a repeat.
        int const lo = std::min(A.edgStartPnt[k], A.edgEndPnt[k]);
        int const hi = std::max(A.edgStartPnt[k], A.edgEndPnt[k]);
        EXPECT_TRUE(seen.insert({lo, hi}).second) << "edge " << k << " repeated";
    }
    ExpectPlacesHold(A);
    ExpectPlacesHold(B);
}

// Length of the cut edges of c lying on the line through p along d (unit).
double LengthOnLine(CutEdgLeg const& c, V3 const& p, V3 const& d) {
    double s = 0.0;
    for (int k = 0; k < c.CutEdgCount(); ++k) {
        V3 const a = c.edgPntPos[c.edgStartPnt[k]], b = c.edgPntPos[c.edgEndPnt[k]];
        // Distance of q from the line: the part of q - p along d is taken away and the rest
        // measured. This holds only for a unit d. With p = (2,1,0), d = (0,0,1) and q = (2,1,2),
        // the rest is zero.
        auto off = [&](V3 const& q) { return (q - p - d * (q - p).Dot(d)).Length(); };
        // Both ends must be on the line; otherwise an edge that merely starts there and leads away
        // would add its length.
        if (off(a) < kExact && off(b) < kExact) s += a.Dist(b);
    }
    return s;
}

// One rigid motion, applied to both boxes alike, so their relative position and the expected
// counts and lengths stay the same. The name becomes part of the test's name, so it must be unique
// and made of letters, digits or underscores.
struct Placement {
    char const* name;
    Motion m;
};

class OverlappingBoxes : public ::testing::TestWithParam<Placement> {};

// Boxes [0,2]^3 and [1,3]^3 cross along a closed loop of six unit segments; each of its six
// corners is one cut point in each object.
TEST_P(OverlappingBoxes, CutAlongTheHexagonLoop) {
    Motion const m = GetParam().m;
    Set sa, sb;
    AddBox(sa, V3(0, 0, 0), V3(2, 2, 2), m);
    AddBox(sb, V3(1, 1, 1), V3(3, 3, 3), m);
    Cut2 r = CutSets(sa, sb, kCutEdgLegCutTol);
    ExpectSoundCut(r);
    for (CutEdgLeg const* c : {r.a.get(), r.b.get()}) {
        EXPECT_EQ(c->CutEdgCount(), 6);
        EXPECT_NEAR(TotalLength(*c), 6.0, 1e-9);
        EXPECT_EQ(UsedCutPnts(*c), 6);
        for (int g = c->ownPntN; g < c->CutPntCount(); ++g) {
            // Merged points have no edge and are skipped. Each remaining point must join exactly
            // two edges, since one would leave the loop open and three would make it branch.
            if (CutEdgLeg::RowLen(c->edgpnti, g) > 0) {
                EXPECT_EQ(CutEdgLeg::RowLen(c->edgpnti, g), 2) << "the loop is closed at " << g;
            }
        }
    }
    // The loop's corners, moved with the boxes.
    V3 const corners[6] = {V3(2, 1, 1), V3(2, 2, 1), V3(1, 2, 1),
                           V3(1, 2, 2), V3(1, 1, 2), V3(2, 1, 2)};
    for (V3 const& q : corners) {
        // The corners are written in unmoved coordinates and take the same motion as the boxes
        // before being compared.
        V3 const w = m(q);
        int hits = 0;
        for (int g = r.a->ownPntN; g < r.a->CutPntCount(); ++g)
            hits += CutEdgLeg::RowLen(r.a->edgpnti, g) > 0 && r.a->edgPntPos[g].Dist(w) < kExact;
        // Zero hits means a missing corner, two means an unmerged duplicate. With the count of six
        // used points above, this leaves no room for a cut point elsewhere.
        EXPECT_EQ(hits, 1);
    }
    // A's touched polygons: the three faces at its corner (2,2,2); B's: the three at (1,1,1).
    for (CutEdgLeg const* c : {r.a.get(), r.b.get()}) {
        // The flags in polCut are summed as 0 or 1, which gives the number of polygons that took
        // part in the cut.
        int touched = 0;
        for (int i = 0; i < c->polCut.Length(); ++i) touched += c->polCut[i];
        EXPECT_EQ(touched, 3);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Placements, OverlappingBoxes,
    ::testing::Values(Placement{"identity", Motion{}},
                      Placement{"translated", Motion{V3(0, 0, 1), 0.0, V3(5.5, -3.25, 2.0)}},
                      Placement{"rotated", Motion{V3(1, 2, 3), 0.7, V3(0, 0, 0)}},
                      Placement{"both", Motion{V3(-2, 1, 0.5), 2.3, V3(-7, 4, 11)}}),
    [](auto const& info) { return std::string(info.param.name); });

// Boxes of the least length the module takes, at the origin and far from it, turned: the
// overlapping ones cross along the same hexagon of six cut edges as at the origin, the ones
// touching face to face in the same cut edges round the shared face. Far out the coordinates'
// products are much larger than the areas of such faces, and a face must still be taken for
// one, not for a line.
TEST(CutPolygons, BoxesOfTheLeastSizeCutAlikeFarFromTheOrigin) {
    // Unit of length for this test. Box sides, tolerance and expected lengths are all multiples of
    // it.
    double const s = 1e-5;
    Motion const motions[] = {
        Motion{},
        Motion{V3(0, 0, 1), 0.0, V3(1e4, 0, 1e4)},
        Motion{V3(0, 0, 1), 0.0, V3(1e5, 0, -1e5)},
        Motion{V3(1, 2, 3), 30 * M_PI / 180, V3(1e4, 0, 1e4)},
        Motion{V3(1, 2, 3), 30 * M_PI / 180, V3(1e5, 0, -1e5)},
    };
    // One arrangement of two boxes with its expected result. For "overlapping" the boxes span 0 to
    // 2e-5 and 1e-5 to 3e-5 on each axis, and six edges totalling 6e-5 are expected.
    struct Pair {
        char const* what;
        V3 lo, hi; // of the second box, in units of s; the first is [0, 1]^3 (or [0, 2]^3)
        double first;
        int edges;
        double length; // of the cut edges, in units of s
    } const pairs[] = {
        {"overlapping", V3(1, 1, 1), V3(3, 3, 3), 2, 6, 6},
        {"touching", V3(1, 0, 0), V3(2, 1, 1), 1, 4, 4},
    };
    for (Pair const& k : pairs)
        for (Motion const& m : motions) {
            // All combinations run through the same EXPECT lines, so the trace is what tells which
            // pair and motion failed.
            SCOPED_TRACE(::testing::Message() << k.what << " at " << m.shift.x << " " << m.shift.z
                                              << " turned " << m.angle);
            Set sa, sb;
            AddBox(sa, V3(0, 0, 0), V3(k.first, k.first, k.first) * s, m);
            AddBox(sb, k.lo * s, k.hi * s, m);
            // The tolerance shrinks with the boxes, here to 3e-11. The 1e-6 of the other tests
            // would be a tenth of a unit side.
            Cut2 r = CutSets(sa, sb, 1e-6 * 3 * s);
            for (CutEdgLeg const* c : {r.a.get(), r.b.get()}) {
                EXPECT_EQ(c->CutEdgCount(), k.edges);
                // The allowed error is one millionth of the expected length, because a fixed bound
                // such as 1e-6 would be too coarse for a total of 6e-5.
                EXPECT_NEAR(TotalLength(*c), k.length * s, 1e-6 * k.length * s);
            }
        }
}

TEST(CutPolygons, CutOfBAgainstAIsTheSameLoop) {
    Set sa, sb;
    AddBox(sa, V3(0, 0, 0), V3(2, 2, 2));
    AddBox(sb, V3(1, 1, 1), V3(3, 3, 3));
    // The sets are passed in reverse, so r.a now belongs to the box from (1,1,1) to (3,3,3).
    Cut2 r = CutSets(sb, sa, kCutEdgLegCutTol);
    ExpectSoundCut(r);
    EXPECT_EQ(r.a->CutEdgCount(), 6);
    EXPECT_NEAR(TotalLength(*r.a), 6.0, 1e-9);
}

TEST(CutPolygons, TouchingFacesGiveNoCutInsideTheSharedFace) {
    Set sa, sb;
    AddBox(sa, V3(0, 0, 0), V3(1, 1, 1));
    AddBox(sb, V3(1, 0, 0), V3(2, 1, 1));
    Cut2 r = CutSets(sa, sb, kCutEdgLegCutTol);
    ExpectSoundCut(r);
    for (int k = 0; k < r.a->CutEdgCount(); ++k) {
        // The midpoint tells a border edge from one crossing the shared face. The edge
        // (1,0,0)-(1,1,0) has its midpoint at z = 0 and passes, while a diagonal (1,0,0)-(1,1,1)
        // would have it at (1,0.5,0.5) and fail.
        V3 const mid =
            (r.a->edgPntPos[r.a->edgStartPnt[k]] + r.a->edgPntPos[r.a->edgEndPnt[k]]) * 0.5;
        bool const inShared = std::abs(mid.x - 1.0) < kExact && mid.y > 1e-6 && mid.y < 1 - 1e-6 &&
                              mid.z > 1e-6 && mid.z < 1 - 1e-6;
        EXPECT_FALSE(inShared) << "edge " << k;
    }
}

TEST(CutPolygons, CoplanarSharedFacesStillCutTheCrossingFaces) {
    // Top and bottom faces are coplanar and overlap; the side faces cross along two vertical
    // lines of length 2.
    Set sa, sb;
    AddBox(sa, V3(0, 0, 0), V3(2, 2, 2));
    AddBox(sb, V3(1, 1, 0), V3(3, 3, 2));
    Cut2 r = CutSets(sa, sb, kCutEdgLegCutTol);
    ExpectSoundCut(r);
    // A's face x = 2 meets B's face y = 1 here, and on the next line A's y = 2 meets B's x = 1.
    // Measuring along these lines leaves open how many further edges the coplanar faces contribute
    // and how the lines are divided.
    EXPECT_NEAR(LengthOnLine(*r.a, V3(2, 1, 0), V3(0, 0, 1)), 2.0, 1e-9);
    EXPECT_NEAR(LengthOnLine(*r.a, V3(1, 2, 0), V3(0, 0, 1)), 2.0, 1e-9);
    EXPECT_NEAR(LengthOnLine(*r.b, V3(2, 1, 0), V3(0, 0, 1)), 2.0, 1e-9);
}

TEST(CutPolygons, BoxWhollyInsideTheOtherIsNotCut) {
    // Both argument orders are tried, so the enclosing box is once the first object and once the
    // second.
    for (int swap = 0; swap < 2; ++swap) {
        Set sa, sb;
        AddBox(sa, V3(0, 0, 0), V3(3, 3, 3));
        AddBox(sb, V3(1, 1, 1), V3(2, 2, 2));
        Cut2 r = swap ? CutSets(sb, sa, kCutEdgLegCutTol) : CutSets(sa, sb, kCutEdgLegCutTol);
        EXPECT_EQ(r.a->CutEdgCount(), 0);
        EXPECT_EQ(r.b->CutEdgCount(), 0);
        // Equal counts mean that not even an unused cut point was left behind.
        EXPECT_EQ(r.a->CutPntCount(), r.a->ownPntN);
        for (int i = 0; i < r.a->polCut.Length(); ++i) EXPECT_FALSE(r.a->polCut[i]);
    }
}

TEST(CutPolygons, SeparateBoxesAreNotCut) {
    Set sa, sb;
    AddBox(sa, V3(0, 0, 0), V3(1, 1, 1));
    AddBox(sb, V3(3, 0, 0), V3(4, 1, 1));
    Cut2 r = CutSets(sa, sb, kCutEdgLegCutTol);
    EXPECT_EQ(r.a->CutEdgCount(), 0);
    EXPECT_EQ(r.b->CutEdgCount(), 0);
}

TEST(CutPolygons, SingleCornerTouchMakesNoCut) {
    Set sa, sb;
    sa.Polygon({sa.Point(V3(0, 0, 0)), sa.Point(V3(2, 0, 0)), sa.Point(V3(2, 2, 0)),
                sa.Point(V3(0, 2, 0))});
    // The triangle has one corner on the square, at (1,1,0), and the other two at z = 1. The
    // common part is a single point, which has no length to make an edge from.
    sb.Polygon({sb.Point(V3(1, 1, 0)), sb.Point(V3(3, 1, 1)), sb.Point(V3(1, 3, 1))});
    Cut2 r = CutSets(sa, sb, kCutEdgLegCutTol);
    EXPECT_EQ(r.a->CutEdgCount(), 0);
    EXPECT_EQ(r.b->CutEdgCount(), 0);
}

TEST(CutPolygons, ChordWhollyInsideBecomesOneEdgeInEach) {
    Set sa, sb;
    sa.Polygon({sa.Point(V3(0, 0, 0)), sa.Point(V3(4, 0, 0)), sa.Point(V3(4, 4, 0)),
                sa.Point(V3(0, 4, 0))});
    // This rectangle stands in the plane x = 2 and crosses z = 0 from (2,1,0) to (2,3,0), well
    // within the square.
    sb.Polygon({sb.Point(V3(2, 1, -1)), sb.Point(V3(2, 3, -1)), sb.Point(V3(2, 3, 1)),
                sb.Point(V3(2, 1, 1))});
    Cut2 r = CutSets(sa, sb, kCutEdgLegCutTol);
    ExpectSoundCut(r);
    ASSERT_EQ(r.a->CutEdgCount(), 1);
    EXPECT_NEAR(EdgeLength(*r.a, 0), 2.0, 1e-12);
    // The same two end points are filed differently in each object: they lie in the interior of
    // the square but on the two upright sides of the rectangle.
    EXPECT_EQ(CutEdgLeg::RowLen(r.a->polInsidePnts, 0), 2);
    EXPECT_EQ(CutEdgLeg::RowLen(r.a->polEdgPnts, 0), 0);
    EXPECT_EQ(CutEdgLeg::RowLen(r.b->polEdgPnts, 0), 2);
    EXPECT_EQ(CutEdgLeg::RowLen(r.b->polInsidePnts, 0), 0);
}

TEST(CutPolygons, ConcavePolygonGetsOneEdgePerInsidePiece) {
    Set sa, sb;
    V3 const u[8] = {V3(0, 0, 0), V3(3, 0, 0), V3(3, 3, 0), V3(2, 3, 0),
                     V3(2, 1, 0), V3(1, 1, 0), V3(1, 3, 0), V3(0, 3, 0)};
    DynamicArray<int> ch;
    for (V3 const& p : u) ch.Add(sa.Point(p), 8);
    sa.Polygon(ch);
    // The plane y = 2 crosses both arms of the U, from x = 0 to 1 and from x = 2 to 3. The gap
    // between the arms must stay free, hence two edges of length 1 and not one of length 3.
    sb.Polygon({sb.Point(V3(-1, 2, -1)), sb.Point(V3(4, 2, -1)), sb.Point(V3(4, 2, 1)),
                sb.Point(V3(-1, 2, 1))});
    Cut2 r = CutSets(sa, sb, kCutEdgLegCutTol);
    ExpectSoundCut(r);
    EXPECT_EQ(r.a->CutEdgCount(), 2);
    EXPECT_NEAR(TotalLength(*r.a), 2.0, 1e-12);
}

TEST(CutPolygons, SharedEdgeGetsOneSharedPoint) {
    Set sa, sb;
    // The two squares use the same point numbers p1 and p2, so their common edge is shared by
    // index and not just by position.
    int const p0 = sa.Point(V3(0, 0, 0)), p1 = sa.Point(V3(1, 0, 0)), p2 = sa.Point(V3(1, 1, 0)),
              p3 = sa.Point(V3(0, 1, 0)), p4 = sa.Point(V3(2, 0, 0)), p5 = sa.Point(V3(2, 1, 0));
    sa.Polygon({p0, p1, p2, p3});
    sa.Polygon({p1, p4, p5, p2});
    sb.Polygon({sb.Point(V3(-1, 0.5, -1)), sb.Point(V3(3, 0.5, -1)), sb.Point(V3(3, 0.5, 1)),
                sb.Point(V3(-1, 0.5, 1))});
    Cut2 r = CutSets(sa, sb, kCutEdgLegCutTol);
    ExpectSoundCut(r);
    EXPECT_EQ(r.a->CutEdgCount(), 2);
    // The cut line y = 0.5 meets the squares at x = 0, 1 and 2. Three used points, not four, shows
    // that the crossing of the common edge was not stored once per square.
    EXPECT_EQ(UsedCutPnts(*r.a), 3);
    EXPECT_NEAR(TotalLength(*r.a), 2.0, 1e-12);
    // The middle point is on both polygons' shared edge.
    int mid = -1;
    for (int g = r.a->ownPntN; g < r.a->CutPntCount(); ++g)
        if (r.a->edgPntPos[g].Dist(V3(1, 0.5, 0)) < kExact) mid = g;
    ASSERT_NE(mid, -1);
    // The point has a place in each of the two squares, and one cut edge leaves it into each of
    // them.
    EXPECT_EQ(CutEdgLeg::RowLen(r.a->pntpoledgt, mid), 2);
    EXPECT_EQ(CutEdgLeg::RowLen(r.a->edgpnti, mid), 2);
}

TEST(CutPolygons, ChordThroughCornersUsesTheCorners) {
    Set sa, sb;
    sa.Polygon({sa.Point(V3(0, 0, 0)), sa.Point(V3(2, 0, 0)), sa.Point(V3(2, 2, 0)),
                sa.Point(V3(0, 2, 0))});
    // The sheet stands on the line x = y, so its chord in the square is the diagonal between
    // corners 0 and 2.
    sb.Polygon({sb.Point(V3(-1, -1, -1)), sb.Point(V3(3, 3, -1)), sb.Point(V3(3, 3, 1)),
                sb.Point(V3(-1, -1, 1))});
    Cut2 r = CutSets(sa, sb, kCutEdgLegCutTol);
    ExpectSoundCut(r);
    ASSERT_EQ(r.a->CutEdgCount(), 1);
    EXPECT_EQ(UsedCutPnts(*r.a), 0); // no new point in A
    int const s = r.a->edgStartPnt[0], e = r.a->edgEndPnt[0];
    // The point numbers follow the order of the Point calls, which a braced list evaluates left to
    // right. The direction of the edge is left open.
    EXPECT_TRUE((s == 0 && e == 2) || (s == 2 && e == 0));
    // In the sheet the same ends fall in its interior, where it has no corner to reuse, so two new
    // points are needed.
    EXPECT_EQ(UsedCutPnts(*r.b), 2);
}

TEST(CutPolygons, EmptyAndDegenerateObjectsFailCleanly) {
    Set empty, box, bad;
    AddBox(box, V3(0, 0, 0), V3(2, 2, 2));
    // A two-point polygon and a collinear triangle crossing the box.
    int const q0 = bad.Point(V3(1, 1, -1)), q1 = bad.Point(V3(1, 1, 3)),
              q2 = bad.Point(V3(1, 1, 5));
    bad.Polygon({q0, q1});
    bad.Polygon({q0, q1, q2});
    {
        Cut2 r = CutSets(empty, box, kCutEdgLegCutTol);
        EXPECT_EQ(r.a->CutEdgCount(), 0);
        EXPECT_EQ(r.b->CutEdgCount(), 0);
    }
    {
        Cut2 r = CutSets(box, empty, kCutEdgLegCutTol);
        EXPECT_EQ(r.a->CutEdgCount(), 0);
    }
    {
        Cut2 r = CutSets(box, bad, kCutEdgLegCutTol);
        EXPECT_EQ(r.a->CutEdgCount(), r.b->CutEdgCount());
        EXPECT_EQ(r.a->CutEdgCount(), 0);
    }
    {
        Cut2 r = CutSets(bad, box, kCutEdgLegCutTol);
        EXPECT_EQ(r.a->CutEdgCount(), 0);
    }
    // Bad polygon indices are ignored.
    CutEdgLeg c(*box.polys, false, nullptr);
    PNTEDGPARAMPARAM a, b;
    // The segment lies in the box's face z = 0, so its position alone would not rule out a cut.
    // The calls below differ in which index is out of range.
    a.pos = V3(0.5, 0.5, 0);
    b.pos = V3(1.5, 0.5, 0);
    c.cutPolygonWithEdge(-1, c, -1, a, b, kCutEdgLegCutTol);
    c.cutPolygonWithEdge(99, c, -1, a, b, kCutEdgLegCutTol);
    // Here the first polygon index is valid and the partner's is not. A partner index of -1 is
    // different: it marks a free segment.
    c.cutPolygonWithEdge(0, c, 99, a, b, kCutEdgLegCutTol);
    CutEdgLeg::cutBwithAPolygon3D(99, 0, c, c, kCutEdgLegCutTol);
    EXPECT_EQ(c.CutEdgCount(), 0);
}

// ---- Free segments ---------------------------------------------------------------------------

struct FreeSquare {
    // The set is declared before the cutter built on its polygons, so it is constructed first and
    // destroyed last.
    Set s;
    std::unique_ptr<CutEdgLeg> c;
    FreeSquare() {
        s.Polygon({s.Point(V3(0, 0, 0)), s.Point(V3(4, 0, 0)), s.Point(V3(4, 4, 0)),
                   s.Point(V3(0, 4, 0))});
        c = std::make_unique<CutEdgLeg>(*s.polys, false, nullptr);
        c->ReAllocEdgesMem();
    }
    void Seg(V3 const& p, V3 const& q) {
        PNTEDGPARAMPARAM a, b;
        a.pos = p;
        b.pos = q;
        // The partner index -1 says that the segment belongs to no polygon, and the object is
        // passed as its own partner.
        c->cutPolygonWithEdge(0, *c, -1, a, b, kCutEdgLegCutTol);
    }
};

TEST(CutFreeSegments, CrossingSegmentCutsBetweenTheEdges) {
    FreeSquare f;
    f.Seg(V3(1, -1, 0), V3(1, 5, 0));
    ASSERT_EQ(f.c->CutEdgCount(), 1);
    // The segment runs from y = -1 to 5, but the parts outside the square are dropped, leaving y =
    // 0 to 4.
    EXPECT_NEAR(EdgeLength(*f.c, 0), 4.0, 1e-12);
    EXPECT_EQ(CutEdgLeg::RowLen(f.c->polEdgPnts, 0), 2);
    EXPECT_TRUE(f.c->polCut[0]);
    ExpectPlacesHold(*f.c);
}

TEST(CutFreeSegments, SegmentsReuseInsidePointsAndAreNotRepeated) {
    FreeSquare f;
    f.Seg(V3(1, 1, 0), V3(3, 1, 0));
    EXPECT_EQ(f.c->CutEdgCount(), 1);
    EXPECT_EQ(f.c->CutPntCount() - f.c->ownPntN, 2);
    // Of the two ends only (3,3,0) is new, so the point count rises by one and not by two.
    f.Seg(V3(3, 1, 0), V3(3, 3, 0)); // starts on an existing inside point
    EXPECT_EQ(f.c->CutEdgCount(), 2);
    EXPECT_EQ(f.c->CutPntCount() - f.c->ownPntN, 3);
    f.Seg(V3(1, 1, 0), V3(3, 1, 0)); // already recorded
    f.Seg(V3(3, 1, 0), V3(1, 1, 0)); // the same, reversed
    EXPECT_EQ(f.c->CutEdgCount(), 2);
    f.Seg(V3(2, 2, 0), V3(2, 2, 0)); // no length
    EXPECT_EQ(f.c->CutEdgCount(), 2);
    // The three inside points are (1,1), (3,1) and (3,3). The repeated and zero-length segments
    // added none.
    EXPECT_EQ(CutEdgLeg::RowLen(f.c->polInsidePnts, 0), 3);
    ExpectPlacesHold(*f.c);
}

TEST(CutFreeSegments, SegmentEndingOnAnEdgeAndOneOutside) {
    FreeSquare f;
    f.Seg(V3(2, 2, 0), V3(2, 6, 0)); // from inside out through the top edge
    ASSERT_EQ(f.c->CutEdgCount(), 1);
    // The segment is clipped where it leaves the square at (2,4), which makes one inside point and
    // one edge point.
    EXPECT_NEAR(EdgeLength(*f.c, 0), 2.0, 1e-12);
    EXPECT_EQ(CutEdgLeg::RowLen(f.c->polInsidePnts, 0), 1);
    EXPECT_EQ(CutEdgLeg::RowLen(f.c->polEdgPnts, 0), 1);
    f.Seg(V3(5, 5, 0), V3(6, 6, 0)); // wholly outside
    EXPECT_EQ(f.c->CutEdgCount(), 1);
    // A second segment through the same edge point reuses it.
    f.Seg(V3(2.5, 5, 0), V3(1.5, 3, 0)); // crosses the top edge at (2, 4) too
    // Halfway from (2.5,5) to (1.5,3) is (2,4), the edge point the first segment made, so the list
    // must not grow.
    EXPECT_EQ(CutEdgLeg::RowLen(f.c->polEdgPnts, 0), 1);
    ExpectPlacesHold(*f.c);
}

TEST(CutFreeSegments, CutsOnBothSidesOfABridgeShareOnePoint) {
    Set st;
    V3 const pos[8] = {V3(0, 0, 0), V3(6, 0, 0), V3(6, 6, 0), V3(0, 6, 0),
                       V3(2, 2, 0), V3(4, 2, 0), V3(4, 4, 0), V3(2, 4, 0)};
    int p[8];
    for (int k = 0; k < 8; ++k) p[k] = st.Point(pos[k]);
    // One chain describes the outer square and the hole, which runs the opposite way round. The
    // bridge is walked from p0 to p4 as edge 4 and back from p4 to p0 as edge 9, so one position
    // on it belongs to two edges of the chain.
    st.Polygon({p[0], p[1], p[2], p[3], p[0], p[4], p[7], p[6], p[5], p[4]});
    CutEdgLeg c(*st.polys, false, nullptr);
    PNTEDGPARAMPARAM a, b;
    a.pos = V3(-1, 1, 0);
    b.pos = V3(7, 1, 0); // crosses the bridge (0,0)-(2,2) at (1,1)
    c.cutPolygonWithEdge(0, c, -1, a, b, kCutEdgLegCutTol);
    // The line y = 1 passes below the hole and is divided at the bridge: one edge from x = 0 to 1
    // and one from x = 1 to 6, together 6 long.
    EXPECT_EQ(c.CutEdgCount(), 2);
    EXPECT_EQ(UsedCutPnts(c), 3);
    EXPECT_NEAR(TotalLength(c), 6.0, 1e-12);
    int bridge = -1;
    // Position alone is not enough to find the bridge point, because a merged duplicate could
    // remain there without edges. The search therefore also asks for a cut edge.
    for (int g = c.ownPntN; g < c.CutPntCount(); ++g)
        if (c.edgPntPos[g].Dist(V3(1, 1, 0)) < kExact && CutEdgLeg::RowLen(c.edgpnti, g) > 0)
            bridge = g;
    ASSERT_NE(bridge, -1);
    EXPECT_EQ(CutEdgLeg::RowLen(c.edgpnti, bridge), 2);
    EXPECT_EQ(CutEdgLeg::RowLen(c.pntpoledgt, bridge), 2); // on both sides of the bridge
    EXPECT_EQ(CutEdgLeg::RowLen(c.polEdgPnts, 0), 3);
    ExpectPlacesHold(c);
}

TEST(CutFreeSegments, DiagonalThroughAPinchPointRunsInside) {
    // Two squares touching at one corner, as one chain passing the pinch point twice.
    Set st;
    int const p0 = st.Point(V3(0, 0, 0)), p1 = st.Point(V3(2, 0, 0)), pp = st.Point(V3(2, 2, 0)),
              p3 = st.Point(V3(4, 2, 0)), p4 = st.Point(V3(4, 4, 0)), p5 = st.Point(V3(2, 4, 0)),
              p6 = st.Point(V3(0, 2, 0));
    // The chain visits pp after p1 and again after p5, so the two squares share that corner and no
    // edge.
    st.Polygon({p0, p1, pp, p3, p4, p5, pp, p6});
    CutEdgLeg c(*st.polys, false, nullptr);
    PNTEDGPARAMPARAM a, b;
    a.pos = V3(-1, -1, 0);
    b.pos = V3(5, 5, 0);
    c.cutPolygonWithEdge(0, c, -1, a, b, kCutEdgLegCutTol);
    EXPECT_EQ(UsedCutPnts(c), 0); // corners only
    // The straight segment is divided at the pinch point into (0,0)-(2,2) and (2,2)-(4,4), each
    // 2√2 long.
    EXPECT_EQ(c.CutEdgCount(), 2);
    EXPECT_NEAR(TotalLength(c), 4.0 * std::sqrt(2.0), 1e-12);
    EXPECT_TRUE(c.edgeAlreadyExist(0, p0, pp));
    EXPECT_TRUE(c.edgeAlreadyExist(0, pp, p4));
}

TEST(CutFreeSegments, FixEdgeCutsLeavesShortListsAlone) {
    DynamicArray<PNTEDGPARAMPARAM> list;
    // With an empty list the polygon pointer may be null.
    CutEdgLeg::fixEdgeCuts(nullptr, list, kCutEdgLegCutTol);
    PNTEDGPARAMPARAM one;
    one.segT = 0.5;
    list.Add(one, 2);
    FreeSquare f;
    // A single entry has no neighbour to be compared with, so both the list length and its segT
    // must come back unchanged.
    CutEdgLeg::fixEdgeCuts(f.c->m_pols[0], list, kCutEdgLegCutTol);
    EXPECT_EQ(list.Length(), 1);
    EXPECT_EQ(list[0].segT, 0.5);
}

} // namespace
