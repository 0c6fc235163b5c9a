// The curve builders: exact shapes of the geometric builders (checked against the circle,
// ellipse and corner positions they must have), the closed and locked rules, stored-point
// handling of the member builders, freezing, and the record round trip of built curves.

#include "NurbsCurveKit.h"

#include "base/CSys.h"
#include "geom/knot/NewPntCnt.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace {

// The bounds sit well above the rounding step near 1 (about 2.2e-16 for double, 1.2e-7 for float),
// so a few rounded operations pass. They are meant for coordinates near unit size; callers
// multiply by the radius or by a small factor when the shape is larger or the evaluation longer.
template <class T>
constexpr double CurveBuildTol() {
    return std::is_same_v<T, double> ? 1e-12 : 2e-6;
}

template <class T>
DynamicArray<Vec3<T>> Pts(std::vector<Vec3<T>> const& v) {
    DynamicArray<Vec3<T>> out;
    for (auto const& p : v) out.Add(p, 8);
    return out;
}

// Compares after widening to double, so float results are not rounded again. A tolerance of 0
// demands equal coordinates, and a NaN coordinate fails because no comparison with it holds. The
// checks are non-fatal, so one call can report all three coordinates; a failure is located here,
// which is why looping tests set a trace.
template <class T>
void ExpectNear3(Vec3<T> const& a, Vec3<T> const& b, double tol) {
    EXPECT_NEAR(double(a.x), double(b.x), tol);
    EXPECT_NEAR(double(a.y), double(b.y), tol);
    EXPECT_NEAR(double(a.z), double(b.z), tol);
}

// Calls f(point) at many parameters of every segment.
template <class T, class F>
void Sweep(NurbsCurve<T> const& c, F f) {
    // A curve without segments never reaches f, so checks inside a sweep pass for it without
    // testing anything. Check the segment count before relying on a sweep.
    for (int k = 0; k < c.SegCount(); ++k) {
        BaseSegment<T> const& s = *c.Seg()[k];
        // Gives 65 samples with both ends included: i = 0 is the start, i = 32 the middle, i = 64
        // the end. A joint is therefore visited twice, once from each neighbouring segment, which
        // also exposes a segment that misses its joint.
        for (int i = 0; i <= 64; ++i) {
            T const t = s.StartT() + (s.EndT() - s.StartT()) * T(i) / T(64);
            Vec3<T> p;
            s.CalcPnt(p, t);
            f(p);
        }
    }
}

// Evaluates the curve instead of reading control point 0, because the two agree only on a clamped
// segment; a periodic one starts away from its first control point. The curve must have at least
// one segment, as Seg()[0] is read unchecked.
template <class T>
Vec3<T> StartPnt(NurbsCurve<T> const& c) {
    Vec3<T> p;
    c.Seg()[0]->CalcPnt(p, c.Seg()[0]->StartT());
    return p;
}

template <class T>
Vec3<T> EndPnt(NurbsCurve<T> const& c) {
    // With no segments this index would be -1, so callers establish a nonzero count first.
    BaseSegment<T> const& s = *c.Seg()[c.SegCount() - 1];
    Vec3<T> p;
    s.CalcPnt(p, s.EndT());
    return p;
}

// Every control point free (no stored point).
template <class T>
bool AllFree(NurbsCurve<T> const& c) {
    // An empty curve also yields true, so this result means something only next to a check of the
    // segment count.
    for (int k = 0; k < c.SegCount(); ++k)
        for (int j = 0; j < c.Seg()[k]->Count(); ++j)
            if (c.Seg()[k]->Pnt(j) != -1) return false;
    return true;
}

// The closed flag that the curve's own record gives back: a record round trip keeps it.
template <class T>
bool ClosedAfterRecord(NurbsCurve<T> const& c) {
    bool written = false;
    CurveBytes const bytes = CurveExportBytes(c, &written);
    EXPECT_TRUE(written);
    // The reader is built on the same point store as the source, so point numbers in the record
    // refer to the same points. Only the flag is returned; the shape is compared in
    // ClosedFlagSurvivesRecord.
    NurbsCurve<T> back(*c.m_points);
    EXPECT_TRUE(CurveImportBytes(back, bytes, 2020.0));
    return back.m_closed;
}

// The fixture holds no state: each test builds its own store and curves, once per type in
// CurveRealTypes, so no test depends on another having run.
template <class T>
struct CurveBuildT : ::testing::Test {};
TYPED_TEST_SUITE(CurveBuildT, CurveRealTypes);

} // namespace

