// Point edits of the working object through the sink: scaling, jitter (repeatable, exact at
// equal bounds, objects about their pivots), the two magnets and the point insertion.

#include "CurveMemElements.h"

#include "base/CSys.h"
#include "objbase/GObj.h"
#include "scene/Wrap.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The plane has the world axes and the world origin, so plane coordinates equal world coordinates
// and the expected points can be written directly. Its normal k is z.
CSys<double> const c_pointsPlane(Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0),
                                 Vec3<double>(0, 0, 1), Vec3<double>(0, 0, 0));

// A sink with loose vertices and the working object on it. mem must stay declared before o,
// because members are built in declaration order and o is constructed from mem.
struct PointsRun {
    CurveMemElements mem;
    GObj o{mem};
    explicit PointsRun(std::vector<Vec3<double>> const& pts) {
        for (auto const& p : pts) mem.AddVertex(p);
        mem.Load();
    }
    // Reads the sink and not the object, so the tests see what an edit has written through. The
    // index is the position of the point in the list given to the constructor.
    Vec3<double> At(int v) const { return mem.verts[v].pos; }
};

void PointsExpectNear(Vec3<double> const& a, Vec3<double> const& b) {
    EXPECT_NEAR((a - b).Length(), 0.0, 1e-12) << a[0] << " " << a[1] << " " << a[2];
}

// Doubling (1, 1, 0) by type 0 changes only x, along the line from (0, 0, 0) to (1, 0, 0). Type 1
// changes x and y but keeps z at 3, type 2 changes all three, and type 5 leaves the point alone.
TEST(GObjScale, AlongALineInThePlaneAndInSpace) {
    struct Case {
        int type;
        double factor;
        Vec3<double> from, to;
    };
    Case const cases[] = {
        {0, 2.0, {1, 1, 0}, {2, 1, 0}},   {1, 2.0, {1, 1, 3}, {2, 2, 3}},
        {2, -1.0, {1, 0, 1}, {-1, 0, 1}}, {2, 2.0, {1, 1, 1}, {2, 2, 2}},
        {5, 2.0, {1, 1, 1}, {1, 1, 1}},
    };
    for (Case const& c : cases) {
        // Each case gets a fresh sink, so no scaling builds on the one before.
        PointsRun r({c.from});
        r.o.Scale(Vec3<double>(0, 0, 0), Vec3<double>(1, 0, 0), c.type, c.factor, c_pointsPlane);
        PointsExpectNear(r.At(0), c.to);
    }
    // Two equal points give the line no direction; the point must then stay where it is.
    PointsRun same({{1, 1, 0}});
    same.o.Scale(Vec3<double>(0, 0, 0), Vec3<double>(0, 0, 0), 0, 2.0, c_pointsPlane);
    PointsExpectNear(same.At(0), Vec3<double>(1, 1, 0));
}

TEST(GObjJitter, RepeatableAndExactAtEqualBounds) {
    std::vector<Vec3<double>> pts = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    Vec3<double> mx(1, 2, 3), mn(-1, -2, -3), rx(0, 0, 0), rn(0, 0, 0);
    VectorArray<Vec3<double>, double> pivots;
    PointsRun a(pts), b(pts);
    a.o.Jitter(0, 0, mx, mn, rx, rn, 1, 1, 0, 0, 0, 7, c_pointsPlane, pivots);
    b.o.Jitter(0, 0, mx, mn, rx, rn, 1, 1, 0, 0, 0, 7, c_pointsPlane, pivots);
    bool moved = false;
    for (int v = 0; v < 3; ++v) {
        PointsExpectNear(a.At(v), b.At(v));
        // Without this flag a Jitter that moves nothing would pass both the comparison of the two
        // runs and the bounds check.
        moved = moved || (a.At(v) - pts[v]).Length() > 1e-9;
        // The lower bounds are the negated upper ones, so one check of the absolute offset covers
        // both ends: y may move by at most 2 either way.
        for (int c = 0; c < 3; ++c) EXPECT_LE(std::fabs(a.At(v)[c] - pts[v][c]), mx[c] + 1e-12);
    }
    EXPECT_TRUE(moved);
    PointsRun e(pts);
    // With equal upper and lower bounds no choice is left, so the result is exact: (1, 0, 0) goes
    // to (1.5, 0.25, -1).
    Vec3<double> fixed(0.5, 0.25, -1);
    e.o.Jitter(0, 0, fixed, fixed, rx, rn, 1, 1, 0, 0, 0, 3, c_pointsPlane, pivots);
    for (int v = 0; v < 3; ++v) PointsExpectNear(e.At(v), pts[v] + fixed);
}

