// Rail frames for sweeping profiles: one frame array per rail segment, frames on the rail with
// k against the direction of travel, oriented without twist, mitred at joints.

#include "base/BRay.h"
#include "base/CSys.h"
#include "base/Container.h"
#include "geom/segment/LineSegment.h"
#include "geom/segment/NurbsSegment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

using NurbsSegRailV3 = Vec3<double>;
using NSeg = NurbsSegment<double>;
using NurbsSegRailChain = Container<BaseSegment<double>>;
using FrameCont = Container<DynamicArray<CSys<double>>>;
constexpr double kNurbsSegRailPi = std::numbers::pi;

void NurbsSegRailPush(NurbsSegRailChain& c, BaseSegment<double>* s) {
    c.m_items = MoveItemToCont(c.m_items, c.m_count, c.m_capacity, s, 4);
}

// A chain of NURBS lines through the points (closing back to the first when closed).
void Polyline(NurbsSegRailChain& c, std::vector<NurbsSegRailV3> const& p, bool closed) {
    for (size_t i = 0; i + 1 < p.size(); ++i) NurbsSegRailPush(c, new NSeg(p[i], p[i + 1]));
    if (closed) NurbsSegRailPush(c, new NSeg(p.back(), p.front()));
}

void NurbsSegRailExpectNear3(NurbsSegRailV3 const& a, NurbsSegRailV3 const& b, double tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

bool IsSet(CSys<double> const& f) {
    return !(f.i.x == 0 && f.i.y == 0 && f.i.z == 0);
}

// A set frame that is not a mitre: unit axes, mutually perpendicular, i x j = -k (j = i x k),
// origin on the rail and k against its tangent there.
void ExpectRailFrame(CSys<double> const& f, BaseSegment<double> const& seg, double t) {
    EXPECT_NEAR(f.i.Length(), 1, 1e-12);
    EXPECT_NEAR(f.j.Length(), 1, 1e-12);
    EXPECT_NEAR(f.k.Length(), 1, 1e-12);
    EXPECT_NEAR(f.i.Dot(f.j), 0, 1e-12);
    EXPECT_NEAR(f.i.Dot(f.k), 0, 1e-12);
    EXPECT_NEAR(f.j.Dot(f.k), 0, 1e-12);
    NurbsSegRailExpectNear3(f.i.Cross(f.j), -f.k, 1e-12);
    BRay<double> ray;
    seg.CalcTan(ray, t);
    NurbsSegRailExpectNear3(f.origin, ray.origin, 1e-12);
    NurbsSegRailExpectNear3(f.k, -ray.direction, 1e-9);
}

// The parameters at which a segment is sampled with s divisions per iso span.
DynamicArray<double> Params(BaseSegment<double> const& seg, int s) {
    DynamicArray<double> t;
    seg.CalcNewtonIsoDivT(t, s, false);
    return t;
}

} // namespace

TEST(NurbsSegRail, StraightRail) {
    NurbsSegRailChain rail;
    Polyline(rail, {NurbsSegRailV3(0, 0, 0), NurbsSegRailV3(7, 0, 0)}, false);
    FrameCont frames;
    NSeg::CreateRail_legacy(frames, rail, false, NurbsSegRailV3(0, 0, 1), NurbsSegRailV3(0, 1, 0),
                            false, 1);
    ASSERT_EQ(frames.Length(), 1);
    DynamicArray<CSys<double>> const& f = *frames[0];
    ASSERT_EQ(f.Length(), 2);
    for (int q = 0; q < 2; ++q) {
        NurbsSegRailExpectNear3(f[q].k, NurbsSegRailV3(-1, 0, 0), 1e-15);
        NurbsSegRailExpectNear3(f[q].i, NurbsSegRailV3(0, 1, 0), 1e-15);
        NurbsSegRailExpectNear3(f[q].j, NurbsSegRailV3(0, 0, 1), 1e-15);
    }
    NurbsSegRailExpectNear3(f[0].origin, NurbsSegRailV3(0, 0, 0), 0);
    NurbsSegRailExpectNear3(f[1].origin, NurbsSegRailV3(7, 0, 0), 0);
    // The line kind gives the same frames.
    NurbsSegRailChain lr;
    NurbsSegRailPush(lr, new LineSegment<double>(NurbsSegRailV3(0, 0, 0), NurbsSegRailV3(7, 0, 0)));
    FrameCont lf;
    NSeg::CreateRail_legacy(lf, lr, false, NurbsSegRailV3(0, 0, 1), NurbsSegRailV3(0, 1, 0), false,
                            0);
    ASSERT_EQ(lf.Length(), 1);
    ASSERT_EQ(lf[0]->Length(), 2);
    NurbsSegRailExpectNear3((*lf[0])[1].i, NurbsSegRailV3(0, 1, 0), 1e-15);
}