TYPED_TEST(CurveBuildT, LinePolylineCounts) {
    using T = TypeParam;
    // Curves refer to their store through m_points. Declaring the store first means it is
    // destroyed last, after the curves built on it; keep that order when adding curves here.
    Points<T> store;
    auto four = Pts<T>({{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {0, 2, 1}});
    std::unique_ptr<NurbsCurve<T>> open(NurbsCurve<T>::CreateLine(store, four, false));
    std::unique_ptr<NurbsCurve<T>> shut(NurbsCurve<T>::CreateLine(store, four, true));
    // An open polyline over n positions has n - 1 lines, a closed one n, the extra line running
    // from the last position back to the first: 3 and 4 for these four positions.
    ASSERT_EQ(open->SegCount(), 3);
    ASSERT_EQ(shut->SegCount(), 4);
    EXPECT_FALSE(open->m_closed);
    EXPECT_TRUE(shut->m_closed);
    EXPECT_EQ(store.Length(), 0); // no builder adds points
    EXPECT_TRUE(AllFree(*shut));
    // The modulo wraps the last line to the first position: for k = 3 the end is four[0].
    // Tolerance 0 is right because positions are copied, not computed.
    for (int k = 0; k < 4; ++k) {
        BaseSegment<T> const& s = *shut->Seg()[k];
        EXPECT_EQ(s.SegType(), e_SegLine);
        ExpectNear3<T>(s.PC(0).CalcCp(), four[k], 0);
        ExpectNear3<T>(s.PC(1).CalcCp(), four[(k + 1) % 4], 0);
        // Joints are separate copies of the same position.
        BaseSegment<T> const& nx = *shut->Seg()[(k + 1) % 4];
        EXPECT_NE(&s.PC(1), &nx.PC(0));
        ExpectNear3<T>(s.PC(1).CalcCp(), nx.PC(0).CalcCp(), 0);
    }
    EXPECT_TRUE(shut->m_box.valid);
    ExpectNear3<T>(shut->m_box.min, Vec3<T>(0, 0, 0), 0);
    // Only the fourth position has a z other than 0, so the 1 in z shows that the last position
    // reached the box too.
    ExpectNear3<T>(shut->m_box.max, Vec3<T>(1, 2, 1), 0);

    // One position: a zero-length line when closed, nothing when open; none: nothing.
    auto one = Pts<T>({{3, 4, 5}});
    std::unique_ptr<NurbsCurve<T>> dot(NurbsCurve<T>::CreateLine(store, one, true));
    // The closed rule of n lines for n positions holds at n = 1 as well: the only line runs from
    // position 0 to itself. The open rule gives 1 - 1 = 0 lines.
    ASSERT_EQ(dot->SegCount(), 1);
    ExpectNear3<T>(dot->Seg()[0]->PC(0).CalcCp(), dot->Seg()[0]->PC(1).CalcCp(), 0);
    std::unique_ptr<NurbsCurve<T>> none(NurbsCurve<T>::CreateLine(store, one, false));
    EXPECT_EQ(none->SegCount(), 0);
    EXPECT_FALSE(none->m_box.valid);
    std::unique_ptr<NurbsCurve<T>> empty(
        NurbsCurve<T>::CreateLine(store, DynamicArray<Vec3<T>>(), true));
    EXPECT_EQ(empty->SegCount(), 0);
    EXPECT_FALSE(empty->m_box.valid);
}

TYPED_TEST(CurveBuildT, PolylineOverStoredPointsSharesJoints) {
    using T = TypeParam;
    CurveKit<T> kit(6);
    DynamicArray<int> idx;
    // The indices skip 1 and 4, so a builder that used the loop counter in place of the listed
    // index would be caught: segment 1 must start at point 2, not at point 1.
    for (int i : {0, 2, 3, 5}) idx.Add(i, 4);
    NurbsCurve<T> c(kit.store);
    c.AllocPolyLine(idx, true);
    ASSERT_EQ(c.SegCount(), 4);
    EXPECT_TRUE(c.m_closed);
    for (int k = 0; k < 4; ++k) {
        // This asks for the same stored point, which is stronger than equal coordinates.
        // CreateLine above gives joints that agree in position only; here moving one stored point
        // must move both lines that meet in it.
        EXPECT_TRUE(c.Seg()[k]->PC(1).IsSamePnt(c.Seg()[(k + 1) % 4]->PC(0)));
        EXPECT_EQ(c.Seg()[k]->Pnt(0), idx[k]);
        ExpectNear3<T>(c.Seg()[k]->PC(0).CalcCp(), kit.Pos(idx[k]), 0);
    }
    EXPECT_TRUE(c.CalcClosedLocked());
    // An index outside the store gives no line naming it.
    NurbsCurve<T> bad(kit.store);
    DynamicArray<int> wrong;
    // The list forms the pairs 0-1, 1-99 and 99-(-1). Only the first has both indices in the
    // store, so one line remains; the bad pairs are dropped without refusing the whole call.
    for (int i : {0, 1, 99, -1}) wrong.Add(i, 4);
    bad.AllocPolyLine(wrong, false);
    EXPECT_EQ(bad.SegCount(), 1);
    for (int k = 0; k < bad.SegCount(); ++k)
        for (int j = 0; j < 2; ++j) EXPECT_LT(bad.Seg()[k]->Pnt(j), kit.store.Length());
}

TYPED_TEST(CurveBuildT, CreateCurveKinds) {
    using T = TypeParam;
    Points<T> store;
    auto p = Pts<T>({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}});
    DynamicArray<T> ones;
    for (int j = 0; j < 4; ++j) ones.Add(T(1), 4);
    // Weights that all equal 1 give the same curve as no weights, so the builder must pick the
    // plain B-spline type here just as it does for a null weight list below.
    std::unique_ptr<NurbsCurve<T>> b(NurbsCurve<T>::CreateCurve(store, p, &ones, e_p3, false));
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->SegCount(), 1);
    EXPECT_EQ(b->Seg()[0]->SegType(), e_SegBSpline);
    std::unique_ptr<NurbsCurve<T>> nw(NurbsCurve<T>::CreateCurve(store, p, nullptr, e_p3, false));
    EXPECT_EQ(nw->Seg()[0]->SegType(), e_SegBSpline);

    // The least weight that differs from 1 in the precision.
    DynamicArray<T> odd(ones);
    // The offset is tiny on purpose: a builder comparing weights to 1 with a tolerance coarser
    // than about 1e-7 would choose the B-spline type and lose the weight.
    odd[2] = std::is_same_v<T, double> ? T(1.0000001) : std::nextafter(T(1), T(2));
    std::unique_ptr<NurbsCurve<T>> r(NurbsCurve<T>::CreateCurve(store, p, &odd, e_p3, false));
    EXPECT_EQ(r->Seg()[0]->SegType(), e_SegNurbs);
    EXPECT_NEAR(double(r->Seg()[0]->Weight(2)), double(odd[2]), 0);
    DynamicArray<T> nan(ones);
    nan[1] = std::numeric_limits<T>::quiet_NaN();
    std::unique_ptr<NurbsCurve<T>> rn(NurbsCurve<T>::CreateCurve(store, p, &nan, e_p3, false));
    // NaN is unequal to 1, so the rational type is chosen even though the weight stored in its
    // place is 1. Type and stored weights therefore do not have to agree on whether the curve is
    // really weighted.
    EXPECT_EQ(rn->Seg()[0]->SegType(), e_SegNurbs);
    EXPECT_EQ(rn->Seg()[0]->Weight(1), T(1)); // a weight that is no number counts as 1
    // Ends of a clamped curve are its end control points.
    ExpectNear3<T>(StartPnt(*r), p[0], CurveBuildTol<T>());
    ExpectNear3<T>(EndPnt(*r), p[3], CurveBuildTol<T>());
    EXPECT_FALSE(r->m_closed);
    EXPECT_TRUE(r->m_box.valid);

    // Two positions: a line, also when weighted; a line cannot close on itself, so asking for
    // a closed one still gives an open line (its record reads back open too).
    auto two = Pts<T>({{0, 0, 0}, {2, 0, 0}});
    // The weight list still has four entries for two positions. A two-position line has no use for
    // weights, so neither the odd weight nor the surplus entries may change the result.
    std::unique_ptr<NurbsCurve<T>> l(NurbsCurve<T>::CreateCurve(store, two, &odd, e_p3, true));
    ASSERT_NE(l, nullptr);
    ASSERT_EQ(l->SegCount(), 1);
    EXPECT_EQ(l->Seg()[0]->SegType(), e_SegLine);
    EXPECT_FALSE(l->m_closed);
    EXPECT_EQ(ClosedAfterRecord(*l), l->m_closed);
    ExpectNear3<T>(StartPnt(*l), two[0], CurveBuildTol<T>());
    ExpectNear3<T>(EndPnt(*l), two[1], CurveBuildTol<T>());
    // Enough positions for a periodic curve: closed when asked, and the record agrees.
    std::unique_ptr<NurbsCurve<T>> ring(NurbsCurve<T>::CreateCurve(store, p, &odd, e_p3, true));
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->m_closed);
    EXPECT_EQ(ClosedAfterRecord(*ring), ring->m_closed);
    // The ends are compared by evaluation, since a periodic curve need not touch its control
    // points. The tolerance is ten times wider because both sides are computed values with their
    // own rounding.
    ExpectNear3<T>(StartPnt(*ring), EndPnt(*ring), 10 * CurveBuildTol<T>());
    // Fewer than two positions give a null pointer here, whereas CreateLine returns a curve
    // without segments. Callers have to handle the two builders differently.
    EXPECT_EQ(NurbsCurve<T>::CreateCurve(store, Pts<T>({{0, 0, 0}}), nullptr, e_p3, false),
              nullptr);
    EXPECT_EQ(NurbsCurve<T>::CreateCurve(store, DynamicArray<Vec3<T>>(), nullptr, e_p3, false),
              nullptr);
    EXPECT_TRUE(AllFree(*r));
}

