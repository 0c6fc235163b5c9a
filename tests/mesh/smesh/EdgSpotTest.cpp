// The corner points of a rounding cross-section between two edge spots.

#include "geom/segment/EdgSpot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using V3 = Vec3<double>;

void ExpectNear(V3 const& a, V3 const& b, char const* what) {
    EXPECT_NEAR(a.x, b.x, 1e-12) << what;
    EXPECT_NEAR(a.y, b.y, 1e-12) << what;
    EXPECT_NEAR(a.z, b.z, 1e-12) << what;
}

// s1 lies on the face z = 0 (normal +z), s2 on the face y = 0 (normal +y). s1's line is tilted
// so that it meets s2's plane at (1, 0, 0), while s2's line meets s1's plane at the origin: the
// two crossings differ and every row of the table shows which one it takes.
EdgSpot<double> S1() {
    EdgSpot<double> s;
    s.origin = V3(0, 1, 0);
    s.i = V3(0, 0, 1).Cross(V3(1, -1, 0)).Unit();
    s.j = V3(1, -1, 0).Unit();
    s.k = V3(0, 0, 1);
    return s;
}

EdgSpot<double> S2() {
    EdgSpot<double> s;
    s.origin = V3(0, 0, 1);
    s.i = V3(1, 0, 0);
    s.j = V3(0, 0, -1);
    s.k = V3(0, 1, 0);
    return s;
}

V3 const kA(1, 0, 0); // s1's line on s2's plane
V3 const kB(0, 0, 0); // s2's line on s1's plane

struct ProjCase {
    char const* name;
    bool p1;
    double l;
    bool p2;
    double m;
    V3 a;
    V3 b;
};

TEST(EdgSpotTest, CalcProjPointsTable) {
    ProjCase const cases[] = {
        {"neither projected", false, 0, false, 0, kA, kB},
        {"only s2 projected", false, 0, true, 0.5, kA, kA},
        {"only s1 projected", true, 0.5, false, 0, kB, kB},
        {"l negative", true, -0.1, true, 0.5, kB, kB},
        {"l negative, m negative", true, -0.1, true, -0.2, kB, kB},
        {"l zero, m negative", true, 0.0, true, -0.2, kA, kA},
        {"l above m", true, 0.7, true, 0.2, kB, kB},
        {"l above m zero", true, 0.7, true, 0.0, kB, kB},
        {"l below m", true, 0.2, true, 0.7, kA, kA},
        {"l zero below m", true, 0.0, true, 0.7, kA, kA},
        {"l equal m", true, 0.4, true, 0.4, kA, kB},
        {"l equal m zero", true, 0.0, true, 0.0, kA, kB},
    };
    for (ProjCase const& c : cases) {
        EdgSpot<double> s1 = S1();
        EdgSpot<double> s2 = S2();
        s1.hasProj = c.p1;
        s1.projT = c.l;
        s2.hasProj = c.p2;
        s2.projT = c.m;
        V3 a(9, 9, 9);
        V3 b(-9, -9, -9);
        EdgSpot<double>::CalcProjPoints(a, b, s1, s2);
        ExpectNear(a, c.a, c.name);
        ExpectNear(b, c.b, c.name);
    }
}

TEST(EdgSpotTest, EndTangentReplacesJOnlyWithoutProjection) {
    // s1 runs straight across (j = -y) but carries the tilted end tangent.
    EdgSpot<double> s1 = S1();
    s1.j = V3(0, -1, 0);
    s1.hasEndTan = true;
    s1.endTan = V3(1, -1, 0).Unit();
    EdgSpot<double> const s2 = S2();
    V3 a;
    V3 b;
    EdgSpot<double>::CalcProjPoints(a, b, s1, s2);
    ExpectNear(a, V3(1, 0, 0), "end tangent used");
    ExpectNear(b, V3(0, 0, 0), "s2 unchanged");

    // With a projection the end tangent is ignored: j meets y = 0 at the origin.
    EdgSpot<double> s1p = s1;
    EdgSpot<double> s2p = s2;
    s1p.hasProj = true;
    s2p.hasProj = true;
    s1p.projT = s2p.projT = 0.3;
    EdgSpot<double>::CalcProjPoints(a, b, s1p, s2p);
    ExpectNear(a, V3(0, 0, 0), "j used under projection");
    ExpectNear(b, V3(0, 0, 0), "b");

    // The same for s2: an end tangent tilted in x moves b off the origin.
    EdgSpot<double> s2t = s2;
    s2t.hasEndTan = true;
    s2t.endTan = V3(1, 0, -1).Unit();
    EdgSpot<double>::CalcProjPoints(a, b, S1(), s2t);
    ExpectNear(b, V3(1, 0, 0), "s2 end tangent");
}

TEST(EdgSpotTest, LineParallelToPlaneTakesNearestPointToOtherLine) {
    // s1's line runs along x, parallel to s2's plane y = 0: its point nearest to s2's line
    // (the z axis) is its origin's foot at x = 0.
    EdgSpot<double> s1 = S1();
    s1.origin = V3(3, 1, 0);
    s1.j = V3(1, 0, 0);
    EdgSpot<double> const s2 = S2();
    V3 a;
    V3 b;
    EdgSpot<double>::CalcProjPoints(a, b, s1, s2);
    ExpectNear(a, V3(0, 1, 0), "nearest point");
    ExpectNear(b, V3(0, 0, 0), "crossing");
}

TEST(EdgSpotTest, ParallelLinesParallelToPlanesGiveOrigins) {
    // Both lines run along z and each is parallel to the other's plane: no crossing and no
    // nearest point; each line's origin stands for its corner, never a far-away point.
    EdgSpot<double> s1;
    s1.origin = V3(0, 1, 0);
    s1.j = V3(0, 0, 1);
    s1.k = V3(1, 0, 0);
    EdgSpot<double> s2;
    s2.origin = V3(2, 0, 0);
    s2.j = V3(0, 0, 1);
    s2.k = V3(0, 1, 0);
    V3 a;
    V3 b;
    EdgSpot<double>::CalcProjPoints(a, b, s1, s2);
    ExpectNear(a, s1.origin, "a");
    ExpectNear(b, s2.origin, "b");
}

TEST(EdgSpotTest, ReturnsParameterOfAAlongFirstLine) {
    EdgSpot<double> const s1 = S1();
    V3 a;
    V3 b;
    double const t = EdgSpot<double>::CalcProjPoints(a, b, s1, S2());
    ExpectNear(s1.origin + s1.j * t, a, "a on L1");
}

TEST(EdgSpotTest, CloneCopiesEveryField) {
    EdgSpot<double> s = S1();
    s.t = 0.25;
    s.hasEndTan = true;
    s.endTan = V3(1, 2, 3);
    s.hasProj = true;
    s.projT = -4.5;
    std::unique_ptr<EdgSpot<double>> c(s.Clone());
    EXPECT_EQ(c->t, s.t);
    EXPECT_TRUE(c->origin == s.origin);
    EXPECT_TRUE(c->i == s.i);
    EXPECT_TRUE(c->j == s.j);
    EXPECT_TRUE(c->k == s.k);
    EXPECT_TRUE(c->hasEndTan);
    EXPECT_TRUE(c->endTan == s.endTan);
    EXPECT_TRUE(c->hasProj);
    EXPECT_EQ(c->projT, s.projT);
}

} // namespace