TEST(NurbsSegRail, RightAngleJointIsSeededAndMitred) {
    NurbsSegRailChain rail;
    Polyline(rail, {NurbsSegRailV3(0, 0, 0), NurbsSegRailV3(10, 0, 0), NurbsSegRailV3(10, 10, 0)},
             false);
    FrameCont frames;
    NSeg::CreateRail_legacy(frames, rail, false, NurbsSegRailV3(0, 0, 1), NurbsSegRailV3(0, 1, 0),
                            false, 1);
    ASSERT_EQ(frames.Length(), 2);
    DynamicArray<CSys<double>> const& a = *frames[0];
    DynamicArray<CSys<double>> const& b = *frames[1];
    ASSERT_EQ(a.Length(), 2);
    ASSERT_EQ(b.Length(), 2);
    // Away from the joint: the frames of each line, j level with up.
    ExpectRailFrame(a[0], *rail[0], 0);
    NurbsSegRailExpectNear3(a[0].i, NurbsSegRailV3(0, 1, 0), 1e-12);
    NurbsSegRailExpectNear3(a[0].j, NurbsSegRailV3(0, 0, 1), 1e-12);
    ExpectRailFrame(b[1], *rail[1], 1);
    NurbsSegRailExpectNear3(b[1].i, NurbsSegRailV3(-1, 0, 0), 1e-12);
    NurbsSegRailExpectNear3(b[1].j, NurbsSegRailV3(0, 0, 1), 1e-12);
    // The joint: one mitre frame on both sides, axes stretched by 1 / cos(45 degrees).
    for (CSys<double> const* f : {&a[1], &b[0]}) {
        NurbsSegRailExpectNear3(f->i, NurbsSegRailV3(-1, 1, 0), 1e-12);
        NurbsSegRailExpectNear3(f->j, NurbsSegRailV3(0, 0, 1), 1e-12);
        NurbsSegRailExpectNear3(f->k, NurbsSegRailV3(-1, -1, 0), 1e-12);
        NurbsSegRailExpectNear3(f->origin, NurbsSegRailV3(10, 0, 0), 0);
    }
}

TEST(NurbsSegRail, VerticalRailUsesTheFallback) {
    NurbsSegRailChain rail;
    Polyline(rail, {NurbsSegRailV3(1, 2, 0), NurbsSegRailV3(1, 2, 5)}, false);
    FrameCont frames;
    NSeg::CreateRail_legacy(frames, rail, false, NurbsSegRailV3(0, 0, 1), NurbsSegRailV3(0, 1, 0),
                            false, 1);
    ASSERT_EQ(frames.Length(), 1);
    for (int q = 0; q < frames[0]->Length(); ++q) {
        CSys<double> const& f = (*frames[0])[q];
        ExpectRailFrame(f, *rail[0], q);
        NurbsSegRailExpectNear3(f.j, NurbsSegRailV3(0, 1, 0), 1e-12);
        NurbsSegRailExpectNear3(f.i, NurbsSegRailV3(1, 0, 0), 1e-12);
    }
    // The same downwards.
    NurbsSegRailChain down;
    Polyline(down, {NurbsSegRailV3(0, 0, 5), NurbsSegRailV3(0, 0, 0)}, false);
    FrameCont df;
    NSeg::CreateRail_legacy(df, down, false, NurbsSegRailV3(0, 0, 1), NurbsSegRailV3(0, 1, 0),
                            false, 1);
    NurbsSegRailExpectNear3((*df[0])[0].j, NurbsSegRailV3(0, 1, 0), 1e-12);
}