TYPED_TEST(CurveBuildT, ArcsAreExact) {
    using T = TypeParam;
    Points<T> store;
    double const pi = std::numbers::pi;
    // The expected counts follow one more than the whole half turns in the sweep's size: 5.0 / pi
    // = 1.59 gives 2, 7.5 / pi = 2.39 gives 3, and exactly pi gives 2. Each piece thus stays below
    // half a turn, where the middle weight would fall to 0 and its control point would run off to
    // infinity.
    struct Case {
        double sweep;
        int segs;
    };
    for (Case const& k : {Case{pi, 2}, Case{0.999 * pi, 1}, Case{2 * pi, 3}, Case{-pi / 2, 1},
                          Case{5.0, 2}, Case{-7.5, 3}, Case{3 * pi, 4}}) {
        SCOPED_TRACE(k.sweep);
        T const r = T(2.5);
        std::unique_ptr<NurbsCurve<T>> c(NurbsCurve<T>::CreateArc(store, r, T(k.sweep)));
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->SegCount(), k.segs);
        // An arc is never flagged closed by its builder, not even for the sweep of 2 pi in this
        // list, whose ends coincide.
        EXPECT_FALSE(c->m_closed);
        EXPECT_TRUE(AllFree(*c));
        // The sweep is narrowed to T and widened again so the expected end belongs to the angle
        // the builder received. Using k.sweep directly would charge the builder with the rounding
        // of its own argument.
        double const s = double(T(k.sweep));
        ExpectNear3<T>(StartPnt(*c), Vec3<T>(r, 0, 0), CurveBuildTol<T>() * 4);
        ExpectNear3<T>(EndPnt(*c), Vec3<T>(T(r * std::cos(s)), T(r * std::sin(s)), 0),
                       CurveBuildTol<T>() * 4);
        Sweep(*c, [&](Vec3<T> const& p) {
            EXPECT_NEAR(std::hypot(double(p.x), double(p.y)), double(r), CurveBuildTol<T>() * 4);
            EXPECT_EQ(p.z, T(0));
        });
        // The turning sense follows the sign: just after the start, y has the sweep's sign.
        Vec3<T> q;
        BaseSegment<T> const& s0 = *c->Seg()[0];
        s0.CalcPnt(q, s0.StartT() + (s0.EndT() - s0.StartT()) * T(0.1));
        // A tenth of the first segment's parameter range is still less than half a turn from the
        // start, so y cannot have changed sign yet and its sign gives the turning direction.
        EXPECT_EQ(q.y > 0, k.sweep > 0);
        for (int j = 0; j < c->SegCount(); ++j) {
            BaseSegment<T> const& g = *c->Seg()[j];
            EXPECT_EQ(g.SegType(), e_SegNurbs);
            EXPECT_EQ(g.Degree(), 2);
            EXPECT_EQ(g.Count(), 3);
            // The middle weight of a quadratic arc is the cosine of half its angle. The sweep 2 pi
            // in 3 pieces gives 120 degrees each, so cos 60 = 0.5; a quarter turn gives cos 45 =
            // 0.7071. The absolute value makes the weight independent of direction.
            EXPECT_NEAR(double(g.Weight(1)), std::cos(std::abs(s) / k.segs / 2),
                        CurveBuildTol<T>() * 10);
        }
    }
    // A full turn ends at the start.
    std::unique_ptr<NurbsCurve<T>> full(NurbsCurve<T>::CreateArc(store, T(1), T(2 * pi)));
    ExpectNear3<T>(EndPnt(*full), Vec3<T>(1, 0, 0), CurveBuildTol<T>() * 4);
    EXPECT_FALSE(full->m_closed);
    // The radius 1e-11 is positive and still refused, so the builder compares with a small bound
    // and not with 0. The sweep list below includes -1e-11 because there the size counts, not the
    // sign.
    for (T r : {T(1e-11), T(0), T(-1), std::numeric_limits<T>::quiet_NaN()})
        EXPECT_EQ(NurbsCurve<T>::CreateArc(store, r, T(1)), nullptr);
    for (T s : {T(1e-11), T(0), T(-1e-11), std::numeric_limits<T>::quiet_NaN(),
                std::numeric_limits<T>::infinity()})
        EXPECT_EQ(NurbsCurve<T>::CreateArc(store, T(1), s), nullptr);
}

