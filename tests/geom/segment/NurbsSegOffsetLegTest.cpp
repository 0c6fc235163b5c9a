// The legacy offset evaluation of the NURBS segment: offset velocity, validity of parameters,
// valid runs of a parameter list and the rebuild of a segment as the offset of another.

#include "SegRef.h"

#include "base/BRay.h"
#include "base/CSys.h"
#include "base/CwAcw.h"
#include "geom/segment/BSplineSegment.h"
#include "geom/segment/LineSegment.h"
#include "geom/segment/NurbsSegment.h"

#include <cmath>
#include <memory>

namespace {

// Takes doubles whatever T is, so one set of literals serves both the float and the double runs; z
// defaults to 0 for planar points.
template <class T>
Vec3<T> P(double x, double y, double z = 0.0) {
    return Vec3<T>(static_cast<T>(x), static_cast<T>(y), static_cast<T>(z));
}

// The knot vector is written out in full, with p + 1 more entries than there are points: the
// quarter circle has 3 points of degree 2 and so 6 knots. An empty w is used for the polynomial
// curves.
template <class T>
std::unique_ptr<NurbsSegment<T>>
NurbsSegOffsetLegMakeSeg(std::vector<std::array<double, 3>> const& pts,
                         std::vector<double> const& w, std::vector<double> const& knots, int p) {
    return std::make_unique<NurbsSegment<T>>(MakePw<T>(MakeHom(pts, w)), MakeKnot<T>(knots, p), -1,
                                             e_SegIdTag);
}

// The anticlockwise quarter circle of radius 10 about the origin from (10, 0) to (0, 10).
template <class T>
std::unique_ptr<NurbsSegment<T>> NurbsSegOffsetLegQuarterCircle() {
    // The cosine of half the arc's angle, which is the middle weight that makes the curve an exact
    // circle. At t = 0.5 each coordinate is 10(1 + 2h) / (2 + 2h) = 7.0711, at distance 10 from
    // the origin. CircleValidity relies on this constant radius.
    double const h = std::sqrt(0.5);
    return NurbsSegOffsetLegMakeSeg<T>({{10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, {1, h, 1},
                                       {0, 0, 0, 1, 1, 1}, 2);
}

// y = x^2 for x in [-1, 1] (t = (x + 1) / 2); radius of curvature (1 + 4x^2)^1.5 / 2.
template <class T>
std::unique_ptr<NurbsSegment<T>> Parabola() {
    // The middle control point is where the end tangents meet. With it y = (1-t)^2 - 2t(1-t) + t^2
    // = (1-2t)^2, which is x^2 for x = 2t - 1.
    return NurbsSegOffsetLegMakeSeg<T>({{-1, 1, 0}, {0, -1, 0}, {1, 1, 0}}, {}, {0, 0, 0, 1, 1, 1},
                                       2);
}

// A rational cubic with uneven weights in space.
template <class T>
std::unique_ptr<NurbsSegment<T>> Wavy() {
    return NurbsSegOffsetLegMakeSeg<T>({{0, 0, 0}, {1, 2, 0.5}, {3, -1, 1}, {4, 1, 0.2}, {6, 0, 0}},
                                       {1, 1.5, 0.7, 1.2, 1}, {0, 0, 0, 0, 0.4, 1, 1, 1, 1}, 3);
}

// A tilted frame: its XY plane is not the world's.
template <class T>
CSys<T> Tilted() {
    // About 30 and 20 degrees in radians. i and j come out unit and perpendicular, so dot products
    // with them give true coordinates, and the origin away from zero exposes a transform that
    // forgets to subtract it.
    double const a = 0.5236, b = 0.349;
    Vec3<T> const i = P<T>(std::cos(a), std::sin(a), 0);
    Vec3<T> const j = P<T>(-std::sin(a) * std::cos(b), std::cos(a) * std::cos(b), std::sin(b));
    return CSys<T>(i, j, i.Cross(j), P<T>(1, 2, 3));
}

// Projects on the axes without subtracting the origin, so it serves vectors as well as points. For
// points the missing shift is a constant, which cancels in the differences taken from them. A null
// frame means the world XY plane.
template <class T>
Vec2<T> Plane(Vec3<T> const& v, CSys<T> const* cs) {
    if (cs) return Vec2<T>(cs->i.Dot(v), cs->j.Dot(v));
    return Vec2<T>(v.x, v.y);
}

// The offset point in plane coordinates, from points alone: C(t) + d.N(t), N the unit normal on
// the side, the tangent taken by a central difference of the curve points.
template <class T>
Vec2<long double> OffsetPointRef(NurbsSegment<T> const& s, double t, double d, int side,
                                 CSys<T> const* cs) {
    // t - h and t + h must both lie on the curve; the callers stay between 0.0499 and 0.9501 on a
    // domain of 0 to 1.
    double const h = 1e-5;
    Vec3<T> c, a, b;
    s.CalcPnt(c, static_cast<T>(t));
    s.CalcPnt(a, static_cast<T>(t - h));
    s.CalcPnt(b, static_cast<T>(t + h));
    Vec2<T> const pc = Plane(c, cs);
    Vec2<T> const pa = Plane(a, cs);
    Vec2<T> const pb = Plane(b, cs);
    // Widened before the subtraction, so that the small difference of two close points is not
    // rounded again. The projected tangent must not vanish, as its length is a divisor below.
    long double tx = static_cast<long double>(pb.x) - pa.x;
    long double ty = static_cast<long double>(pb.y) - pa.y;
    long double const len = std::sqrt(tx * tx + ty * ty);
    tx /= len;
    ty /= len;
    // Side 1 turns the tangent a quarter turn anticlockwise, the other side clockwise: a tangent
    // (1, 0) gives (0, 1) for side 1 and (0, -1) otherwise.
    long double const nx = side == 1 ? -ty : ty;
    long double const ny = side == 1 ? tx : -tx;
    return Vec2<long double>(pc.x + d * nx, pc.y + d * ny);
}

} // namespace

// Runs each typed test once per type in RealTypes. Tests that need finer steps than float can
// resolve are plain TESTs on double instead.
template <class T>
class NurbsSegOffsetLegT : public ::testing::Test {};
TYPED_TEST_SUITE(NurbsSegOffsetLegT, RealTypes);

// Double only: the reference differences points 2e-5 apart in t, and float rounding on coordinates
// of up to 6 would swamp that.
TEST(NurbsSegOffsetLeg, VelocityMatchesNumericDerivative) {
    using T = double;
    auto s = Wavy<T>();
    CSys<T> const frame = Tilted<T>();
    // The cast gives both list entries the same pointer type, without which the braced list could
    // not be deduced.
    for (CSys<T> const* cs : {static_cast<CSys<T> const*>(nullptr), &frame}) {
        for (int side : {0, 1}) {
            for (double d : {0.0, 0.3, -0.2}) {
                // 0.4 is the interior knot. It is a simple knot of a cubic, so the second
                // derivative, on which the offset velocity depends, is continuous there and a
                // difference taken across it still holds.
                for (double t : {0.05, 0.2, 0.4, 0.55, 0.8, 0.95}) {
                    Vec2<T> vel;
                    T const len = s->CalcOPntVelocityLeg(vel, t, d, e_CwAcw(side), cs);
                    // Ten times the step inside OffsetPointRef, since this difference also divides
                    // the rounding error left by the inner one.
                    double const h = 1e-4;
                    Vec2<long double> const a = OffsetPointRef(*s, t - h, d, side, cs);
                    Vec2<long double> const b = OffsetPointRef(*s, t + h, d, side, cs);
                    double const nx = static_cast<double>((b.x - a.x) / (2 * h));
                    double const ny = static_cast<double>((b.y - a.y) / (2 * h));
                    // The added 1 keeps the tolerance from shrinking to nothing where the offset
                    // is nearly stationary.
                    double const scale = std::hypot(nx, ny) + 1;
                    EXPECT_NEAR(vel.x, nx, 1e-4 * scale) << side << " " << d << " " << t;
                    EXPECT_NEAR(vel.y, ny, 1e-4 * scale) << side << " " << d << " " << t;
                    EXPECT_NEAR(len, std::hypot(vel.x, vel.y), 1e-12 * scale);
                }
            }
        }
    }
    // Any side but 1 is the right side.
    Vec2<T> v0, v7;
    s->CalcOPntVelocityLeg(v0, 0.3, 0.5, e_CwAcw(0), nullptr);
    s->CalcOPntVelocityLeg(v7, 0.3, 0.5, e_CwAcw(7), nullptr);
    EXPECT_EQ(v0.x, v7.x);
    EXPECT_EQ(v0.y, v7.y);
}

TYPED_TEST(NurbsSegOffsetLegT, DerivativeAndHomogeneousPointInTheFrame) {
    using T = TypeParam;
    auto s = Wavy<T>();
    CSys<T> const cs = Tilted<T>();
    StaticArray<Vec3<T>, 3, 3> D;
    // The count is set before the call to make room for three rows; row 1 is compared below as the
    // first derivative.
    D.m_count = 3;
    s->CalcDer3(D, T(0.37));
    Vec2<T> d;
    s->CalcDerCsLeg(d, T(0.37), nullptr);
    EXPECT_NEAR(d.x, D[1].x, 1e-4 * (1 + std::abs(D[1].x)));
    EXPECT_NEAR(d.y, D[1].y, 1e-4 * (1 + std::abs(D[1].y)));
    s->CalcDerCsLeg(d, T(0.37), &cs);
    // A derivative is a direction, so only the axes matter here and the frame's origin plays no
    // part.
    EXPECT_NEAR(d.x, cs.i.Dot(D[1]), 1e-4 * (1 + D[1].Length()));
    EXPECT_NEAR(d.y, cs.j.Dot(D[1]), 1e-4 * (1 + D[1].Length()));

    for (int k = 0; k < s->Count(); ++k) {
        Vec4<T> out;
        s->CalculatePw_CS(out, k, cs);
        Vec3<T> const e = s->m_cp[k].CalcCp();
        T const w = s->Weight(k);
        // The origin has to come off the Euclidean point before the weight is multiplied back in.
        // Subtracting it from the weighted coordinates would be wrong wherever w is not 1.
        Vec3<T> const dlt = e - cs.origin;
        EXPECT_NEAR(out.w, w, 1e-6);
        EXPECT_NEAR(out.x, cs.i.Dot(dlt) * w, 1e-4);
        EXPECT_NEAR(out.y, cs.j.Dot(dlt) * w, 1e-4);
        EXPECT_NEAR(out.z, cs.k.Dot(dlt) * w, 1e-4);
    }
}

TYPED_TEST(NurbsSegOffsetLegT, CircleValidity) {
    using T = TypeParam;
    auto arc = NurbsSegOffsetLegQuarterCircle<T>();
    struct Case {
        int side;
        double d;
        bool valid;
    };
    // Towards the centre (side 1 of an anticlockwise arc) the offset reverses beyond the radius.
    for (Case c : {Case{1, 5, true}, Case{1, 9.5, true}, Case{1, 10.5, false}, Case{1, 15, false},
                   Case{0, 15, true}, Case{0, 5, true}, Case{0, -15, false}}) {
        // The radius is the same all along the arc, so the verdict may not depend on t.
        for (double t : {0.1, 0.5, 0.9}) {
            EXPECT_EQ(arc->CalcOParamValidLeg(static_cast<T>(t), static_cast<T>(c.d),
                                              e_CwAcw(c.side), nullptr),
                      c.valid)
                << c.side << " " << c.d << " " << t;
            // The offset speed scales with (R -/+ d) / R.
            Vec2<T> v;
            T const len = arc->CalcOPntVelocityLeg(v, static_cast<T>(t), static_cast<T>(c.d),
                                                   e_CwAcw(c.side), nullptr);
            Vec2<T> base;
            arc->CalcDerCsLeg(base, static_cast<T>(t), nullptr);
            // The signed speed factor. For side 1 and d = 10.5 it is -0.05: the offset runs
            // backwards, yet its speed is still positive, so the length alone cannot tell a valid
            // parameter from a folded one. A negative d on side 0 moves inwards too: d = -15 gives
            // -0.5.
            double const f = c.side == 1 ? (10 - c.d) / 10 : (10 + c.d) / 10;
            EXPECT_NEAR(len, std::abs(f) * base.Length(), 1e-3 * base.Length());
        }
    }
}

TYPED_TEST(NurbsSegOffsetLegT, StraightStretchKeepsTheBaseVelocity) {
    using T = TypeParam;
    // A cubic whose middle control points are collinear with the ends: a straight curve with a
    // varying speed, so the second derivative is parallel to the first and n' is zero.
    auto s = NurbsSegOffsetLegMakeSeg<T>({{0, 0, 0}, {1, 1, 0}, {1.5, 1.5, 0}, {4, 4, 0}}, {},
                                         {0, 0, 0, 0, 1, 1, 1, 1}, 3);
    for (double t : {0.2, 0.5, 0.7}) {
        Vec2<T> v, base;
        s->CalcOPntVelocityLeg(v, static_cast<T>(t), T(3), e_CwAcw(1), nullptr);
        s->CalcDerCsLeg(base, static_cast<T>(t), nullptr);
        EXPECT_NEAR(v.x, base.x, 1e-4 * (1 + base.Length()));
        EXPECT_NEAR(v.y, base.y, 1e-4 * (1 + base.Length()));
        // A straight curve has no centre of curvature to pass, so even a distance of 100 leaves
        // the offset unfolded.
        EXPECT_TRUE(s->CalcOParamValidLeg(static_cast<T>(t), T(100), e_CwAcw(1), nullptr));
    }
}

TYPED_TEST(NurbsSegOffsetLegT, ParameterListValidity) {
    using T = TypeParam;
    auto par = Parabola<T>();
    DynamicArray<T> params;
    DynamicArray<bool> valid;
    // A leftover entry, to show that the call clears the flags. An empty parameter list counts as
    // wholly valid.
    valid.Add(true, 4);
    EXPECT_TRUE(par->CalcOSubSegValidLeg(valid, params, T(1), e_CwAcw(1), nullptr));
    EXPECT_EQ(valid.Length(), 0);

    // y = x^2 with d = 1 towards the centre folds where the radius is below 1: |x| < 0.38321.
    for (double t : {0.0, 0.2, 0.4, 0.6, 0.8, 1.0}) params.Add(static_cast<T>(t), 8);
    // One folded parameter makes the whole result false, while the flags tell which. At t = 0.2, x
    // = -0.6 and the radius is 1.91, so d = 1 fits; at t = 0.4, x = -0.2 and the radius is 0.62,
    // so it folds.
    EXPECT_FALSE(par->CalcOSubSegValidLeg(valid, params, T(1), e_CwAcw(1), nullptr));
    ASSERT_EQ(valid.Length(), 6);
    bool const expect[6] = {true, true, false, false, true, true};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(valid[k], expect[k]) << k;
    // Away from the centre it never folds.
    EXPECT_TRUE(par->CalcOSubSegValidLeg(valid, params, T(1), e_CwAcw(0), nullptr));
    for (int k = 0; k < 6; ++k) EXPECT_TRUE(valid[k]);
}

TYPED_TEST(NurbsSegOffsetLegT, ValidRunsOfAFoldingOffset) {
    using T = TypeParam;
    auto par = Parabola<T>();
    // Solves (1 + 4x^2)^1.5 / 2 = 1 for x. This gives xb = 0.38321, and so the fold spans t from
    // tLo = 0.30839 to tHi = 0.69161.
    double const xb = std::sqrt((std::pow(2.0, 2.0 / 3.0) - 1) / 4); // radius 1 at |x| = xb
    double const tLo = (1 - xb) / 2;
    double const tHi = (1 + xb) / 2;
    double const tolT = std::is_same_v<T, float> ? 2e-3 : 1e-6;

    DynamicArray<T> params;
    // The flags come out true, true, false, false, true, so the fold's edges fall inside the gaps
    // 0.2 to 0.4 and 0.6 to 1.0 and have to be searched for.
    for (double t : {0.0, 0.2, 0.4, 0.6, 1.0}) params.Add(static_cast<T>(t), 8);
    DynamicArray<bool> valid;
    par->CalcOSubSegValidLeg(valid, params, T(1), e_CwAcw(1), nullptr);
    ASSERT_EQ(valid.Length(), 5);
    Container<DynamicArray<T>> runs;
    runs.AddEmpty(4); // earlier entries are kept
    par->CalcValidOSubIntrLeg(runs, params, valid, T(1), e_CwAcw(1), nullptr);
    // The empty entry added beforehand plus one run on each side of the fold.
    ASSERT_EQ(runs.Length(), 3);
    EXPECT_EQ(runs[0]->Length(), 0);
    DynamicArray<T> const& r1 = *runs[1];
    DynamicArray<T> const& r2 = *runs[2];
    ASSERT_EQ(r1.Length(), 3);
    // Given parameters are passed through unchanged, hence the exact comparison; only the boundary
    // found between 0.2 and 0.4 needs a tolerance.
    EXPECT_EQ(r1[0], T(0));
    EXPECT_EQ(r1[1], T(0.2));
    EXPECT_NEAR(r1[2], tLo, tolT);
    // The boundary must be taken from the valid side of the search. A value just past the fold
    // would be within tolerance yet give a run that ends on a folded point.
    EXPECT_TRUE(par->CalcOParamValidLeg(r1[2], T(1), e_CwAcw(1), nullptr));
    ASSERT_EQ(r2.Length(), 2);
    EXPECT_NEAR(r2[0], tHi, tolT);
    EXPECT_TRUE(par->CalcOParamValidLeg(r2[0], T(1), e_CwAcw(1), nullptr));
    EXPECT_EQ(r2[1], T(1));
}

TYPED_TEST(NurbsSegOffsetLegT, ValidRunsEdgeCases) {
    using T = TypeParam;
    auto par = Parabola<T>();
    DynamicArray<T> params;
    params.Add(T(0), 4);
    params.Add(T(0.1), 4);
    DynamicArray<bool> valid;
    valid.Add(false, 4);
    valid.Add(false, 4);
    Container<DynamicArray<T>> runs;
    // All invalid: nothing (the flags are taken as given).
    par->CalcValidOSubIntrLeg(runs, params, valid, T(1), e_CwAcw(1), nullptr);
    EXPECT_EQ(runs.Length(), 0);
    // All valid: one run equal to params.
    valid[0] = valid[1] = true;
    par->CalcValidOSubIntrLeg(runs, params, valid, T(1), e_CwAcw(1), nullptr);
    ASSERT_EQ(runs.Length(), 1);
    ASSERT_EQ(runs[0]->Length(), 2);
    EXPECT_EQ((*runs[0])[0], T(0));
    EXPECT_EQ((*runs[0])[1], T(0.1));
    // Mismatched or empty lists give nothing.
    valid.Add(true, 4);
    // Three flags for two parameters. Calls append to runs, so the single run from the call above
    // must still be the only one after both of these.
    par->CalcValidOSubIntrLeg(runs, params, valid, T(1), e_CwAcw(1), nullptr);
    DynamicArray<T> none;
    DynamicArray<bool> noneV;
    par->CalcValidOSubIntrLeg(runs, none, noneV, T(1), e_CwAcw(1), nullptr);
    EXPECT_EQ(runs.Length(), 1);
}

// Double only, because float cannot tell apart two parameters 1e-11 from each other near 0.3.
TEST(NurbsSegOffsetLeg, NeighboursCloserThanTheBisectionLimit) {
    auto par = Parabola<double>();
    // Two parameters 1e-11 apart across the fold: no boundary between them.
    double const xb = std::sqrt((std::pow(2.0, 2.0 / 3.0) - 1) / 4);
    double const tLo = (1 - xb) / 2;
    DynamicArray<double> params;
    params.Add(tLo - 5e-12, 4);
    params.Add(tLo + 5e-12, 4);
    DynamicArray<bool> valid;
    valid.Add(true, 4);
    valid.Add(false, 4);
    Container<DynamicArray<double>> runs;
    par->CalcValidOSubIntrLeg(runs, params, valid, 1.0, e_CwAcw(1), nullptr);
    ASSERT_EQ(runs.Length(), 1);
    // A run may hold a single parameter, so code that uses the runs cannot assume a start and a
    // different end.
    ASSERT_EQ(runs[0]->Length(), 1);
    EXPECT_EQ((*runs[0])[0], params[0]);
}

TYPED_TEST(NurbsSegOffsetLegT, RebuildStraightCubic) {
    using T = TypeParam;
    auto base = NurbsSegOffsetLegMakeSeg<T>({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, {},
                                            {0, 0, 0, 0, 1, 1, 1, 1}, 3);
    // Values other than -1, so that the check below can tell a reset m_pnt from one copied from
    // the base.
    for (int k = 0; k < base->Count(); ++k) base->m_cp[k].m_pnt = 10 + k;
    NurbsSegment<T> off;
    DynamicArray<T> unused;
    off.AllocOffsetIsoSegCsLeg(unused, T(2), e_CwAcw(1), *base, nullptr);
    ASSERT_EQ(off.Count(), 4);
    for (int k = 0; k < 4; ++k) {
        Vec3<T> const c = off.m_cp[k].CalcCp();
        // Evenly spaced control points give C(t) = (3t, 0, 0), whose offset on side 1 is the same
        // curve moved up by 2. Each control point therefore keeps its x.
        EXPECT_NEAR(c.x, k, 1e-4) << k;
        EXPECT_NEAR(c.y, 2, 1e-4) << k;
        EXPECT_NEAR(c.z, 0, 1e-4) << k;
        EXPECT_EQ(off.m_cp[k].m_pnt, -1);
        EXPECT_EQ(off.m_cp[k].Weight(), T(1));
    }
    ASSERT_EQ(off.m_knot.Count(), base->m_knot.Count());
    for (int k = 0; k < off.m_knot.Count(); ++k) EXPECT_EQ(off.m_knot[k], base->m_knot[k]);
    EXPECT_EQ(off.Degree(), 3);
    EXPECT_TRUE(off.m_box.valid);
    // Side 0 goes the other way.
    off.AllocOffsetIsoSegCsLeg(unused, T(2), e_CwAcw(0), *base, nullptr);
    EXPECT_NEAR(off.m_cp[2].CalcCp().y, -2, 1e-4);
}

TYPED_TEST(NurbsSegOffsetLegT, RebuiltOffsetLiesAtTheDistanceAtItsIsoPoints) {
    using T = TypeParam;
    double const tol = std::is_same_v<T, float> ? 2e-3 : 1e-7;
    // A closed rational loop in the XY plane (no end tangent fix), offset outwards and inwards,
    // with and without a tilted frame.
    DynamicArray<Vec3<T>> ring;
    for (auto const& p : std::vector<std::array<double, 3>>{
             {3, 0, 0}, {2, 2, 0}, {-1, 2.5, 0}, {-3, 0, 0}, {-1, -2, 0}, {2, -2, 0}})
        ring.Add(P<T>(p[0], p[1], p[2]), 8);
    DynamicArray<T> w;
    for (double x : {1.0, 1.3, 0.8, 1.0, 1.1, 0.9}) w.Add(static_cast<T>(x), 8);
    NurbsSegment<T> base(ring, &w, e_p3, true);
    ASSERT_TRUE(base.m_closed);
    CSys<T> const frame = Tilted<T>();
    for (CSys<T> const* cs : {static_cast<CSys<T> const*>(nullptr), &frame}) {
        for (int side : {0, 1}) {
            T const d = T(0.25);
            NurbsSegment<T> off;
            DynamicArray<T> unused;
            off.AllocOffsetIsoSegCsLeg(unused, d, e_CwAcw(side), base, cs);
            EXPECT_TRUE(off.m_closed);
            ASSERT_EQ(off.Count(), base.Count());
            // The distance is checked just at these parameters. A true offset is in general not a
            // NURBS curve with the base's degree and knots, so in between the rebuilt curve is an
            // approximation.
            DynamicArray<IdxItem<T>> items;
            base.m_knot.LegacyIsoIdxT(items, true, true);
            // Keeps the loop below from passing because it had nothing to check.
            ASSERT_GT(items.Length(), 3);
            for (int j = 0; j < items.Length(); ++j) {
                T const t = items[j].m_t;
                BRay<T> ray;
                Vec3<T> tan;
                base.CalcPerpTanCS(ray, tan, t, e_CwAcw(side), cs);
                // The displacement of the curve point along the normal is d; the solve lets it
                // slide a little along the curve (the offset curve itself).
                Vec3<T> n = ray.direction;
                n.Normalize();
                Vec3<T> got;
                off.CalcPnt(got, t);
                Vec3<T> const move = got - ray.origin;
                // With d = 0.25 the part of the move along n must be 0.25 within tol, while the
                // part across it may reach 0.025.
                EXPECT_NEAR(move.Dot(n), d, tol) << side << " " << j;
                EXPECT_LT((move - n * move.Dot(n)).Length(), T(0.1) * d) << side << " " << j;
            }
            // The overlap points repeat the first ones.
            for (int k = 0; k < off.Degree(); ++k)
                EXPECT_EQ(off.m_cp[off.TpCount() + k].m_pw, off.m_cp[k].m_pw);
        }
    }
}

TYPED_TEST(NurbsSegOffsetLegT, RebuiltOpenOffsetKeepsEndsAndEndTangents) {
    using T = TypeParam;
    double const tol = std::is_same_v<T, float> ? 2e-3 : 1e-7;
    auto base = Wavy<T>();
    for (int side : {0, 1}) {
        T const d = T(0.2);
        NurbsSegment<T> off;
        DynamicArray<T> unused;
        off.AllocOffsetIsoSegCsLeg(unused, d, e_CwAcw(side), *base, nullptr);
        ASSERT_EQ(off.Count(), base->Count());
        for (T t : {base->StartT(), base->EndT()}) {
            BRay<T> ray;
            Vec3<T> tan;
            base->CalcPerpTanCS(ray, tan, t, e_CwAcw(side), nullptr);
            Vec3<T> got;
            off.CalcPnt(got, t);
            // Stricter than for the closed loop: the full position is compared, so an end point
            // may not slide along the curve.
            EXPECT_NEAR(got.Dist(ray.origin + ray.direction * d), 0.0, tol) << side;
            Vec3<T> to, tb;
            off.CalcTan(to, t);
            base->CalcTan(tb, t);
            // The cross product vanishes when the two end tangents are parallel.
            EXPECT_NEAR(to.Cross(tb).Length(), 0.0, 1e-3) << side;
        }
    }
}

TYPED_TEST(NurbsSegOffsetLegT, RebuildRefusesOtherKindsAndSides) {
    using T = TypeParam;
    auto base = Wavy<T>();
    // Starts as a two-point line, so that any refused call that still wrote to the segment would
    // show in the count or the end point.
    NurbsSegment<T> off(P<T>(0, 0), P<T>(1, 0));
    DynamicArray<T> unused;
    // The velocity takes any side but 1 as the right one; the rebuild accepts 0 and 1 alone and
    // otherwise leaves the segment as it was.
    off.AllocOffsetIsoSegCsLeg(unused, T(1), e_CwAcw(2), *base, nullptr);
    off.AllocOffsetIsoSegCsLeg(unused, T(1), e_CwAcw(-1), *base, nullptr);
    LineSegment<T> line(P<T>(0, 0), P<T>(5, 0));
    off.AllocOffsetIsoSegCsLeg(unused, T(1), e_CwAcw(1), line, nullptr);
    ASSERT_EQ(off.Count(), 2);
    EXPECT_EQ(off.m_cp[1].CalcCp(), P<T>(1, 0));

    // The other kinds answer with the inert forms.
    DynamicArray<Vec3<T>> pts;
    for (double x : {0.0, 1.0, 2.0, 3.0}) pts.Add(P<T>(x, x * x), 4);
    BSplineSegment<T> bs(pts, e_p3, false);
    for (BaseSegment<T> const* s :
         {static_cast<BaseSegment<T> const*>(&line), static_cast<BaseSegment<T> const*>(&bs)}) {
        // The nines are markers: the inert form returns 0 and leaves the output vector untouched.
        Vec2<T> v(T(9), T(9));
        EXPECT_EQ(s->CalcOPntVelocityLeg(v, T(0.5), T(1), e_CwAcw(1), nullptr), T(0));
        EXPECT_EQ(v.x, T(9));
        EXPECT_FALSE(s->CalcOParamValidLeg(T(0.5), T(1), e_CwAcw(1), nullptr));
        DynamicArray<T> params;
        params.Add(T(0.5), 4);
        DynamicArray<bool> valid;
        EXPECT_FALSE(s->CalcOSubSegValidLeg(valid, params, T(1), e_CwAcw(1), nullptr));
        // No flag is written even though one parameter was passed, so a caller must look at the
        // result before indexing valid.
        EXPECT_EQ(valid.Length(), 0);
    }
}