TEST(NurbsSegRail, UprightMode) {
    NurbsSegRailChain rail;
    Polyline(rail,
             {NurbsSegRailV3(0, 0, 0), NurbsSegRailV3(10, 0, 5), NurbsSegRailV3(10, 0, 15),
              NurbsSegRailV3(10, 0, 20)},
             false);
    // The third segment runs back down along up.
    NurbsSegRailPush(rail, new NSeg(NurbsSegRailV3(10, 0, 20), NurbsSegRailV3(10, 0, 12)));
    FrameCont frames;
    NSeg::CreateRail_legacy(frames, rail, false, NurbsSegRailV3(0, 0, 1), NurbsSegRailV3(0, 1, 0),
                            true, 1);
    ASSERT_EQ(frames.Length(), 4);
    // The sloped line: j is up, k its reversed tangent made level.
    for (int q = 0; q < frames[0]->Length(); ++q) {
        CSys<double> const& f = (*frames[0])[q];
        NurbsSegRailExpectNear3(f.j, NurbsSegRailV3(0, 0, 1), 1e-12);
        NurbsSegRailExpectNear3(f.k, NurbsSegRailV3(-1, 0, 0), 1e-12);
        NurbsSegRailExpectNear3(f.i, NurbsSegRailV3(0, 1, 0), 1e-12);
    }
    // Segments along up (either way) stay unset, with their reversed tangents kept.
    for (int s = 1; s < 4; ++s) {
        for (int q = 0; q < frames[s]->Length(); ++q) {
            CSys<double> const& f = (*frames[s])[q];
            EXPECT_FALSE(IsSet(f)) << s;
            NurbsSegRailExpectNear3(f.j, NurbsSegRailV3(0, 0, 0), 0);
            EXPECT_NEAR(std::abs(f.k.z), 1, 1e-12);
        }
    }
    // The first joint is not mitred: one of its frames is unset.
    NurbsSegRailExpectNear3((*frames[0])[1].k, NurbsSegRailV3(-1, 0, 0), 1e-12);
}

TEST(NurbsSegRail, ClosedSquareMitresEveryJoint) {
    NurbsSegRailChain rail;
    Polyline(rail,
             {NurbsSegRailV3(0, 0, 0), NurbsSegRailV3(4, 0, 0), NurbsSegRailV3(4, 4, 0),
              NurbsSegRailV3(0, 4, 0)},
             true);
    ASSERT_EQ(rail.Length(), 4);
    FrameCont frames;
    NSeg::CreateRail_legacy(frames, rail, true, NurbsSegRailV3(0, 0, 1), NurbsSegRailV3(0, 1, 0),
                            false, 1);
    ASSERT_EQ(frames.Length(), 4);
    for (int s = 0; s < 4; ++s) {
        DynamicArray<CSys<double>> const& a = *frames[s];
        DynamicArray<CSys<double>> const& b = *frames[(s + 1) % 4];
        ASSERT_EQ(a.Length(), 2);
        CSys<double> const& fl = a[1];
        CSys<double> const& ff = b[0];
        NurbsSegRailExpectNear3(fl.i, ff.i, 0);
        NurbsSegRailExpectNear3(fl.j, ff.j, 0);
        NurbsSegRailExpectNear3(fl.k, ff.k, 0);
        NurbsSegRailExpectNear3(fl.j, NurbsSegRailV3(0, 0, 1), 1e-12);
        EXPECT_NEAR(fl.k.Length(), std::sqrt(2.0), 1e-12);
        EXPECT_NEAR(fl.i.Length(), std::sqrt(2.0), 1e-12);
        // The mitre bisects the corner: k halfway between the two reversed edge directions.
        NurbsSegRailV3 const e0 = (rail[s]->PC(1).CalcCp() - rail[s]->PC(0).CalcCp()).Unit();
        NurbsSegRailV3 const e1 =
            (rail[(s + 1) % 4]->PC(1).CalcCp() - rail[(s + 1) % 4]->PC(0).CalcCp()).Unit();
        NurbsSegRailExpectNear3(fl.k, -(e0 + e1), 1e-12);
        NurbsSegRailExpectNear3(fl.origin, rail[s]->PC(1).CalcCp(), 0);
    }
    // The open form leaves the closing joint alone.
    FrameCont open;
    NSeg::CreateRail_legacy(open, rail, false, NurbsSegRailV3(0, 0, 1), NurbsSegRailV3(0, 1, 0),
                            false, 1);
    EXPECT_NEAR((*open[3])[1].k.Length(), 1, 1e-12);
    EXPECT_NEAR((*open[0])[0].k.Length(), 1, 1e-12);
}