TYPED_TEST(CurveBuildT, CircleIsExact) {
    using T = TypeParam;
    Points<T> store;
    // Radii far from 1 catch a builder that compares with absolute bounds where relative ones are
    // needed. The tolerances below are scaled by r to match.
    for (T r : {T(1), T(0.003), T(750)}) {
        SCOPED_TRACE(double(r));
        std::unique_ptr<NurbsCurve<T>> c(NurbsCurve<T>::CreateCircle(store, r));
        ASSERT_EQ(c->SegCount(), 4);
        EXPECT_TRUE(c->m_closed);
        EXPECT_TRUE(AllFree(*c));
        // Even entries lie on the circle and odd ones are corners of the square around it. Quarter
        // q takes entries 2q, 2q + 1 and 2q + 2, wrapping at 8: q = 3 uses 6, 7 and 0, which ends
        // the circle where it began, at (0, -r).
        Vec3<T> const corner[8] = {{0, -r, 0}, {r, -r, 0}, {r, 0, 0},  {r, r, 0},
                                   {0, r, 0},  {-r, r, 0}, {-r, 0, 0}, {-r, -r, 0}};
        for (int q = 0; q < 4; ++q) {
            BaseSegment<T> const& s = *c->Seg()[q];
            ASSERT_EQ(s.Count(), 3);
            EXPECT_EQ(s.Degree(), 2);
            for (int j = 0; j < 3; ++j)
                ExpectNear3<T>(s.PC(j).CalcCp(), corner[(2 * q + j) % 8],
                               CurveBuildTol<T>() * double(r));
            EXPECT_NEAR(double(s.Weight(0)), 1, 0);
            EXPECT_NEAR(double(s.Weight(1)), std::sqrt(0.5), CurveBuildTol<T>());
            EXPECT_NEAR(double(s.Weight(2)), 1, 0);
            BKnot<T> const& kn = *s.Knot();
            // Degree 2 with 3 control points needs 3 + 2 + 1 = 6 knots. Three equal knots at each
            // end clamp the quarter to its end control points, which is what makes neighbouring
            // quarters meet.
            ASSERT_EQ(kn.Length(), 6);
            for (int j = 0; j < 6; ++j) EXPECT_EQ(kn[j], T(j < 3 ? 0 : 1));
        }
        Sweep(*c, [&](Vec3<T> const& p) {
            // Dividing by r turns the error into a relative one, so the same tolerance serves
            // 0.003 and 750.
            EXPECT_NEAR(std::hypot(double(p.x), double(p.y)) / double(r), 1.0, CurveBuildTol<T>());
        });
        // The square of control points touches the circle at its four extremes, so both have the
        // same bounds of -r to r. This check cannot tell which of the two the box was taken from.
        ExpectNear3<T>(c->m_box.min, Vec3<T>(-r, -r, 0), CurveBuildTol<T>() * double(r));
        ExpectNear3<T>(c->m_box.max, Vec3<T>(r, r, 0), CurveBuildTol<T>() * double(r));
    }
}

TYPED_TEST(CurveBuildT, EllipsePassesItsAxes) {
    using T = TypeParam;
    Points<T> store;
    std::unique_ptr<NurbsCurve<T>> c(NurbsCurve<T>::CreateEllipse(store, T(2), T(1)));
    ASSERT_EQ(c->SegCount(), 4);
    EXPECT_TRUE(c->m_closed);
    // The first argument is the semi-axis along x and the second along y. Like the circle, the
    // ellipse starts at its lowest point and runs counterclockwise.
    Vec3<T> const at[4] = {{0, -1, 0}, {2, 0, 0}, {0, 1, 0}, {-2, 0, 0}};
    for (int q = 0; q < 4; ++q)
        ExpectNear3<T>(c->Seg()[q]->PC(0).CalcCp(), at[q], CurveBuildTol<T>());
    ExpectNear3<T>(EndPnt(*c), at[0], CurveBuildTol<T>());
    Sweep(*c, [&](Vec3<T> const& p) {
        double const x = double(p.x) / 2;
        double const y = double(p.y);
        // Scaling x by the semi-axis 2 maps the ellipse onto the unit circle. Squaring roughly
        // doubles a relative error, hence the wider tolerance.
        EXPECT_NEAR(x * x + y * y, 1.0, 4 * CurveBuildTol<T>());
    });
    // Semi-axes that give no ellipse: a curve without segments, which nothing can close, so it
    // is open, as its record reads back. A circle of no radius is the same.
    T const nan = std::numeric_limits<T>::quiet_NaN();
    for (auto ab :
         {std::pair<T, T>{T(0), T(1)}, std::pair<T, T>{T(1), T(-1)}, std::pair<T, T>{nan, T(1)}}) {
        SCOPED_TRACE(double(ab.first));
        std::unique_ptr<NurbsCurve<T>> none(
            NurbsCurve<T>::CreateEllipse(store, ab.first, ab.second));
        // Bad semi-axes yield a curve object with no segments, while CreateArc and CreateRect
        // return null for bad sizes. A null test alone does not detect a failed circle or ellipse.
        ASSERT_NE(none, nullptr);
        EXPECT_EQ(none->SegCount(), 0);
        EXPECT_FALSE(none->m_closed);
        EXPECT_EQ(ClosedAfterRecord(*none), none->m_closed);
    }
    for (T r : {T(0), nan}) {
        std::unique_ptr<NurbsCurve<T>> none(NurbsCurve<T>::CreateCircle(store, r));
        ASSERT_NE(none, nullptr);
        EXPECT_EQ(none->SegCount(), 0);
        EXPECT_FALSE(none->m_closed);
        EXPECT_EQ(ClosedAfterRecord(*none), none->m_closed);
    }
}

