// Corner records: cuts of fillets, chamfers and blends between straight and curved legs, the
// limits against neighbouring corners, the round segments built between the cuts, the
// segments taken from a model's corners, validity and drawing.

#include "geom/offset/RCorn.h"

#include "RecordingViewport.h"
#include "cell/EnumICell.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/elem/Nurbs.h"
#include "geom/offset/RoundOpt.h"
#include "geom/segment/BSplineSegment.h"
#include "geom/segment/LineSegment.h"
#include "geom/segment/NurbsSegment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <tuple>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

template <class T>
Vec3<T> RCornV(double x, double y, double z = 0) {
    return Vec3<T>(T(x), T(y), T(z));
}

template <class T>
double RCornDist(Vec3<T> const& a, Vec3<T> const& b) {
    double const dx = double(a.x) - double(b.x);
    double const dy = double(a.y) - double(b.y);
    double const dz = double(a.z) - double(b.z);
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Relative tolerance of the number type for geometry of unit size.
template <class T>
double RCornEps() {
    return std::is_same_v<T, float> ? 2e-4 : 1e-8;
}

template <class T>
bool IsSetCut(SegCut<T, Vec3<T>> const& c) {
    return c.t != std::numeric_limits<T>::max();
}

// |a x b| / (|a| |b|): 0 for parallel directions.
template <class T>
double SinBetween(Vec3<T> const& a, Vec3<T> const& b) {
    Vec3<double> const A(a.x, a.y, a.z);
    Vec3<double> const B(b.x, b.y, b.z);
    return A.Cross(B).Length() / (A.Length() * B.Length());
}

// A corner over its own segment store, its legs appended by AllocSeg.
template <class T>
struct Corner {
    Container<BaseSegment<T>> segs;
    RCorn<T> c{segs};
    Corner(BaseSegment<T>* in, BaseSegment<T>* out) { c.AllocSeg(in, out); }
};

// Two straight legs of length len meeting at the origin at the inner angle theta (degrees): the
// incoming leg runs along +x into the origin, the outgoing one leaves at theta from the
// reversed incoming direction (anticlockwise in the XY plane).
template <class T>
Corner<T>* StraightCorner(double thetaDeg, double len) {
    double const th = thetaDeg * kPi / 180.0;
    // The outgoing direction: the reversed incoming direction (-x) turned by -theta.
    Vec3<T> const out = RCornV<T>(-std::cos(th) * len, std::sin(th) * len);
    return new Corner<T>(new LineSegment<T>(RCornV<T>(-len, 0), RCornV<T>(0, 0)),
                         new LineSegment<T>(RCornV<T>(0, 0), out));
}

template <class T>
class RCornTest : public ::testing::Test {};
using RealTypes = ::testing::Types<double, float>;
TYPED_TEST_SUITE(RCornTest, RealTypes);

TYPED_TEST(RCornTest, NewRecordHasNothingSet) {
    using T = TypeParam;
    Container<BaseSegment<T>> segs;
    RCorn<T> const c(segs);
    EXPECT_EQ(c.CornI, -1);
    EXPECT_EQ(c.PrevI, -1);
    EXPECT_EQ(c.NextI, -1);
    EXPECT_EQ(c.SegCont, &segs);
    EXPECT_EQ(c.EtpIn.m_elem, -1);
    EXPECT_EQ(c.EtpOut.m_elem, -1);
    EXPECT_EQ(c.SegIn, -1);
    EXPECT_EQ(c.SegOut, -1);
    for (auto const* cut : {&c.CutIn, &c.CutOut, &c.LimIn, &c.LimOut}) {
        EXPECT_FALSE(IsSetCut(*cut));
        EXPECT_EQ(cut->dist, std::numeric_limits<T>::max());
        EXPECT_EQ(cut->side, -1);
        EXPECT_EQ(cut->newPnt, -1);
    }
    EXPECT_FALSE(c.IsValid());
}

// The worked case: two straight legs at a right angle, value 1.
TYPED_TEST(RCornTest, RightAngleCutsOfTheThreeModes) {
    using T = TypeParam;
    struct Case {
        int mode;
        double g; // expected distance of both cuts from the corner
    };
    for (Case const k : {Case{0, 1.0}, Case{1, 1.0 / (2.0 * std::sin(kPi / 4))}, Case{2, 1.0}}) {
        std::unique_ptr<Corner<T>> cn(StraightCorner<T>(90, 10));
        RCorn<T>& c = cn->c;
        c.AllocCuts(ec_RoundMode(k.mode), T(1), T(1e-5));
        ASSERT_TRUE(c.IsValid()) << k.mode;
        EXPECT_NEAR(RCornDist(c.CutIn.pos, RCornV<T>(0, 0)), k.g, RCornEps<T>() * 10);
        EXPECT_NEAR(RCornDist(c.CutOut.pos, RCornV<T>(0, 0)), k.g, RCornEps<T>() * 10);
        EXPECT_NEAR(double(c.CutIn.t), (10 - k.g) / 10, RCornEps<T>());
        EXPECT_NEAR(double(c.CutOut.t), k.g / 10, RCornEps<T>());
        if (k.mode == 1) {
            EXPECT_NEAR(RCornDist(c.CutIn.pos, c.CutOut.pos), 1.0, RCornEps<T>() * 10);
        }
        // The operations write only parameter and point.
        EXPECT_EQ(c.CutIn.newPnt, -1);
        EXPECT_EQ(c.CutIn.side, -1);
    }
}

// Fillets of straight legs at many angles, down to nearly collinear: the cuts lie at the
// tangent distance r / tan(theta / 2), and the round segment is an arc of radius r about the
// centre on the bisector, tangent to both legs at the cuts.
TYPED_TEST(RCornTest, FilletArcsOfStraightLegsHaveTheRadius) {
    using T = TypeParam;
    double const r = 1.5;
    for (double const deg : {20.0, 45.0, 60.0, 90.0, 120.0, 150.0, 170.0, 179.0}) {
        std::unique_ptr<Corner<T>> cn(StraightCorner<T>(deg, 20));
        RCorn<T>& c = cn->c;
        c.AllocCuts(ec_RoundMode(0), T(r), T(1e-5));
        ASSERT_TRUE(c.IsValid()) << deg;
        double const th = deg * kPi / 180.0;
        double const g = r / std::tan(th / 2);
        EXPECT_NEAR(RCornDist(c.CutIn.pos, RCornV<T>(0, 0)), g, RCornEps<T>() * 20) << deg;
        EXPECT_NEAR(RCornDist(c.CutOut.pos, RCornV<T>(0, 0)), g, RCornEps<T>() * 20) << deg;

        // The centre: on the bisector of the two legs, r / sin(theta / 2) from the corner.
        Vec3<double> const u(-1, 0, 0);
        Vec3<double> const w(-std::cos(th), std::sin(th), 0);
        Vec3<double> const bis = (u + w).Unit() * (r / std::sin(th / 2));
        Vec3<T> const centre = RCornV<T>(bis.x, bis.y);

        for (e_SegType const type : {e_SegNurbs, e_SegBSpline}) {
            std::unique_ptr<BaseSegment<T>> arc(c.CalcRoundSegMode(0, T(0.7), type));
            ASSERT_NE(arc, nullptr) << deg;
            EXPECT_EQ(arc->SegType(), type);
            Vec3<T> a;
            Vec3<T> b;
            arc->CalcPnt(a, arc->StartT());
            arc->CalcPnt(b, arc->EndT());
            EXPECT_NEAR(RCornDist(a, c.CutIn.pos), 0.0, RCornEps<T>() * 20);
            EXPECT_NEAR(RCornDist(b, c.CutOut.pos), 0.0, RCornEps<T>() * 20);
            // The rational form is the arc itself; the cubic stand-in of the other kinds keeps
            // within a small fraction of the radius, which grows with the sweep (180 - deg).
            double const cubic = deg >= 90 ? 5e-4 : 1.5e-2;
            double const tolR = type == e_SegNurbs ? RCornEps<T>() * 50 : cubic * r;
            for (int k = 0; k <= 16; ++k) {
                T const t = arc->StartT() + (arc->EndT() - arc->StartT()) * T(k) / T(16);
                Vec3<T> p;
                arc->CalcPnt(p, t);
                EXPECT_NEAR(RCornDist(p, centre), r, tolR) << deg << " " << k;
            }
            // Tangent to the incoming leg at the first cut and to the outgoing one at the second.
            Vec3<T> ta(T(0), T(0), T(0));
            Vec3<T> tb(T(0), T(0), T(0));
            arc->CalcTan(ta, arc->StartT());
            arc->CalcTan(tb, arc->EndT());
            EXPECT_NEAR(SinBetween(ta, RCornV<T>(1, 0)), 0.0, 1e-3) << deg;
            EXPECT_GT(double(ta.x), 0.0);
            EXPECT_NEAR(SinBetween(tb, RCornV<T>(w.x, w.y)), 0.0, 1e-3) << deg;
            EXPECT_GT(double(tb.Dot(RCornV<T>(w.x, w.y))), 0.0);
        }
    }
}

// A radius whose tangent distance exceeds the legs: the cuts stop at the far ends of the legs.
// Straight legs folded back onto each other (no angle) give no finite leg length: no cuts.
TYPED_TEST(RCornTest, StraightLegsTooShortClampAndFoldedLegsFail) {
    using T = TypeParam;
    {
        std::unique_ptr<Corner<T>> cn(StraightCorner<T>(90, 2));
        cn->c.AllocCuts(ec_RoundMode(0), T(5), T(1e-5));
        ASSERT_TRUE(cn->c.IsValid());
        EXPECT_EQ(cn->c.CutIn.t, T(0));
        EXPECT_EQ(cn->c.CutOut.t, T(1));
    }
    {
        // Outgoing leg running straight back along the incoming one: theta 0.
        Corner<T> cn(new LineSegment<T>(RCornV<T>(-4, 0), RCornV<T>(0, 0)),
                     new LineSegment<T>(RCornV<T>(0, 0), RCornV<T>(-4, 0)));
        for (int mode : {0, 1}) {
            cn.c.AllocCutsMode(mode, T(1), T(1e-5));
            EXPECT_FALSE(cn.c.IsValid()) << mode;
        }
    }
    {
        // A leg of no length.
        Corner<T> cn(new LineSegment<T>(RCornV<T>(0, 0), RCornV<T>(0, 0)),
                     new LineSegment<T>(RCornV<T>(0, 0), RCornV<T>(0, 4)));
        cn.c.AllocCutsMode(2, T(1), T(1e-5));
        EXPECT_FALSE(cn.c.IsValid());
    }
}

TYPED_TEST(RCornTest, ValueBelowToleranceOrUnknownModeLeavesCutsUnset) {
    using T = TypeParam;
    struct Case {
        int mode;
        double value;
        double tol;
    };
    for (Case const k : {Case{0, 1e-6, 1e-5}, Case{1, 0.5, 0.6}, Case{2, 0, 1e-5}, Case{3, 1, 1e-5},
                         Case{-1, 1, 1e-5}, Case{0, std::nan(""), 1e-5}}) {
        std::unique_ptr<Corner<T>> cn(StraightCorner<T>(90, 10));
        cn->c.AllocCutsMode(k.mode, T(k.value), T(k.tol));
        EXPECT_FALSE(IsSetCut(cn->c.CutIn)) << k.mode;
        EXPECT_FALSE(IsSetCut(cn->c.CutOut)) << k.mode;
        EXPECT_FALSE(cn->c.IsValid());
    }
    // Without segments nothing happens either.
    Container<BaseSegment<T>> segs;
    RCorn<T> c(segs);
    c.AllocCutsMode(0, T(1), T(1e-5));
    c.AllocCuts();
    EXPECT_FALSE(c.IsValid());
}

TYPED_TEST(RCornTest, ChamferLinesOfStraightLegsHaveTheWidth) {
    using T = TypeParam;
    for (double const deg : {30.0, 60.0, 90.0, 135.0, 175.0}) {
        std::unique_ptr<Corner<T>> cn(StraightCorner<T>(deg, 20));
        RCorn<T>& c = cn->c;
        c.AllocCuts(ec_RoundMode(1), T(2), T(1e-5));
        ASSERT_TRUE(c.IsValid());
        EXPECT_NEAR(RCornDist(c.CutIn.pos, c.CutOut.pos), 2.0, RCornEps<T>() * 40) << deg;
        // Both cuts at the same distance from the corner.
        EXPECT_NEAR(RCornDist(c.CutIn.pos, RCornV<T>(0, 0)),
                    RCornDist(c.CutOut.pos, RCornV<T>(0, 0)), RCornEps<T>() * 40);
        std::unique_ptr<BaseSegment<T>> line(c.CalcRoundSegMode(1, T(0.7), e_SegLine));
        ASSERT_NE(line, nullptr);
        EXPECT_TRUE(line->IsLSEG());
        EXPECT_NEAR(double(line->CalcLength()), 2.0, RCornEps<T>() * 40);
    }
}

TYPED_TEST(RCornTest, BlendCutsAndBeziers) {
    using T = TypeParam;
    std::unique_ptr<Corner<T>> cn(StraightCorner<T>(90, 10));
    RCorn<T>& c = cn->c;
    c.AllocCuts(ec_RoundMode(2), T(2), T(1e-5));
    ASSERT_TRUE(c.IsValid());
    EXPECT_NEAR(RCornDist(c.CutIn.pos, RCornV<T>(-2, 0)), 0.0, RCornEps<T>() * 10);
    EXPECT_NEAR(RCornDist(c.CutOut.pos, RCornV<T>(0, 2)), 0.0, RCornEps<T>() * 10);

    // Scale 1 between straight legs: the quadratic Bezier through the corner's control point.
    std::unique_ptr<BaseSegment<T>> q(c.CalcRoundSegMode(2, T(1), e_SegBSpline));
    ASSERT_NE(q, nullptr);
    ASSERT_EQ(q->Count(), 3);
    Vec3<T> p;
    q->CalcCp(p, 1);
    EXPECT_NEAR(RCornDist(p, RCornV<T>(0, 0)), 0.0, RCornEps<T>());
    EXPECT_EQ(q->PC(0).m_pnt, -1);
    EXPECT_EQ(q->PC(1).m_pnt, -1);
    // Its midpoint: (E1 + 2 C + E2) / 4.
    q->CalcPnt(p, (q->StartT() + q->EndT()) / T(2));
    EXPECT_NEAR(RCornDist(p, RCornV<T>(-0.5, 0.5)), 0.0, RCornEps<T>() * 10);

    // Scale 0.7: a cubic whose inner control points lie on the tangent lines, 0.7 of the way
    // from the cuts to the corner's projection.
    std::unique_ptr<BaseSegment<T>> cu(c.CalcRoundSegMode(2, T(0.7), e_SegNurbs));
    ASSERT_NE(cu, nullptr);
    EXPECT_EQ(cu->SegType(), e_SegNurbs);
    ASSERT_EQ(cu->Count(), 4);
    Vec3<T> a;
    Vec3<T> b;
    Vec3<T> e0;
    Vec3<T> e3;
    cu->CalcCp(e0, 0);
    cu->CalcCp(a, 1);
    cu->CalcCp(b, 2);
    cu->CalcCp(e3, 3);
    EXPECT_NEAR(RCornDist(e0, RCornV<T>(-2, 0)), 0.0, RCornEps<T>() * 10);
    EXPECT_NEAR(RCornDist(a, RCornV<T>(-0.6, 0)), 0.0, RCornEps<T>() * 10);
    EXPECT_NEAR(RCornDist(b, RCornV<T>(0, 0.6)), 0.0, RCornEps<T>() * 10);
    EXPECT_NEAR(RCornDist(e3, RCornV<T>(0, 2)), 0.0, RCornEps<T>() * 10);

    // Through the option set: its mode and blend scale are used.
    RoundOpt opt;
    opt.m_mode = RoundOpt::c_mode_blend;
    opt.m_blend_scale = 1.0;
    std::unique_ptr<BaseSegment<T>> viaOpt(c.CalcRoundSeg(opt, e_SegBSpline));
    ASSERT_NE(viaOpt, nullptr);
    EXPECT_EQ(viaOpt->Count(), 3);
    opt.m_mode = 1;
    std::unique_ptr<BaseSegment<T>> chamfer(c.CalcRoundSeg(opt, e_SegLine));
    ASSERT_NE(chamfer, nullptr);
    EXPECT_NEAR(double(chamfer->CalcLength()), std::sqrt(8.0), RCornEps<T>() * 10);
    opt.m_mode = 5;
    EXPECT_EQ(c.CalcRoundSeg(opt, e_SegLine), nullptr);
}

TYPED_TEST(RCornTest, RoundSegmentNeedsCutsAndACorner) {
    using T = TypeParam;
    std::unique_ptr<Corner<T>> cn(StraightCorner<T>(90, 10));
    for (int mode : {0, 1, 2})
        EXPECT_EQ(cn->c.CalcRoundSegMode(mode, T(0.7), e_SegNurbs), nullptr) << mode;
    // Collinear legs (a straight continuation): the tangent rays never meet, no fillet.
    Corner<T> st(new LineSegment<T>(RCornV<T>(-4, 0), RCornV<T>(0, 0)),
                 new LineSegment<T>(RCornV<T>(0, 0), RCornV<T>(4, 0)));
    st.c.AllocCuts();
    ASSERT_TRUE(st.c.IsValid());
    EXPECT_EQ(st.c.CalcRoundSegMode(0, T(0.7), e_SegNurbs), nullptr);
    std::unique_ptr<BaseSegment<T>> line(st.c.CalcRoundSegMode(1, T(0.7), e_SegLine));
    ASSERT_NE(line, nullptr);
    EXPECT_NEAR(double(line->CalcLength()), 8.0, RCornEps<T>() * 10);
}

// AllocCuts() spans both segments; AllocSeg(in, out) puts the corner between the two end
// control points.
TYPED_TEST(RCornTest, WholeSpanCutsAndCornerPoint) {
    using T = TypeParam;
    Corner<T> cn(new LineSegment<T>(RCornV<T>(0, 0), RCornV<T>(4, 0)),
                 new LineSegment<T>(RCornV<T>(4, 0.5), RCornV<T>(4, 6)));
    EXPECT_EQ(cn.segs.Length(), 2);
    EXPECT_EQ(cn.c.SegIn, 0);
    EXPECT_EQ(cn.c.SegOut, 1);
    EXPECT_NEAR(RCornDist(cn.c.CornP, RCornV<T>(4, 0.25)), 0.0, RCornEps<T>());
    cn.c.AllocCuts();
    EXPECT_TRUE(cn.c.IsValid());
    EXPECT_EQ(cn.c.CutIn.t, T(0));
    EXPECT_EQ(cn.c.CutOut.t, T(1));
    EXPECT_NEAR(RCornDist(cn.c.CutIn.pos, RCornV<T>(0, 0)), 0.0, RCornEps<T>());
    EXPECT_NEAR(RCornDist(cn.c.CutOut.pos, RCornV<T>(4, 6)), 0.0, RCornEps<T>());
    // Indexes outside the store: not valid.
    cn.c.AllocSeg(0, 7);
    EXPECT_FALSE(cn.c.IsValid());
    cn.c.AllocSeg(-1, 1);
    EXPECT_FALSE(cn.c.IsValid());
    // A record without a store takes no segments (and does not leak them).
    RCorn<T> lone;
    lone.AllocSeg(new LineSegment<T>(RCornV<T>(0, 0), RCornV<T>(1, 0)),
                  new LineSegment<T>(RCornV<T>(1, 0), RCornV<T>(1, 1)));
    EXPECT_EQ(lone.SegIn, -1);
    EXPECT_FALSE(lone.IsValid());
}

// The rounding segment between two rays of the round option set runs through this record.
TYPED_TEST(RCornTest, RoundOptionSetRoundsBetweenTwoRays) {
    using T = TypeParam;
    RoundOpt opt;
    opt.m_mode = 0;
    BRay<T> const a(RCornV<T>(0, 0), RCornV<T>(1, 0));
    BRay<T> const b(RCornV<T>(3, 3), RCornV<T>(0, 1));
    std::unique_ptr<BaseSegment<T>> arc(opt.CalcRoundSeg(a, b, e_SegNurbs));
    ASSERT_NE(arc, nullptr);
    for (int k = 0; k <= 8; ++k) {
        Vec3<T> p;
        arc->CalcPnt(p, arc->StartT() + (arc->EndT() - arc->StartT()) * T(k) / T(8));
        EXPECT_NEAR(RCornDist(p, RCornV<T>(0, 3)), 3.0, RCornEps<T>() * 50) << k;
    }
}

// Limits of two corners sharing a straight segment whose cuts lie at 0.7 (a's outgoing) and
// 0.4 (b's incoming) and at other places.
TYPED_TEST(RCornTest, LimitsAgainstTheNeighbour) {
    using T = TypeParam;
    struct Case {
        int lim;
        double aOut; // a's CutOut parameter on the shared segment (<0: unset)
        double bIn;  // b's CutIn parameter (<0: unset)
        double aLim; // expected a.LimOut parameter (<0: unset)
        double bLim; // expected b.LimIn parameter (<0: unset)
    };
    Case const cases[] = {
        {1, 0.7, 0.4, 0.55, 0.55}, // overlapping, weighted: the mean
        {0, 0.7, 0.4, 0.5, 0.5},   // overlapping, centre: the middle
        {0, 0.3, 0.6, -1, -1},     // neither passes the middle
        {0, 0.3, 0.4, -1, 0.5},    // only b's passes the middle
        {0, 0.7, 0.6, 0.5, -1},    // only a's passes the middle
        {1, 0.3, 0.6, -1, -1},     // weighted, no overlap
        {1, 0.5, 0.5, -1, -1},     // weighted, touching only
        {1, 0.7, -1, -1, -1},      // weighted, b has no cut
        {0, -1, 0.4, -1, 0.5},     // centre, a has no cut
        {2, 0.7, 0.4, -1, -1},     // unknown limit mode
    };
    for (Case const& k : cases) {
        Container<BaseSegment<T>> segs;
        segs.m_items = MoveItemToCont(
            segs.m_items, segs.m_count, segs.m_capacity,
            static_cast<BaseSegment<T>*>(new LineSegment<T>(RCornV<T>(0, 0), RCornV<T>(0, 0.1))),
            4);
        segs.m_items = MoveItemToCont(
            segs.m_items, segs.m_count, segs.m_capacity,
            static_cast<BaseSegment<T>*>(new LineSegment<T>(RCornV<T>(0, 0.1), RCornV<T>(10, 0.1))),
            4);
        segs.m_items = MoveItemToCont(
            segs.m_items, segs.m_count, segs.m_capacity,
            static_cast<BaseSegment<T>*>(new LineSegment<T>(RCornV<T>(10, 0.1), RCornV<T>(10, 5))),
            4);
        RCorn<T> a(segs);
        RCorn<T> b(segs);
        a.AllocSeg(0, 1);
        b.AllocSeg(1, 2);
        if (k.aOut >= 0) a.CutOut.t = T(k.aOut);
        if (k.bIn >= 0) b.CutIn.t = T(k.bIn);
        RCorn<T>::AllocLimits(ec_RoundLimit(k.lim), a, b);
        if (k.aLim < 0) {
            EXPECT_FALSE(IsSetCut(a.LimOut)) << k.lim << " " << k.aOut << " " << k.bIn;
        } else {
            EXPECT_NEAR(double(a.LimOut.t), k.aLim, 1e-6);
            EXPECT_NEAR(RCornDist(a.LimOut.pos, RCornV<T>(10 * k.aLim, 0.1)), 0.0,
                        RCornEps<T>() * 10);
            EXPECT_EQ(&a.EffOut(), &a.LimOut);
        }
        if (k.bLim < 0) {
            EXPECT_FALSE(IsSetCut(b.LimIn)) << k.lim << " " << k.aOut << " " << k.bIn;
        } else {
            EXPECT_NEAR(double(b.LimIn.t), k.bLim, 1e-6);
            EXPECT_NEAR(RCornDist(b.LimIn.pos, RCornV<T>(10 * k.bLim, 0.1)), 0.0,
                        RCornEps<T>() * 10);
        }
        // The cuts themselves stay.
        if (k.aOut >= 0) {
            EXPECT_EQ(a.CutOut.t, T(k.aOut));
        }
        if (k.bIn >= 0) {
            EXPECT_EQ(b.CutIn.t, T(k.bIn));
        }
    }
}

// A centre limit once set is not moved by a later call; the round segment then runs between
// the limits.
TYPED_TEST(RCornTest, LimitedRoundRunsBetweenTheLimits) {
    using T = TypeParam;
    Container<BaseSegment<T>> segs;
    RCorn<T> a(segs);
    RCorn<T> b(segs);
    a.AllocSeg(new LineSegment<T>(RCornV<T>(0, -5), RCornV<T>(0, 0)),
               new LineSegment<T>(RCornV<T>(0, 0), RCornV<T>(4, 0)));
    b.AllocSeg(new LineSegment<T>(RCornV<T>(0, 0), RCornV<T>(4, 0)),
               new LineSegment<T>(RCornV<T>(4, 0), RCornV<T>(4, 5)));
    // b uses its own copy of the shared segment here; limits read a's outgoing one.
    a.AllocCutsMode(2, T(3), T(1e-5));
    b.AllocCutsMode(2, T(3), T(1e-5));
    ASSERT_TRUE(a.IsValid());
    ASSERT_TRUE(b.IsValid());
    RCorn<T>::AllocLimitsMode(0, a, b);
    EXPECT_NEAR(double(a.LimOut.t), 0.5, 1e-6);
    EXPECT_NEAR(double(b.LimIn.t), 0.5, 1e-6);
    RCorn<T>::AllocLimitsMode(1, a, b);
    EXPECT_NEAR(double(a.LimOut.t), 0.5, 1e-6); // weighted overlap of 0.75 and 0.25: 0.5 too
    std::unique_ptr<BaseSegment<T>> ch(a.CalcRoundSegMode(1, T(0.7), e_SegLine));
    ASSERT_NE(ch, nullptr);
    Vec3<T> e;
    ch->CalcPnt(e, ch->EndT());
    EXPECT_NEAR(RCornDist(e, RCornV<T>(2, 0)), 0.0, RCornEps<T>() * 10);
}

// Curved legs: a line into a circular arc of radius 5 about (5,0), turning left; mirrored it
// turns right (the offsets go to the other side).
TYPED_TEST(RCornTest, FilletOfALineAndAnArcBothTurns) {
    using T = TypeParam;
    for (double const s : {1.0, -1.0}) {
        auto* arc = new NurbsSegment<T>();
        ASSERT_TRUE(
            arc->AllocArc(RCornV<T>(10, 0), RCornV<T>(10, 5 * s), RCornV<T>(5, 5 * s), -1, -1, -1));
        Corner<T> cn(new LineSegment<T>(RCornV<T>(0, 0), RCornV<T>(10, 0)), arc);
        cn.c.AllocCuts(ec_RoundMode(0), T(1), T(1e-5));
        ASSERT_TRUE(cn.c.IsValid()) << s;
        double const cx = 5.0 + std::sqrt(15.0);
        Vec3<T> const centre = RCornV<T>(cx, s);
        double const tol = std::is_same_v<T, float> ? 2e-3 : 1e-5;
        EXPECT_NEAR(RCornDist(cn.c.CutIn.pos, RCornV<T>(cx, 0)), 0.0, tol);
        EXPECT_NEAR(RCornDist(cn.c.CutOut.pos, centre), 1.0, tol);
        EXPECT_NEAR(RCornDist(cn.c.CutOut.pos, RCornV<T>(5, 0)), 5.0, tol);

        std::unique_ptr<BaseSegment<T>> f(cn.c.CalcRoundSegMode(0, T(0.7), e_SegNurbs));
        ASSERT_NE(f, nullptr);
        for (int k = 0; k <= 8; ++k) {
            Vec3<T> p;
            f->CalcPnt(p, f->StartT() + (f->EndT() - f->StartT()) * T(k) / T(8));
            EXPECT_NEAR(RCornDist(p, centre), 1.0, 5 * tol) << s << " " << k;
        }
        // Tangency at the second cut: the arc's tangent there is perpendicular to the radius.
        Vec3<T> tb(T(0), T(0), T(0));
        f->CalcTan(tb, f->EndT());
        Vec3<T> ta(T(0), T(0), T(0));
        arc->CalcTan(ta, cn.c.CutOut.t);
        EXPECT_NEAR(SinBetween(ta, tb), 0.0, 1e-2);
    }
}

// A line along +x into a circular arc of radius R that leaves the corner at angle a (turning
// further left), from nearly collinear to a sharp corner: the fillet centre P lies r above the
// line and R - r from the arc's centre O; the cuts are P's feet on both legs. Where no such P
// exists the cuts stay unset.
TYPED_TEST(RCornTest, FilletOfALineAndAnArcAtManyAngles) {
    using T = TypeParam;
    double const R = 5.0;
    double const r = 0.5;
    double const sweep = 60.0 * kPi / 180.0;
    for (double const deg : {8.0, 30.0, 60.0, 90.0, 150.0}) {
        double const a = deg * kPi / 180.0;
        Vec3<double> const s(10, 0, 0);
        Vec3<double> const O = s + Vec3<double>(-std::sin(a), std::cos(a), 0) * R;
        // The end: s turned anticlockwise about O by the sweep; the corner on the start tangent.
        Vec3<double> const d = s - O;
        Vec3<double> const e = O + Vec3<double>(d.x * std::cos(sweep) - d.y * std::sin(sweep),
                                                d.x * std::sin(sweep) + d.y * std::cos(sweep), 0);
        Vec3<double> const c =
            s + Vec3<double>(std::cos(a), std::sin(a), 0) * (R * std::tan(sweep / 2));
        auto* arc = new NurbsSegment<T>();
        ASSERT_TRUE(arc->AllocArc(RCornV<T>(s.x, s.y), RCornV<T>(c.x, c.y), RCornV<T>(e.x, e.y), -1,
                                  -1, -1));
        Corner<T> cn(new LineSegment<T>(RCornV<T>(0, 0), RCornV<T>(10, 0)), arc);
        cn.c.AllocCutsMode(0, T(r), T(1e-5));
        // At 150 degrees the arc's centre lies so far below the line that its circle reaches
        // less than r above it: no circle of radius r touches both legs on the inner side.
        if (O.y + R - r < r) {
            EXPECT_FALSE(cn.c.IsValid()) << deg;
            continue;
        }
        ASSERT_TRUE(cn.c.IsValid()) << deg;
        double const tol = std::is_same_v<T, float> ? 3e-3 : 1e-5;
        Vec3<T> const P = RCornV<T>(cn.c.CutIn.pos.x, r);
        EXPECT_NEAR(double(cn.c.CutIn.pos.y), 0.0, tol) << deg;
        EXPECT_LT(double(cn.c.CutIn.pos.x), 10.0 + tol) << deg;
        EXPECT_NEAR(RCornDist(P, RCornV<T>(O.x, O.y)), R - r, tol) << deg;
        EXPECT_NEAR(RCornDist(cn.c.CutOut.pos, P), r, tol) << deg;
        EXPECT_NEAR(RCornDist(cn.c.CutOut.pos, RCornV<T>(O.x, O.y)), R, tol) << deg;
    }
}

// Curved legs too short for the radius: the offsets find no crossing, the cuts stay unset.
TYPED_TEST(RCornTest, FilletRadiusTooLargeForCurvedLegsFails) {
    using T = TypeParam;
    auto* arc = new NurbsSegment<T>();
    ASSERT_TRUE(arc->AllocArc(RCornV<T>(10, 0), RCornV<T>(10, 5), RCornV<T>(5, 5), -1, -1, -1));
    Corner<T> cn(new LineSegment<T>(RCornV<T>(0, 0), RCornV<T>(10, 0)), arc);
    cn.c.AllocCutsMode(0, T(40), T(1e-5));
    EXPECT_FALSE(IsSetCut(cn.c.CutIn));
    EXPECT_FALSE(IsSetCut(cn.c.CutOut));
    EXPECT_FALSE(cn.c.IsValid());
    cn.c.AllocCutsMode(1, T(80), T(1e-5));
    EXPECT_FALSE(cn.c.IsValid());
}

// Chamfer between curved legs: the line between the cuts is as long as asked.
TYPED_TEST(RCornTest, ChamferOfCurvedLegsHasTheWidth) {
    using T = TypeParam;
    for (double const w : {0.5, 1.0, 2.0}) {
        for (double const s : {1.0, -1.0}) {
            auto* arc = new NurbsSegment<T>();
            ASSERT_TRUE(arc->AllocArc(RCornV<T>(10, 0), RCornV<T>(10, 5 * s), RCornV<T>(5, 5 * s),
                                      -1, -1, -1));
            Corner<T> cn(new LineSegment<T>(RCornV<T>(0, 0), RCornV<T>(10, 0)), arc);
            cn.c.AllocCuts(ec_RoundMode(1), T(w), T(1e-5));
            ASSERT_TRUE(cn.c.IsValid()) << w << " " << s;
            double const tol = std::is_same_v<T, float> ? 1e-3 : 1e-7;
            EXPECT_NEAR(RCornDist(cn.c.CutIn.pos, cn.c.CutOut.pos), w, tol) << w << " " << s;
            // The cuts lie on their legs.
            EXPECT_NEAR(double(cn.c.CutIn.pos.y), 0.0, tol);
            EXPECT_NEAR(RCornDist(cn.c.CutOut.pos, RCornV<T>(5, 0)), 5.0, tol * 10);
        }
    }
}

// The curved chamfer and fillet searches called directly, also on two B-spline legs meeting at a
// sharp (reflex seen from outside) corner.
TYPED_TEST(RCornTest, CurvedSearchesOnSplineLegs) {
    using T = TypeParam;
    DynamicArray<Vec3<T>> p1;
    DynamicArray<Vec3<T>> p2;
    for (auto const& q : {RCornV<T>(-8, 3), RCornV<T>(-5, 1), RCornV<T>(-2, 0.2), RCornV<T>(0, 0)})
        p1.Add(q, 4);
    for (auto const& q : {RCornV<T>(0, 0), RCornV<T>(-2, 1.5), RCornV<T>(-4, 4), RCornV<T>(-5, 8)})
        p2.Add(q, 4);
    BSplineSegment<T> const s1(p1, static_cast<e_p>(3), false);
    BSplineSegment<T> const s2(p2, static_cast<e_p>(3), false);
    CSys<T> frame;
    Vec3<T> a;
    Vec3<T> b;
    Vec3<T> c;
    s1.CalcCp(a, 2);
    s1.CalcCp(b, 3);
    s2.CalcCp(c, 1);
    ASSERT_TRUE(frame.AllocPol(a, b, c));
    RCorn<T> const rc;
    double const tol = std::is_same_v<T, float> ? 2e-3 : 1e-6;
    {
        SegCut<T, Vec3<T>> c1;
        SegCut<T, Vec3<T>> c2;
        c1.pos = c2.pos = RCornV<T>(0, 0);
        rc.CalcFilletCuts(c1, c2, frame, s1, s2, T(0.5));
        ASSERT_TRUE(IsSetCut(c1));
        ASSERT_TRUE(IsSetCut(c2));
        // Both tangent points lie 0.5 from one centre: on each leg's normal at its point.
        BRay<T> r1;
        BRay<T> r2;
        s1.CalcTan(r1, c1.t);
        s2.CalcTan(r2, c2.t);
        Vec3<T> const n1 = r1.direction.Cross(frame.k).Unit();
        Vec3<T> const n2 = r2.direction.Cross(frame.k).Unit();
        Vec3<T> const m1 = c1.pos + n1 * T(0.5);
        Vec3<T> const m1b = c1.pos - n1 * T(0.5);
        Vec3<T> const m2 = c2.pos + n2 * T(0.5);
        Vec3<T> const m2b = c2.pos - n2 * T(0.5);
        double const best = std::min(std::min(RCornDist(m1, m2), RCornDist(m1, m2b)),
                                     std::min(RCornDist(m1b, m2), RCornDist(m1b, m2b)));
        EXPECT_NEAR(best, 0.0, 20 * tol);
    }
    {
        SegCut<T, Vec3<T>> c1;
        SegCut<T, Vec3<T>> c2;
        c1.pos = c2.pos = RCornV<T>(0, 0);
        rc.CalcChamferCuts(c1, c2, frame, s1, s2, T(0.6));
        ASSERT_TRUE(IsSetCut(c1));
        ASSERT_TRUE(IsSetCut(c2));
        EXPECT_NEAR(RCornDist(c1.pos, c2.pos), 0.6, tol * 10);
        // Width not positive: nothing.
        SegCut<T, Vec3<T>> d1;
        SegCut<T, Vec3<T>> d2;
        d1.pos = d2.pos = RCornV<T>(0, 0);
        rc.CalcChamferCuts(d1, d2, frame, s1, s2, T(0));
        EXPECT_FALSE(IsSetCut(d1));
        EXPECT_FALSE(IsSetCut(d2));
    }
}

// Blend cuts on curved legs: at the arc length value from the corner on both legs.
TYPED_TEST(RCornTest, BlendCutsOnCurvedLegsByArcLength) {
    using T = TypeParam;
    auto* arc = new NurbsSegment<T>();
    ASSERT_TRUE(arc->AllocArc(RCornV<T>(10, 0), RCornV<T>(10, 5), RCornV<T>(5, 5), -1, -1, -1));
    Corner<T> cn(new LineSegment<T>(RCornV<T>(0, 0), RCornV<T>(10, 0)), arc);
    cn.c.AllocCutsMode(2, T(2), T(1e-6));
    ASSERT_TRUE(cn.c.IsValid());
    double const tol = std::is_same_v<T, float> ? 1e-3 : 1e-6;
    EXPECT_NEAR(RCornDist(cn.c.CutIn.pos, RCornV<T>(8, 0)), 0.0, tol);
    // Arc length 2 along the circle of radius 5 about (5,0) from (10,0): angle 0.4.
    EXPECT_NEAR(RCornDist(cn.c.CutOut.pos, RCornV<T>(5 + 5 * std::cos(0.4), 5 * std::sin(0.4))),
                0.0, tol * 10);
    std::unique_ptr<BaseSegment<T>> bl(cn.c.CalcRoundSegMode(2, T(0.7), e_SegNurbs));
    ASSERT_NE(bl, nullptr);
    EXPECT_EQ(bl->Count(), 4);
}

// Corners of a closed square polyline of a model: each corner takes the edge ending and the edge
// starting at its point, shares segments with its neighbours, and the ring closes.
TYPED_TEST(RCornTest, SegmentsFromModelCornersAreShared) {
    using T = TypeParam;
    Nurbs<T> m;
    DynamicArray<int> ids;
    for (auto const& p : {RCornV<T>(0, 0), RCornV<T>(6, 0), RCornV<T>(6, 6), RCornV<T>(0, 6)})
        ids.Add(m.m_points.AddPoint(p, 8), 8);
    auto* cur = new NurbsCurve<T>(m.m_points, ids, true);
    cur->m_elem_i = 0;
    m.m_elems.m_items = MoveItemToCont(m.m_elems.m_items, m.m_elems.m_count, m.m_elems.m_capacity,
                                       static_cast<Element<T>*>(cur), 1);
    ASSERT_EQ(cur->SegCount(), 4);

    Container<BaseSegment<T>> segs;
    segs.ReAllocMem(12);
    Container<RCorn<T>> corners;
    for (int i = 0; i < 4; ++i) {
        RCorn<T>& c = corners.AddEmptyM(4);
        c.SegCont = &segs;
        c.CornI = i;
        c.PrevI = (i + 3) % 4;
        c.NextI = (i + 1) % 4;
    }
    for (int i = 0; i < 4; ++i) {
        PntTopo pt;
        cur->CalcPT(pt, 0, 0, i, 0);
        ASSERT_TRUE(corners[i]->AllocSeg(corners, m, pt)) << i;
    }
    // Four corners over four edges: each edge once in the store.
    EXPECT_EQ(segs.Length(), 4);
    for (int i = 0; i < 4; ++i) {
        RCorn<T> const& c = *corners[i];
        RCorn<T> const& n = *corners[(i + 1) % 4];
        EXPECT_EQ(c.SegOut, n.SegIn) << i;
        EXPECT_EQ(c.EtpOut.m_edg, i);
        EXPECT_EQ(c.EtpIn.m_edg, (i + 3) % 4);
        EXPECT_NEAR(RCornDist(c.CornP, m.m_points.m_pnts[ids[i]].m_pos), 0.0, 1e-12);
        // The outgoing segment starts at the corner, the incoming one ends there.
        Vec3<T> s;
        Vec3<T> e;
        c.SegOutC()->CalcPnt(s, c.SegOutC()->StartT());
        c.SegInC()->CalcPnt(e, c.SegInC()->EndT());
        EXPECT_NEAR(RCornDist(s, c.CornP), 0.0, 1e-6);
        EXPECT_NEAR(RCornDist(e, c.CornP), 0.0, 1e-6);
    }
    // Round them all and limit around the ring: a square of side 6 with fillets of radius 2
    // does not overlap, radius 4 does.
    for (double const r : {2.0, 4.0}) {
        for (int i = 0; i < 4; ++i) {
            corners[i]->CutIn = corners[i]->CutOut = SegCut<T, Vec3<T>>();
            corners[i]->LimIn = corners[i]->LimOut = SegCut<T, Vec3<T>>();
            corners[i]->AllocCutsMode(0, T(r), T(1e-5));
            ASSERT_TRUE(corners[i]->IsValid());
        }
        for (int i = 0; i < 4; ++i)
            RCorn<T>::AllocLimitsMode(1, *corners[i], *corners[(i + 1) % 4]);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(IsSetCut(corners[i]->LimOut), r > 3) << r;
            EXPECT_EQ(IsSetCut(corners[i]->LimIn), r > 3) << r;
        }
    }
    // A bad element index fails without touching the record.
    RCorn<T> bad(segs);
    PntTopo pt;
    pt.m_elem = 5;
    EXPECT_FALSE(bad.AllocSeg(corners, m, pt));
    EXPECT_EQ(bad.SegIn, -1);
    // So does a record naming an edge or a point the element does not have.
    for (auto const& [ih, edg, k] : {std::tuple{0, 4, 0}, std::tuple{1, 0, 0}, std::tuple{0, -1, 0},
                                     std::tuple{0, 0, 9}, std::tuple{-1, 0, 0}}) {
        PntTopo q;
        q.m_elem = 0;
        q.m_ih = ih;
        q.m_edg = edg;
        q.m_pt = k;
        EXPECT_FALSE(bad.AllocSeg(corners, m, q)) << ih << " " << edg << " " << k;
    }
    EXPECT_EQ(segs.Length(), 4);
}

