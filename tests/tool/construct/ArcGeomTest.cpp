// The plane geometry of the arc and circle tools: the isosceles completions, the signed
// three-point sweep (also past a half turn, a full turn and the point opposite the start), the
// circumcentre, the tangent-arc centre and the tangent handles. Results are checked against their
// meaning (equal distances, tangency, the sweep's arc really passing the through point) and run
// moved and turned as well as in the plain XY frame.

#include "tool/construct/ArcGeom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double kGeomPi = std::numbers::pi;
constexpr double kGeomTol = 1e-9;

CSys<double> GeomXYFrame(Vec3<double> const& o = Vec3<double>(0, 0, 0)) {
    return CSys<double>(Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 1), o);
}

// A frame turned away from every world axis, moved off the origin.
CSys<double> GeomTiltedFrame() {
    CSys<double> f;
    f.AllocIRight(Vec3<double>(3, -2, 5), Vec3<double>(1, 2, 0.5), Vec3<double>(-0.3, 1, 2));
    return f;
}

Vec3<double> GeomToWorld(CSys<double> const& f, double x, double y) {
    Vec3<double> out;
    f.CalcPntCsToWorld(out, Vec3<double>(x, y, 0));
    return out;
}

void GeomExpectNear(Vec3<double> const& v, Vec3<double> const& w, double tol = kGeomTol) {
    EXPECT_NEAR(v.x, w.x, tol);
    EXPECT_NEAR(v.y, w.y, tol);
    EXPECT_NEAR(v.z, w.z, tol);
}

// Whether the arc about c from a with the signed sweep passes p (p on its circle): the
// in-plane angle from a to p, taken the sweep's way, lies within the sweep.
bool GeomArcPasses(CSys<double> const& f, Vec3<double> const& c, Vec3<double> const& a,
                   Vec3<double> const& p, double sweep) {
    Vec2<double> la, lp;
    f.CalcPntWorldToCs(la, a);
    f.CalcPntWorldToCs(lp, p);
    Vec2<double> lc;
    f.CalcPntWorldToCs(lc, c);
    double const aa = std::atan2(la.y - lc.y, la.x - lc.x);
    double const ap = std::atan2(lp.y - lc.y, lp.x - lc.x);
    double d = ap - aa;
    if (sweep > 0) {
        while (d <= 0) d += 2 * kGeomPi;
        return d < sweep;
    }
    while (d >= 0) d -= 2 * kGeomPi;
    return d > sweep;
}

} // namespace

TEST(ArcGeomIsosceles, CompletionsMeetTheirLinesAsFarFromBothBaseEnds) {
    Vec3<double> X(9, 9, 9);
    ASSERT_TRUE(completeIsoscelesTriangleC_AC(Vec3<double>(0, 0, 0), Vec3<double>(1, 0, 0),
                                              Vec3<double>(2, 2, 0), X));
    GeomExpectNear(X, Vec3<double>(2, 0, 0));
    Vec3<double> Y(9, 9, 9);
    ASSERT_TRUE(completeIsoscelesTriangleC_CA(Vec3<double>(0, 0, 0), Vec3<double>(-1, 0, 0),
                                              Vec3<double>(2, 2, 0), Y));
    GeomExpectNear(Y, Vec3<double>(2, 0, 0));

    // An obtuse angle at A puts the apex on the opposite ray, still equidistant.
    Vec3<double> const A(1, 1, 0), B(3, 1, 0), C(-1, 2, 0);
    ASSERT_TRUE(completeIsoscelesTriangleC_AC(A, B, C, X));
    EXPECT_NEAR(X.Dist(A), X.Dist(C), kGeomTol);
    EXPECT_LT(X.x, A.x);
    EXPECT_NEAR(X.y, 1.0, kGeomTol);
}