// A planar curved rail in the XY plane: every frame keeps j = up (no twist), and the frames sit
// on the rail with k against the tangent, at the iso divisions of each segment.
TEST(NurbsSegRail, PlanarCurvedRailDoesNotTwist) {
    NurbsSegRailChain rail;
    NSeg::ArcCS(rail, 3.0, 1.5 * kNurbsSegRailPi);
    NurbsSegRailPush(rail, new NSeg(NurbsSegRailV3(0, -3, 0), NurbsSegRailV3(5, -3, 0)));
    FrameCont frames;
    NSeg::CreateRail_legacy(frames, rail, false, NurbsSegRailV3(0, 0, 1), NurbsSegRailV3(1, 0, 0),
                            false, 2);
    ASSERT_EQ(frames.Length(), rail.Length());
    for (int s = 0; s < rail.Length(); ++s) {
        DynamicArray<double> const t = Params(*rail[s], rail[s]->Count() > 2 ? 2 : 1);
        ASSERT_EQ(frames[s]->Length(), t.Length());
        for (int q = 0; q < t.Length(); ++q) {
            CSys<double> const& f = (*frames[s])[q];
            ASSERT_TRUE(IsSet(f));
            bool const joint = (q == 0 && s > 0) || (q == t.Length() - 1 && s + 1 < rail.Length());
            if (!joint) ExpectRailFrame(f, *rail[s], t[q]);
            NurbsSegRailExpectNear3(f.j, NurbsSegRailV3(0, 0, 1), 1e-9);
        }
    }
}

// A rail that leaves its plane: consecutive frames differ only by the turn of the tangent, j
// being the previous j brought perpendicular to the new k (the least change).
TEST(NurbsSegRail, SpatialRailInheritsWithoutTwist) {
    DynamicArray<Vec3<double>> pts;
    for (NurbsSegRailV3 const& p :
         {NurbsSegRailV3(0, 0, 0), NurbsSegRailV3(4, 1, 0), NurbsSegRailV3(6, 4, 2),
          NurbsSegRailV3(5, 8, 5), NurbsSegRailV3(2, 9, 7)})
        pts.Add(p, 8);
    NurbsSegRailChain rail;
    NSeg::Curve(rail, pts, DynamicArray<double>(), 3, false);
    ASSERT_EQ(rail.Length(), 1);
    FrameCont frames;
    NSeg::CreateRail_legacy(frames, rail, false, NurbsSegRailV3(0, 0, 1), NurbsSegRailV3(1, 0, 0),
                            false, 8);
    DynamicArray<CSys<double>> const& f = *frames[0];
    DynamicArray<double> const t = Params(*rail[0], 8);
    ASSERT_EQ(f.Length(), t.Length());
    ASSERT_GT(f.Length(), 10);
    for (int q = 0; q < f.Length(); ++q) {
        ASSERT_TRUE(IsSet(f[q]));
        ExpectRailFrame(f[q], *rail[0], t[q]);
    }
    // The seed is the first frame; every later frame comes from the one before it.
    for (int q = 1; q < f.Length(); ++q) {
        NurbsSegRailV3 const& j0 = f[q - 1].j;
        NurbsSegRailV3 const& k1 = f[q].k;
        NurbsSegRailV3 const carried = (j0 - k1 * j0.Dot(k1)).Unit();
        NurbsSegRailExpectNear3(f[q].j, carried, 1e-12);
    }
    // The seed from up: j in the vertical plane through the start tangent.
    EXPECT_NEAR(f[0].j.Dot(f[0].k.Cross(NurbsSegRailV3(0, 0, 1))), 0, 1e-12);
    EXPECT_GT(f[0].j.z, 0);
}