TYPED_TEST(RCornTest, DrawShowsCutsAndLimits) {
    using T = TypeParam;
    std::unique_ptr<Corner<T>> cn(StraightCorner<T>(90, 10));
    RecordingViewport<T> view;
    cn->c.Draw(view, ec_RoundMode(0), nullptr);
    EXPECT_TRUE(view.m_calls.empty());
    cn->c.AllocCutsMode(2, T(1), T(1e-5));
    cn->c.LimOut.t = T(0.05);
    cn->c.LimOut.pos = RCornV<T>(0, 0.5);
    CSys<T> const cs(RCornV<T>(1, 0), RCornV<T>(0, 1), RCornV<T>(0, 0, 1), RCornV<T>(100, 0));
    cn->c.Draw(view, ec_RoundMode(1), &cs);
    auto const pts = view.CallsOf(RecordingViewport<T>::Pnt);
    ASSERT_EQ(pts.size(), 2u);
    EXPECT_EQ(pts[0].size, e_BrushSmall);
    EXPECT_EQ(pts[0].col, e_ColTool);
    EXPECT_NEAR(RCornDist(pts[0].a, RCornV<T>(99, 0)), 0.0, 1e-4);
    EXPECT_EQ(pts[1].size, e_BrushMedium);
    EXPECT_NEAR(RCornDist(pts[1].a, RCornV<T>(100, 0.5)), 0.0, 1e-4);
}

} // namespace