TYPED_TEST(CurveBuildT, RectangleCornersAndJoints) {
    using T = TypeParam;
    Points<T> store;
    std::unique_ptr<NurbsCurve<T>> c(NurbsCurve<T>::CreateRect(store, T(4), T(2)));
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->SegCount(), 4);
    EXPECT_TRUE(c->m_closed);
    // Width and height are full sizes centred on the origin, so 4 by 2 reaches from -2 to 2 and
    // from -1 to 1. The halves are exact in binary, which allows tolerance 0.
    Vec3<T> const corner[4] = {{-2, -1, 0}, {2, -1, 0}, {2, 1, 0}, {-2, 1, 0}};
    for (int k = 0; k < 4; ++k) {
        BaseSegment<T> const& s = *c->Seg()[k];
        EXPECT_EQ(s.SegType(), e_SegLine);
        ExpectNear3<T>(s.PC(0).CalcCp(), corner[k], 0);
        ExpectNear3<T>(s.PC(1).CalcCp(), corner[(k + 1) % 4], 0);
        for (int j = 0; j < 2; ++j) {
            // These are the values of a control point tied to nothing: -1 for the numbers and an
            // empty uv range. Any other value would make the builder's fresh points look as if
            // they already belonged to a store or a uv list.
            EXPECT_EQ(s.PC(j).m_pnt, -1);
            EXPECT_EQ(s.PC(j).m_refresh, -1);
            EXPECT_EQ(s.PC(j).m_uv.start, -1);
            EXPECT_EQ(s.PC(j).m_uv.count, 0);
        }
    }
    EXPECT_TRUE(c->m_box.valid);
    ExpectNear3<T>(c->m_box.min, corner[0], 0);
    ExpectNear3<T>(c->m_box.max, corner[2], 0);
    for (auto wh :
         {std::pair<T, T>{T(1e-11), T(1)}, std::pair<T, T>{T(1), T(1e-11)},
          std::pair<T, T>{T(-4), T(2)}, std::pair<T, T>{std::numeric_limits<T>::quiet_NaN(), T(2)}})
        EXPECT_EQ(NurbsCurve<T>::CreateRect(store, wh.first, wh.second), nullptr);
}

TYPED_TEST(CurveBuildT, SpiralCountsAndEnds) {
    using T = TypeParam;
    Points<T> store;
    double const pi = std::numbers::pi;
    struct Case {
        double sweep;
        int cps;
    };
    // The counts follow 4n + 1, with n one more than the whole quarter turns: pi / 4 gives n = 1
    // and 5 points, pi / 2 gives n = 2 and 9, and 2 pi gives n = 5 and 21. This sweep is 4e-10
    // short of four quarters; plain truncation in double would give n = 4 and 17 points, so the
    // expected 21 requires a near-whole count to be taken as whole.
    double const hair = 3.9999999996 * (pi / 2);
    for (Case const& k :
         {Case{2 * pi, 21}, Case{pi / 4, 5}, Case{pi / 2, 9}, Case{hair, 21}, Case{-2 * pi, 21}}) {
        SCOPED_TRACE(k.sweep);
        T const r0 = T(2);
        T const r1 = T(3);
        T const h = T(5);
        std::unique_ptr<NurbsCurve<T>> c(NurbsCurve<T>::CreateSpiral(store, r0, r1, T(k.sweep), h));
        ASSERT_NE(c, nullptr);
        ASSERT_EQ(c->SegCount(), 1);
        BaseSegment<T> const& s = *c->Seg()[0];
        EXPECT_EQ(s.SegType(), e_SegNurbs);
        EXPECT_EQ(s.Degree(), 3);
        EXPECT_EQ(s.Count(), k.cps);
        EXPECT_FALSE(c->m_closed);
        EXPECT_TRUE(AllFree(*c));
        double const sw = double(T(k.sweep));
        // The bound is much wider than for arcs; the ends are held to it, and the shape between
        // them is checked only for direction and rise.
        double const tol = std::is_same_v<T, double> ? 1e-9 : 1e-4;
        ExpectNear3<T>(StartPnt(*c), Vec3<T>(r0, 0, 0), tol);
        ExpectNear3<T>(EndPnt(*c), Vec3<T>(T(3 * std::cos(sw)), T(3 * std::sin(sw)), h), tol);
        // Near the start the spiral turns the sweep's way and rises.
        Vec3<T> q;
        s.CalcPnt(q, s.StartT() + (s.EndT() - s.StartT()) * T(0.05));
        EXPECT_EQ(q.y > 0, k.sweep > 0);
        EXPECT_GT(q.z, T(0));
        EXPECT_TRUE(c->m_box.valid);
        // The spiral climbs from 0 to h = 5, so a control point above the end would show up as a
        // box that is too tall.
        EXPECT_NEAR(double(c->m_box.max.z), 5.0, tol);
    }
    // An end radius of 0 is accepted; the start radius and the sweep are tested.
    std::unique_ptr<NurbsCurve<T>> in(NurbsCurve<T>::CreateSpiral(store, T(1), T(0), T(pi), T(0)));
    ASSERT_NE(in, nullptr);
    ExpectNear3<T>(EndPnt(*in), Vec3<T>(0, 0, 0), std::is_same_v<T, double> ? 1e-9 : 1e-4);
    EXPECT_EQ(NurbsCurve<T>::CreateSpiral(store, T(1e-11), T(1), T(1), T(0)), nullptr);
    EXPECT_EQ(NurbsCurve<T>::CreateSpiral(store, T(1), T(1), T(1e-11), T(0)), nullptr);
    EXPECT_EQ(
        NurbsCurve<T>::CreateSpiral(store, T(1), T(1), std::numeric_limits<T>::infinity(), T(0)),
        nullptr);
    // This sweep is finite but covers about 6.4 million quarter turns, which at four control
    // points each would mean some 25 million points. The builder has to refuse it instead of
    // trying to allocate them.
    EXPECT_EQ(NurbsCurve<T>::CreateSpiral(store, T(1), T(1), T(1e7), T(0)), nullptr);
}