TEST(ArcGeomIsosceles, RefusedInputLeavesTheApexUntouched) {
    struct Case {
        Vec3<double> A, B, C;
    } const cases[] = {
        {{0, 0, 0}, {0, 0, 0}, {1, 1, 0}}, // A = B
        {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}}, // A = C
        {{0, 0, 0}, {1, 1, 0}, {1, 1, 0}}, // B = C
        {{0, 0, 0}, {1, 0, 0}, {0, 3, 0}}, // right angle at A: the apex is at infinity
    };
    for (Case const& c : cases) {
        Vec3<double> X(7, 8, 9);
        EXPECT_FALSE(completeIsoscelesTriangleC_AC(c.A, c.B, c.C, X));
        GeomExpectNear(X, Vec3<double>(7, 8, 9), 0);
        EXPECT_FALSE(completeIsoscelesTriangleC_CA(c.A, c.B, c.C, X));
        GeomExpectNear(X, Vec3<double>(7, 8, 9), 0);
    }
}

TEST(ArcGeomSweep, SignedSweepThroughThreePoints) {
    struct Case {
        char const* name;
        double a, m, b; // in-plane angles of start, through point and end about the centre
        double expect;
    } const cases[] = {
        {"half turn over +Y", 0, kGeomPi / 2, kGeomPi, kGeomPi},
        {"half turn over -Y", 0, -kGeomPi / 2, kGeomPi, -kGeomPi},
        {"quarter anticlockwise", 0, kGeomPi / 4, kGeomPi / 2, kGeomPi / 2},
        {"quarter clockwise", 0, -kGeomPi / 4, -kGeomPi / 2, -kGeomPi / 2},
        {"past a half turn anticlockwise", 0, kGeomPi / 2, -kGeomPi / 2, 1.5 * kGeomPi},
        {"past a half turn clockwise", 0, -kGeomPi / 2, kGeomPi / 2, -1.5 * kGeomPi},
        {"long way round anticlockwise", 0.3, 2.0, 0.1, 2 * kGeomPi - 0.2},
        {"full turn anticlockwise", 0, 1.0, 0, 2 * kGeomPi},
        {"full turn clockwise", 0, -1.0, 0, -2 * kGeomPi},
        // The through point straight opposite the start: the arc passes the half turn.
        {"opposite the start, end clockwise of it", 0, kGeomPi, -kGeomPi / 2, 1.5 * kGeomPi},
        {"opposite the start, end anticlockwise of it", 0, kGeomPi, kGeomPi / 2, -1.5 * kGeomPi},
        {"opposite the start, end just short of it", 0, kGeomPi, -3.0, 2 * kGeomPi - 3.0},
    };
    CSys<double> const frames[] = {GeomXYFrame(), GeomTiltedFrame()};
    double const radii[] = {1.0, 2.5};
    for (CSys<double> const& f : frames)
        for (double r : radii) {
            Vec3<double> const C = GeomToWorld(f, 0.4, -0.7);
            for (Case const& c : cases) {
                SCOPED_TRACE(c.name);
                auto at = [&](double t) {
                    return GeomToWorld(f, 0.4 + r * std::cos(t), -0.7 + r * std::sin(t));
                };
                Vec3<double> const A = at(c.a), M = at(c.m), B = at(c.b);
                double const sweep = ArcSweepFrom3Pnt(f, C, A, M, B);
                EXPECT_NEAR(sweep, c.expect, 1e-9);
                if (std::fabs(sweep) < 2 * kGeomPi - 1e-9) {
                    EXPECT_TRUE(GeomArcPasses(f, C, A, M, sweep));
                }
            }
        }
}

TEST(ArcGeomSweep, OppositeThroughPointFromTheReport) {
    // The centre at the origin, start +X, the through point -X and the end -Y: the arc runs
    // anticlockwise over the half turn to three quarters of a turn.
    double const s = ArcSweepFrom3Pnt(GeomXYFrame(), Vec3<double>(0, 0, 0), Vec3<double>(1, 0, 0),
                                      Vec3<double>(-1, 0, 0), Vec3<double>(0, -1, 0));
    EXPECT_NEAR(s, 1.5 * kGeomPi, 1e-12);
}

TEST(ArcGeomSweep, UndecidedInputGivesNoSweep) {
    CSys<double> const f = GeomXYFrame();
    Vec3<double> const C(0, 0, 0), A(1, 0, 0), B(0, 1, 0);
    EXPECT_EQ(ArcSweepFrom3Pnt(f, C, A, Vec3<double>(1, 4e-6, 0), B), 0.0);     // M at the start
    EXPECT_EQ(ArcSweepFrom3Pnt(f, C, A, Vec3<double>(0, 1 - 4e-6, 0), B), 0.0); // M at the end
    EXPECT_EQ(ArcSweepFrom3Pnt(f, C, A, C, B), 0.0);                            // M on the centre
    // A full turn whose through point lies opposite the start has no side.
    EXPECT_EQ(ArcSweepFrom3Pnt(f, C, A, Vec3<double>(-1, 0, 0), A), 0.0);
}