TEST(GObjJitter, ObjectsScaleAboutTheirBottomCentre) {
    CurveMemElements mem;
    int v[8];
    // The bits of c give the corner's x, y and z, so corner 5 is (1, 0, 1).
    for (int c = 0; c < 8; ++c)
        v[c] = mem.AddVertex(Vec3<double>(c & 1, (c >> 1) & 1, (c >> 2) & 1));
    // Corner indices of the six sides, each wound so that its normal points out of the cube. The
    // sides share the eight vertices, which lets them be read as one volume.
    int const faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                             {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (auto const& f : faces)
        mem.AddPolygon(MemElements::e_Face, {v[f[0]], v[f[1]], v[f[2]], v[f[3]]});
    mem.Load();
    GObj o(mem);
    o.Alloc(e_AllocVolumes);
    ASSERT_EQ(o.m_volumes.objects.Length(), 1);
    Vec3<double> zero(0, 0, 0);
    VectorArray<Vec3<double>, double> pivots;
    // The vector bounds are all zero and both scale arguments are 2, so the result is exact. About
    // the pivot (0.5, 0.5, 0), corner 0 goes to 0.5 + 2 * (0 - 0.5) = -0.5 in x and y, and corner
    // 7 rises from z 1 to 2.
    o.Jitter(1, 1, zero, zero, zero, zero, 2.0, 2.0, 0, 0, 0, 1, c_pointsPlane, pivots);
    ASSERT_EQ(pivots.Length(), 1);
    PointsExpectNear(pivots[0], Vec3<double>(0.5, 0.5, 0));
    PointsExpectNear(mem.verts[v[0]].pos, Vec3<double>(-0.5, -0.5, 0));
    PointsExpectNear(mem.verts[v[7]].pos, Vec3<double>(1.5, 1.5, 2));
}

TEST(GObjMagnet, PlaneAndLine) {
    // The heights 0.4 and -0.3 lie within the reach of 0.5 on either side of the plane; 0.6 lies
    // outside and stays.
    PointsRun r({{0, 0, 0.4}, {1, 0, 0.6}, {2, 0, -0.3}});
    VectorArray<Vec3<double>, double> moved;
    r.o.Magnet(moved, 0.5, c_pointsPlane);
    ASSERT_EQ(moved.Length(), 2);
    PointsExpectNear(r.At(0), Vec3<double>(0, 0, 0));
    PointsExpectNear(r.At(1), Vec3<double>(1, 0, 0.6));
    PointsExpectNear(r.At(2), Vec3<double>(2, 0, 0));
    PointsExpectNear(moved[0], Vec3<double>(0, 0, 0)); // the new place

    // The line form pulls points onto the plane through the line and k, not onto the line itself:
    // the first point loses its y of 0.3 but keeps its z of 5.
    PointsRun l({{0, 0.3, 5}, {1, 0.9, 0}});
    l.o.Magnet(moved, Vec3<double>(-1, 0, 0), Vec3<double>(3, 0, 0), 0.5, c_pointsPlane);
    // The list still held two points from the plane call, so a length of 1 also shows that old
    // entries do not remain.
    ASSERT_EQ(moved.Length(), 1);
    PointsExpectNear(l.At(0), Vec3<double>(0, 0, 5));
    PointsExpectNear(moved[0], Vec3<double>(0, 0.3, 5)); // the place before the move
    // The point is only 0.1 away from the line, so distance is not what keeps it from moving.
    PointsRun vertical({{0, 0.1, 0}});
    vertical.o.Magnet(moved, Vec3<double>(0, 0, 0), Vec3<double>(0, 0, 4), 0.5, c_pointsPlane);
    EXPECT_EQ(moved.Length(), 0) << "a line along k gives no plane";
}

TEST(GObjAddPoint, LonePointAndCurveInsertion) {
    CurveMemElements mem;
    int const line = mem.AddCurve({{0, 0, 0}, {4, 0, 0}}, false);
    mem.Load();
    GObj o(mem);
    o.Alloc(e_AllocCurs | e_AllocPolys | e_AllocTopo);
    Wrap node;
    std::size_t const verts = mem.verts.size();
    mem.BuildBegin(node);
    // With no picks the point belongs to no curve and is written as a lone vertex.
    o.AddPoint(Vec3<double>(9, 9, 9), Container<GeomPick<double>>(), 1e-9);
    mem.BuildEnd();
    ASSERT_EQ(mem.verts.size(), verts + 1);
    PointsExpectNear(mem.verts.back().pos, Vec3<double>(9, 9, 9));

    Container<GeomPick<double>> picks;
    // The pick's 0.5 agrees with the place passed to AddPoint below: halfway along the line from x
    // = 0 to x = 4 is x = 2.
    picks.m_items = MoveItemToCont<GeomPick<double>>(picks.m_items, picks.m_count, picks.m_capacity,
                                                     new CurPick<double>(0, 0, -1, 0.5), 1);
    mem.BuildBegin(node);
    o.AddPoint(Vec3<double>(2, 0, 0), picks, 1e-9);
    mem.BuildEnd();
    // The split replaces the curve instead of editing it. The old entry stays in pols marked as
    // dead, so its index can still be used here.
    EXPECT_FALSE(mem.pols[line].alive);
    // The line is split at the new point into two lines that meet there.
    ASSERT_EQ(mem.writtenCurvePts.size(), 2u);
    ASSERT_EQ(mem.writtenCurvePts[0].size(), 2u);
    ASSERT_EQ(mem.writtenCurvePts[1].size(), 2u);
    PointsExpectNear(mem.writtenCurvePts[0][0], Vec3<double>(0, 0, 0));
    PointsExpectNear(mem.writtenCurvePts[0][1], Vec3<double>(2, 0, 0));
    PointsExpectNear(mem.writtenCurvePts[1][0], Vec3<double>(2, 0, 0));
    PointsExpectNear(mem.writtenCurvePts[1][1], Vec3<double>(4, 0, 0));
}

} // namespace