TYPED_TEST(CurveBuildT, InterpolationAndEndTangents) {
    using T = TypeParam;
    Points<T> store;
    auto four = Pts<T>({{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 1}});
    NurbsCurve<T> plain(store);
    plain.AllocInterp(four, false, false);
    NurbsCurve<T> tan(store);
    tan.AllocInterp(four, false, true);
    ASSERT_EQ(plain.SegCount(), 1);
    ASSERT_EQ(tan.SegCount(), 1);
    EXPECT_EQ(plain.Seg()[0]->Count(), 4);
    EXPECT_EQ(tan.Seg()[0]->Count(), 6); // two extra points interpolated
    EXPECT_EQ(tan.Seg()[0]->Degree(), 3);
    // Both run through the given points, from the first to the last.
    ExpectNear3<T>(StartPnt(tan), four[0], 100 * CurveBuildTol<T>());
    ExpectNear3<T>(EndPnt(tan), four[3], 100 * CurveBuildTol<T>());
    for (NurbsCurve<T> const* c : {&plain, &tan}) {
        // The parameters at which the curve meets the given points are not known here, so the
        // nearest of 4001 samples is searched for each point. The curve is roughly 7 units long,
        // so samples lie about 0.002 apart on average and 5e-3 leaves room for that spacing. The
        // order of the hits is not checked.
        int hits = 0;
        for (int j = 0; j < 4; ++j) {
            double best = 1e9;
            Sweep(*c, [&](Vec3<T> const&) {});
            BaseSegment<T> const& s = *c->Seg()[0];
            for (int i = 0; i <= 4000; ++i) {
                Vec3<T> p;
                s.CalcPnt(p, s.StartT() + (s.EndT() - s.StartT()) * T(i) / T(4000));
                best = std::min(best, double((p - four[j]).Length()));
            }
            if (best < 5e-3) ++hits;
        }
        EXPECT_EQ(hits, 4);
    }
    // Three positions: the end-tangent flag adds nothing; closed: no effect either.
    auto three = Pts<T>({{0, 0, 0}, {1, 2, 0}, {3, 0, 0}});
    NurbsCurve<T> a(store), b(store);
    a.AllocInterp(three, false, false);
    b.AllocInterp(three, false, true);
    ASSERT_EQ(a.SegCount(), 1);
    ASSERT_EQ(b.SegCount(), 1);
    ASSERT_EQ(a.Seg()[0]->Count(), b.Seg()[0]->Count());
    // Tolerance 0 demands the identical result, not a similar one: with three positions the flag
    // must not touch the computation at all.
    for (int j = 0; j < a.Seg()[0]->Count(); ++j)
        ExpectNear3<T>(a.Seg()[0]->PC(j).CalcCp(), b.Seg()[0]->PC(j).CalcCp(), 0);
    NurbsCurve<T> ca(store), cb(store);
    ca.AllocInterp(four, true, false);
    cb.AllocInterp(four, true, true);
    EXPECT_TRUE(ca.m_closed);
    ASSERT_EQ(cb.SegCount(), 1);
    EXPECT_EQ(ca.Seg()[0]->Count(), cb.Seg()[0]->Count());
    for (int j = 0; j < ca.Seg()[0]->Count(); ++j)
        ExpectNear3<T>(ca.Seg()[0]->PC(j).CalcCp(), cb.Seg()[0]->PC(j).CalcCp(), 0);
    // Two positions or collinear ones: a straight two-point segment.
    std::unique_ptr<NurbsCurve<T>> st(
        NurbsCurve<T>::CreateSpl(store, Pts<T>({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}), false, false));
    ASSERT_EQ(st->SegCount(), 1);
    // Three collinear positions collapse to their two ends, so a caller cannot count on one
    // control point per given position.
    EXPECT_EQ(st->Seg()[0]->Count(), 2);
    // One position or none: no segment (never an empty one).
    std::unique_ptr<NurbsCurve<T>> one(
        NurbsCurve<T>::CreateSpl(store, Pts<T>({{1, 1, 1}}), true, true));
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->SegCount(), 0);
    // Here the closed flag stays as requested although there is no segment, unlike the empty
    // curves from CreateEllipse and CreateCircle, which are open.
    EXPECT_TRUE(one->m_closed);
}

TYPED_TEST(CurveBuildT, AddLineSegAndClose) {
    using T = TypeParam;
    CurveKit<T> kit(5);
    NurbsCurve<T> c(kit.store);
    c.m_closed = true; // a single line leaves the flag as it was
    // The return value is the index of the new segment, 0 and then 1, and -1 when the line is
    // refused.
    EXPECT_EQ(c.AddLineSeg(0, 1, 0), 0);
    EXPECT_TRUE(c.m_closed);
    ExpectNear3<T>(c.m_box.max, kit.Pos(1), 0);
    EXPECT_EQ(c.AddLineSeg(1, 0, 1), 1);
    EXPECT_TRUE(c.m_closed); // back to the start: closed
    NurbsCurve<T> o(kit.store);
    o.AddLineSeg(0, 1, 1);
    // This line ends at point 2 while the curve started at point 0, so the flag stays false. In
    // the curve above, the second line returned to point 0 and set it.
    EXPECT_EQ(o.AddLineSeg(1, 2, 1), 1);
    EXPECT_FALSE(o.m_closed);
    EXPECT_EQ(o.AddLineSeg(2, 17, 1), -1); // no such stored point
    EXPECT_EQ(o.AddLineSeg(-1, 2, 1), -1);
    // Refused calls must not leave a partial segment behind; the closing step below relies on the
    // last segment still ending at point 2.
    EXPECT_EQ(o.SegCount(), 2);

    // CloseCurve: an open chain of two gets a third line; then it is closed.
    EXPECT_TRUE(o.CloseCurve());
    ASSERT_EQ(o.SegCount(), 3);
    EXPECT_TRUE(o.m_closed);
    // The added line runs from the last end to the first start, keeping the direction of the
    // chain. Calling CloseCurve again returns false and adds nothing, so repeated calls are
    // harmless to the count.
    EXPECT_EQ(o.Seg()[2]->Pnt(0), 2);
    EXPECT_EQ(o.Seg()[2]->Pnt(1), 0);
    EXPECT_TRUE(o.CalcClosedLocked());
    EXPECT_FALSE(o.CloseCurve());
    EXPECT_EQ(o.SegCount(), 3);
    NurbsCurve<T> single(kit.store);
    single.AddLineSeg(0, 3, 1);
    // One line is not enough: closing it would only add the same line in reverse, enclosing
    // nothing.
    EXPECT_FALSE(single.CloseCurve());
    NurbsCurve<T> empty(kit.store);
    EXPECT_FALSE(empty.CloseCurve());
    EXPECT_FALSE(empty.m_closed);
    // Free ends cannot be closed by stored points.
    std::unique_ptr<NurbsCurve<T>> arc(NurbsCurve<T>::CreateArc(kit.store, T(1), T(1)));
    EXPECT_FALSE(arc->CloseCurve());
    EXPECT_FALSE(arc->m_closed);
    EXPECT_EQ(arc->SegCount(), 1);
}