TEST(ArcGeomCentre, ThreePointCentreIsEquidistantAndOnThePlane) {
    CSys<double> const f = GeomXYFrame();
    Vec3<double> c(5, 5, 5);
    ASSERT_TRUE(
        ArcCentre3Pnt(c, f, Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(-1, 0, 0)));
    GeomExpectNear(c, Vec3<double>(0, 0, 0));

    CSys<double> const t = GeomTiltedFrame();
    Vec3<double> const s = GeomToWorld(t, 4, 1), m = GeomToWorld(t, -1, 3),
                       e = GeomToWorld(t, -2, -2.5);
    ASSERT_TRUE(ArcCentre3Pnt(c, t, s, m, e));
    EXPECT_NEAR(c.Dist(s), c.Dist(m), 1e-9);
    EXPECT_NEAR(c.Dist(s), c.Dist(e), 1e-9);
    EXPECT_NEAR((c - t.origin).Dot(t.k), 0.0, 1e-9);
}

TEST(ArcGeomCentre, ThreePointCentreRefusesCoincidentOrCollinearPoints) {
    CSys<double> const f = GeomXYFrame();
    struct Case {
        char const* name;
        Vec3<double> s, m, e;
    } const cases[] = {
        {"start at middle", {1, 0, 0}, {1 + 5e-6, 5e-6, 0}, {-1, 0, 0}},
        {"start at end", {1, 0, 0}, {0, 1, 0}, {1, 5e-6, 0}},
        {"end at middle", {1, 0, 0}, {0, 1, 0}, {5e-6, 1, 0}},
        {"on one line", {0, 0, 0}, {1, 1, 0}, {3, 3, 0}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Vec3<double> out(7, 7, 7);
        EXPECT_FALSE(ArcCentre3Pnt(out, f, c.s, c.m, c.e));
        GeomExpectNear(out, Vec3<double>(7, 7, 7), 0);
    }
}

TEST(ArcGeomCentre, CircumcentreAgreesWithTheThreePointCentre) {
    Vec3<double> const p1(2, 1, 0), p2(-1, 4, 0), p3(0, -3, 0);
    Vec3<double> c;
    ASSERT_TRUE(ArcGeomCircumcentre(c, p1, p2, p3, Vec3<double>(0, 0, 1)));
    EXPECT_NEAR(c.Dist(p1), c.Dist(p2), 1e-12);
    EXPECT_NEAR(c.Dist(p1), c.Dist(p3), 1e-12);
    Vec3<double> d;
    ASSERT_TRUE(ArcCentre3Pnt(d, GeomXYFrame(), p1, p2, p3));
    GeomExpectNear(c, d, 1e-12);
}

TEST(ArcGeomCentre, TangentCentreTouchesBothLines) {
    CSys<double> const f = GeomXYFrame();
    Vec3<double> c;
    Vec3<double> const s(1, 0, 0), e(0, 1, 0), X(1, 1, 0);
    ASSERT_TRUE(ArcCentreTangent(c, f, s, e, Vec3<double>(1, 0.5, 0), Vec3<double>(0.5, 1, 0), X));
    GeomExpectNear(c, Vec3<double>(0, 0, 0));

    // A general corner: the centre lies on both end normals, equally far from start and end.
    CSys<double> const t = GeomTiltedFrame();
    Vec3<double> const S = GeomToWorld(t, 0, 0), E = GeomToWorld(t, 8, 4), K = GeomToWorld(t, 3, 4);
    ASSERT_TRUE(ArcCentreTangent(c, t, S, E, K, K, K));
    EXPECT_NEAR((c - S).Dot(K - S), 0.0, 1e-9);
    EXPECT_NEAR((c - E).Dot(K - E), 0.0, 1e-9);
    EXPECT_NEAR(c.Dist(S), c.Dist(E), 1e-9);
}

TEST(ArcGeomCentre, TangentCentreOfParallelTangentsIsTheMidpoint) {
    CSys<double> const f = GeomXYFrame();
    Vec3<double> c;
    Vec3<double> const s(2, 0, 0), e(-2, 0, 0);
    ASSERT_TRUE(ArcCentreTangent(c, f, s, e, Vec3<double>(2, 1, 0), Vec3<double>(-2, 1, 0),
                                 Vec3<double>(0, 1e9, 0)));
    GeomExpectNear(c, Vec3<double>(0, 0, 0));
}

TEST(ArcGeomCentre, TangentCentreRefusesDegenerateCorners) {
    CSys<double> const f = GeomXYFrame();
    Vec3<double> c(7, 7, 7);
    Vec3<double> const s(1, 0, 0), e(0, 1, 0);
    EXPECT_FALSE(ArcCentreTangent(c, f, s, Vec3<double>(1, 5e-6, 0), Vec3<double>(1, 1, 0),
                                  Vec3<double>(1, 1, 0), Vec3<double>(1, 1, 0)));
    // The corner on the end point: no normal plane of the end tangent exists.
    EXPECT_FALSE(ArcCentreTangent(c, f, s, e, Vec3<double>(0.5, 1, 0), Vec3<double>(2, 3, 0), e));
    GeomExpectNear(c, Vec3<double>(7, 7, 7), 0);
}

TEST(ArcGeomTangents, FromTheSweep) {
    CSys<double> const f = GeomXYFrame();
    s_ArcTangents t;
    Vec3<double> const s(1, 0, 0), e(0, 1, 0);
    ArcTangentsFromSweep(t, f, s, e, kGeomPi / 2);
    double const L = std::sqrt(2.0) / 3.0;
    GeomExpectNear(t.startAhead, Vec3<double>(1, L, 0));
    GeomExpectNear(t.startBehind, Vec3<double>(1, -L, 0));
    GeomExpectNear(t.endBehind, Vec3<double>(L, 1, 0));
    GeomExpectNear(t.endAhead, Vec3<double>(-L, 1, 0));

    // A clockwise sweep runs the other way at both ends: the end direction is j turned back
    // by a quarter, +X, and the ahead handles point against it.
    ArcTangentsFromSweep(t, f, s, e, -kGeomPi / 2);
    GeomExpectNear(t.startAhead, Vec3<double>(1, -L, 0));
    GeomExpectNear(t.startBehind, Vec3<double>(1, L, 0));
    GeomExpectNear(t.endAhead, Vec3<double>(-L, 1, 0));
    GeomExpectNear(t.endBehind, Vec3<double>(L, 1, 0));
}

TEST(ArcGeomTangents, FromTheCornerAndTheMiddleDirection) {
    Vec3<double> const s(1, 0, 0), e(0, 1, 0), X(1, 1, 0);
    bool const all[4] = {true, true, true, true};
    s_ArcTangents t;
    t.startAhead = Vec3<double>(1, 0.2, 0); // the run leaves the start towards the corner
    Vec3<double> const d = ArcTangentsFromCorner(t, all, s, e, X);
    double const L = std::sqrt(2.0) / 3.0;
    GeomExpectNear(t.startAhead, Vec3<double>(1, L, 0));
    GeomExpectNear(t.startBehind, Vec3<double>(1, -L, 0));
    GeomExpectNear(t.endBehind, Vec3<double>(L, 1, 0));
    GeomExpectNear(t.endAhead, Vec3<double>(-L, 1, 0));
    // From the chord towards the arc's middle, which lies on the corner's side of the chord.
    GeomExpectNear(d, Vec3<double>(1, 1, 0));

    // A corner behind the run turns the handles over; the dragged handle stays.
    s_ArcTangents u;
    u.startAhead = Vec3<double>(1, -0.3, 0);
    u.endAhead = Vec3<double>(4, 4, 4);
    bool const notEndAhead[4] = {true, true, false, true};
    ArcTangentsFromCorner(u, notEndAhead, s, e, X);
    GeomExpectNear(u.startAhead, Vec3<double>(1, -L, 0));
    GeomExpectNear(u.endBehind, Vec3<double>(-L, 1, 0));
    GeomExpectNear(u.endAhead, Vec3<double>(4, 4, 4), 0);
}