TEST(NurbsSegRail, AutomaticStepsFollowTheSharpestTurn) {
    double const a = 100.0 * kNurbsSegRailPi / 180; // the control polygon turns by 100 degrees
    std::vector<NurbsSegRailV3> const cp = {
        NurbsSegRailV3(0, 0, 0), NurbsSegRailV3(10, 0, 0),
        NurbsSegRailV3(10 + 10 * std::cos(a), 10 * std::sin(a), 0)};
    DynamicArray<Vec3<double>> pts;
    for (NurbsSegRailV3 const& p : cp) pts.Add(p, 4);
    NurbsSegRailChain rail;
    NSeg::Curve(rail, pts, DynamicArray<double>(), 2, false);
    ASSERT_EQ(rail[0]->Count(), 3);
    ASSERT_NEAR(rail[0]->CalcCpMaxAngle().second, a, 1e-12);
    struct Case {
        int steps, s;
    };
    // steps 0: floor(100 / 30) + 1 = 4 divisions per iso span; otherwise as given.
    for (Case const& c : {Case{0, 4}, Case{1, 1}, Case{3, 3}, Case{-2, 1}}) {
        FrameCont frames;
        NSeg::CreateRail_legacy(frames, rail, false, NurbsSegRailV3(0, 0, 1),
                                NurbsSegRailV3(1, 0, 0), false, c.steps);
        DynamicArray<double> const t = Params(*rail[0], c.s);
        ASSERT_EQ(frames[0]->Length(), t.Length()) << c.steps;
        for (int q = 0; q < t.Length(); ++q) ExpectRailFrame((*frames[0])[q], *rail[0], t[q]);
    }
    EXPECT_EQ(Params(*rail[0], 4).Length(), 9); // two iso spans of four steps, end included
}

TEST(NurbsSegRail, EmptyRailAndUnsetFrames) {
    // An empty rail leaves the output as it was.
    NurbsSegRailChain none;
    FrameCont frames;
    frames.AllocNew(2);
    NSeg::CreateRail_legacy(frames, none, false, NurbsSegRailV3(0, 0, 1), NurbsSegRailV3(0, 1, 0),
                            false, 0);
    EXPECT_EQ(frames.Length(), 2);
    // No seed can be made (up and fallback both along the rail): every frame stays unset.
    NurbsSegRailChain rail;
    Polyline(rail, {NurbsSegRailV3(0, 0, 0), NurbsSegRailV3(0, 0, 3)}, false);
    FrameCont f;
    NSeg::CreateRail_legacy(f, rail, false, NurbsSegRailV3(0, 0, 1), NurbsSegRailV3(0, 0, -1),
                            false, 1);
    ASSERT_EQ(f.Length(), 1);
    for (int q = 0; q < f[0]->Length(); ++q) {
        EXPECT_FALSE(IsSet((*f[0])[q]));
        NurbsSegRailExpectNear3((*f[0])[q].k, NurbsSegRailV3(0, 0, -1), 0);
    }
}