TYPED_TEST(CurveBuildT, LockCurveRules) {
    using T = TypeParam;
    CurveKit<T> kit(5);
    // Ends already sharing one stored point: no change, flag untouched.
    auto shared = kit.Curve({kit.Line(0, 1), kit.Line(1, 2), kit.Line(2, 0)}, false);
    EXPECT_FALSE(shared->LockCurve());
    EXPECT_FALSE(shared->m_closed);
    // Free ends: nothing to weld.
    std::unique_ptr<NurbsCurve<T>> arc(NurbsCurve<T>::CreateArc(kit.store, T(1), T(3)));
    EXPECT_FALSE(arc->LockCurve());
    EXPECT_FALSE(arc->m_closed);
    // One stored end: the free one takes it over.
    auto half = kit.Curve({kit.Line(0, 1), kit.Line(1, 2)}, false);
    // Gives the start a free control point at the same position, so the first line no longer names
    // stored point 0 while its shape is unchanged.
    half->SegM()[0]->PM(0).AllocCp(kit.Pos(0));
    EXPECT_TRUE(half->LockCurve());
    EXPECT_TRUE(half->m_closed);
    EXPECT_TRUE(half->Seg()[1]->PC(1).IsSamePnt(half->Seg()[0]->PC(0)));
    // Two different stored ends: the first segment's start takes the last segment's end.
    auto two = kit.Curve({kit.Line(0, 1), kit.Line(1, 2)}, false);
    EXPECT_TRUE(two->LockCurve());
    // Welding changes the shape instead of adding a segment: the chain 0-1, 1-2 becomes 2-1, 1-2.
    // CloseCurve on the same chain would keep both lines and add 2-0.
    EXPECT_EQ(two->Seg()[0]->Pnt(0), 2);
    EXPECT_TRUE(two->m_closed);
    EXPECT_TRUE(two->CalcClosedLocked());
    NurbsCurve<T> none(kit.store);
    EXPECT_FALSE(none.LockCurve());
    // A single line has no second edge to close with, as for CloseCurve: welding its ends would
    // leave a closed curve of no length. Refused, the line unchanged, whether its ends are
    // two stored points or one of them is free.
    for (bool freeStart : {false, true}) {
        SCOPED_TRACE(freeStart ? "free start" : "stored ends");
        auto line = kit.Curve({kit.Line(0, 3)}, false);
        if (freeStart) line->SegM()[0]->PM(0).AllocCp(kit.Pos(0));
        // Records 0 for the stored start and -1 for the free one, so the later comparison works
        // for both cases.
        int const start = line->Seg()[0]->Pnt(0);
        EXPECT_FALSE(line->LockCurve());
        EXPECT_FALSE(line->m_closed);
        EXPECT_EQ(line->m_closed, line->CalcClosedLocked());
        EXPECT_EQ(line->Seg()[0]->Pnt(0), start);
        EXPECT_EQ(line->Seg()[0]->Pnt(1), 3);
        // The index of a free point is -1 wherever the point lies, so comparing indices cannot
        // show that it moved. The unchanged length covers that case.
        EXPECT_NEAR(
            double((line->Seg()[0]->PC(1).CalcCp() - line->Seg()[0]->PC(0).CalcCp()).Length()),
            double((kit.Pos(3) - kit.Pos(0)).Length()), 10 * CurveBuildTol<T>());
    }
}

TYPED_TEST(CurveBuildT, ClearCopyAndTransforms) {
    using T = TypeParam;
    CurveKit<T> kit(6);
    auto c = kit.Curve({kit.Line(0, 1), kit.BSpline({1, 2, 3, 4}, 3)}, false);
    NurbsCurve<T> copy(kit.store);
    copy.CopyNCur(*c);
    ASSERT_EQ(copy.SegCount(), 2);
    EXPECT_FALSE(copy.m_box.valid); // box and flag are the caller's
    for (int k = 0; k < 2; ++k) {
        EXPECT_NE(copy.Seg()[k], c->Seg()[k]);
        EXPECT_TRUE(copy.Seg()[k]->IsEqual(*c->Seg()[k]));
        for (int j = 0; j < c->Seg()[k]->Count(); ++j)
            EXPECT_EQ(copy.Seg()[k]->Pnt(j), c->Seg()[k]->Pnt(j));
    }
    // The source grows while it is being copied, so the number of segments has to be fixed
    // beforehand; a loop reading the live count would never finish. Two segments become four.
    copy.CopyNCur(copy); // onto itself: doubled
    EXPECT_EQ(copy.SegCount(), 4);

    c->ClearPnt();
    EXPECT_TRUE(AllFree(*c));
    // Clearing drops the link to the store but keeps the position: control point 2 of the B-spline
    // over 1, 2, 3, 4 still lies where stored point 3 is.
    ExpectNear3<T>(c->Seg()[1]->PC(2).CalcCp(), kit.Pos(3), 0);
    for (int j = 0; j < 4; ++j) {
        EXPECT_EQ(c->Seg()[1]->PC(j).m_refresh, -1);
        EXPECT_EQ(c->Seg()[1]->PC(j).m_uv.start, -1);
    }

    // Carried to a frame and back: the same circle; in the frame it lies in the frame's plane.
    std::unique_ptr<NurbsCurve<T>> circ(NurbsCurve<T>::CreateCircle(kit.store, T(2)));
    // The frame's axes are world y, z and x with origin (5, 6, 7), so local (x, y, z) goes to (5 +
    // z, 6 + x, 7 + y). The circle of radius 2 then lies in the plane x = 5 around y = 6, z = 7,
    // which gives the box bounds 6 - 2 = 4 and 7 + 2 = 9 below.
    CSys<T> const cs(Vec3<T>(0, 1, 0), Vec3<T>(0, 0, 1), Vec3<T>(1, 0, 0), Vec3<T>(5, 6, 7));
    circ->TransfCsToWorld(cs);
    Sweep(*circ, [&](Vec3<T> const& p) {
        EXPECT_NEAR(double(p.x), 5.0, 10 * CurveBuildTol<T>());
        EXPECT_NEAR(std::hypot(double(p.y) - 6, double(p.z) - 7), 2.0, 10 * CurveBuildTol<T>());
    });
    EXPECT_NEAR(double(circ->m_box.min.y), 4.0, 10 * CurveBuildTol<T>());
    EXPECT_NEAR(double(circ->m_box.max.z), 9.0, 10 * CurveBuildTol<T>());
    circ->TransfWorldToCs(cs);
    Sweep(*circ, [&](Vec3<T> const& p) {
        EXPECT_NEAR(double(p.z), 0.0, 10 * CurveBuildTol<T>());
        EXPECT_NEAR(std::hypot(double(p.x), double(p.y)), 2.0, 10 * CurveBuildTol<T>());
    });
}

TYPED_TEST(CurveBuildT, FreezeIntoLines) {
    using T = TypeParam;
    Points<T> store;
    std::unique_ptr<NurbsCurve<T>> circ(NurbsCurve<T>::CreateCircle(store, T(3)));
    // A made-up address serves as a marker. The test only compares the pointer to see that it is
    // carried over and never reads through it.
    circ->m_host_pol = reinterpret_cast<st_GCorePolygon*>(0x10);
    std::unique_ptr<NurbsCurve<T>> f(NurbsCurve<T>::CreateFreezeCur(store, nullptr, *circ, 4));
    ASSERT_NE(f, nullptr);
    // Each of the four quarters must give at least the requested 4 lines, so 16 is a lower bound
    // and the builder may split finer.
    EXPECT_GE(f->SegCount(), 16);
    EXPECT_TRUE(f->m_closed);
    EXPECT_EQ(f->m_host_pol, circ->m_host_pol);
    EXPECT_EQ(f->m_mat, -1);
    EXPECT_TRUE(AllFree(*f));
    for (int k = 0; k < f->SegCount(); ++k) {
        EXPECT_EQ(f->Seg()[k]->SegType(), e_SegLine);
        for (int j = 0; j < 2; ++j) {
            Vec3<T> const p = f->Seg()[k]->PC(j).CalcCp();
            // Only line ends are tested, because chords run inside the circle: with 16 equal lines
            // the middle of each would be at 3 cos(pi / 16) = 2.94.
            EXPECT_NEAR(std::hypot(double(p.x), double(p.y)), 3.0, 10 * CurveBuildTol<T>());
        }
    }
    // With a counter: joints welded, one new number per joint, the closing one too.
    NewPntCnt cnt;
    std::unique_ptr<NurbsCurve<T>> w(NurbsCurve<T>::CreateFreezeCur(store, &cnt, *circ, 4));
    ASSERT_NE(w, nullptr);
    int const n = w->SegCount();
    // A closed ring of n lines has n joints, where an open chain would have n - 1 inside it. A
    // count of n + 1 would mean the closing joint got two numbers and was not welded.
    EXPECT_EQ(cnt.m_next, n);
    for (int k = 0; k < n; ++k)
        EXPECT_TRUE(w->Seg()[k]->PC(1).IsSamePnt(w->Seg()[(k + 1) % n]->PC(0)));
    // The flag is copied as stored, also when false.
    circ->m_closed = false;
    std::unique_ptr<NurbsCurve<T>> o(NurbsCurve<T>::CreateFreezeCur(store, nullptr, *circ, 2));
    EXPECT_FALSE(o->m_closed);
    // Only degenerate segments (each over one stored point): no curve.
    Points<T> one;
    one.AddPoint(Vec3<T>(1, 1, 1), 1);
    NurbsCurve<T> dots(one);
    // Both ends name stored point 0, so the line has no length. When such segments are all there
    // is, the result is null, the same as for a curve with no segments, and callers have to test
    // for it.
    dots.MoveSegBB(new LineSegment<T>(one, 0, 0), 1);
    dots.MoveSegBB(new LineSegment<T>(one, 0, 0), 1);
    EXPECT_EQ(NurbsCurve<T>::CreateFreezeCur(store, nullptr, dots, 4), nullptr);
    NurbsCurve<T> empty(store);
    EXPECT_EQ(NurbsCurve<T>::CreateFreezeCur(store, nullptr, empty, 4), nullptr);
}

TYPED_TEST(CurveBuildT, ClosedFlagSurvivesRecord) {
    using T = TypeParam;
    Points<T> store;
    // Pairs a curve with the flag its builder should have set, covering closed and open shapes
    // made of lines and of rational segments.
    struct Made {
        std::unique_ptr<NurbsCurve<T>> c;
        bool closed;
    };
    std::vector<Made> made;
    made.push_back(
        {std::unique_ptr<NurbsCurve<T>>(NurbsCurve<T>::CreateCircle(store, T(2))), true});
    made.push_back(
        {std::unique_ptr<NurbsCurve<T>>(NurbsCurve<T>::CreateRect(store, T(3), T(1))), true});
    made.push_back(
        {std::unique_ptr<NurbsCurve<T>>(NurbsCurve<T>::CreateArc(store, T(2), T(1))), false});
    made.push_back(
        {std::unique_ptr<NurbsCurve<T>>(NurbsCurve<T>::CreateSpiral(store, T(1), T(2), T(3), T(1))),
         false});
    made.push_back({std::unique_ptr<NurbsCurve<T>>(NurbsCurve<T>::CreateLine(
                        store, Pts<T>({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}), true)),
                    true});
    for (Made& m : made) {
        ASSERT_NE(m.c, nullptr);
        // Stored points, as the model hands them out: one per joint.
        BaseSegment<T>::RefreshNoPntCur(store, m.c->SegM(), m.c->m_closed);
        // The flag is now derived from shared stored points and must match the builder's. This
        // needs the refresh above, since the builders leave control points free and free ends
        // share no stored point.
        EXPECT_EQ(m.c->CalcClosedLocked(), m.closed);
        NurbsCurve<T> back(store);
        ASSERT_TRUE(CurveImportBytes(back, CurveExportBytes(*m.c), 2020.0));
        EXPECT_EQ(back.m_closed, m.closed);
        ASSERT_EQ(back.SegCount(), m.c->SegCount());
        for (int k = 0; k < back.SegCount(); ++k) {
            EXPECT_TRUE(back.Seg()[k]->IsEqual(*m.c->Seg()[k]));
            BaseSegment<T> const& s = *back.Seg()[k];
            for (int j = 0; j < s.Count(); ++j) {
                // Weights must come back exactly, while positions get the small tolerance.
                ExpectNear3<T>(s.PC(j).CalcCp(), m.c->Seg()[k]->PC(j).CalcCp(), CurveBuildTol<T>());
                EXPECT_NEAR(double(s.Weight(j)), double(m.c->Seg()[k]->Weight(j)), 0);
            }
        }
    }
}
