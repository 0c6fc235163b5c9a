// Cropping a chain by arc length, straight extensions, reversed, sheared and extruded copies,
// moving control points, frame transfers, aligning and joining two segments, end-tangent
// fixing and merging onto stored points. Results are checked against direct computation:
// exact circle arc lengths and a fine polyline for lengths, the tangent rays for extensions,
// hand-built similarity maps for frame transfers.

#include "base/BRay.h"
#include "base/CSys.h"
#include "base/Container.h"
#include "base/ContainerAlgo.h"
#include "base/DynamicArray.h"
#include "geom/elem/Points.h"
#include "geom/segment/BSplineSegment.h"
#include "geom/segment/BaseSegment.h"
#include "geom/segment/LineSegment.h"
#include "geom/segment/NurbsSegment.h"

#include "SegRef.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

// Runs the segment editing operations once per scalar type in RealTypes and compares the results
// with positions, lengths and directions worked out in the test itself. The fixture holds no data,
// so a test builds its own curves from double literals through NewCurve or the LineSegment
// constructors and shares nothing with the next one. After an edit the helpers read control
// points, curve points and tangent rays back from the segment, and NearV or Parallel compares them
// under a tolerance chosen for the scalar type. Where an operation edits in place, the expected
// values have to be read before the call. Refused input is tested as well, mostly by checking that
// the output stays empty or the control points stay as they were.
template <class T>
class SegEditT : public ::testing::Test {};
TYPED_TEST_SUITE(SegEditT, RealTypes);

namespace {

// Owner for the raw pointers that the curve factory and the Clone calls hand back. Segments that
// go into a Container are passed as raw pointers instead, or released from this owner first.
template <class T>
using SegPtr = std::unique_ptr<BaseSegment<T>>;

// Rounds double literals to T in one place. Exact comparisons with decimals such as 0.0001 depend
// on both sides having gone through the same rounding.
template <class T>
Vec3<T> SegEditV3(double x, double y, double z) {
    return Vec3<T>(static_cast<T>(x), static_cast<T>(y), static_cast<T>(z));
}

// Picks d for double and f for any other scalar type, so both tolerances stand side by side at the
// call.
template <class T>
T SegEditEps(double d, double f) {
    return static_cast<T>(std::is_same_v<T, double> ? d : f);
}

// Returns a raw pointer that the caller has to own or hand to a container. The knot vector u needs
// pts.size() + p + 1 entries, for example 5 + 3 + 1 = 9 for a cubic with five control points.
// Leaving w out gives the curves that the tests use as their unweighted case.
template <class T>
BaseSegment<T>* NewCurve(std::vector<double> const& u, int p,
                         std::vector<std::array<double, 3>> const& pts,
                         std::vector<double> const& w = {}) {
    return CreateBNSegFnc(MakePw<T>(MakeHom(pts, w)), MakeKnot<T>(u, p), -1, e_SegIdTag);
}

template <class T>
SegPtr<T> SegEditMakeCurve(std::vector<double> const& u, int p,
                           std::vector<std::array<double, 3>> const& pts,
                           std::vector<double> const& w = {}) {
    return SegPtr<T>(NewCurve<T>(u, p, pts, w));
}

// A quarter circle of radius r about c in the plane z = cz, from angle a0 (radians) on, as a
// rational quadratic.
template <class T>
BaseSegment<T>* NewQuarter(double cx, double cy, double cz, double r, double a0) {
    double const a1 = a0 + std::numbers::pi / 2;
    // The middle control point is where the tangents at both ends of the arc cross, at distance r
    // / cos(45 degrees) = r * sqrt(2) from the centre. With the middle weight cos(45 degrees) =
    // sqrt(0.5) the quadratic is an exact circle. For centre (-2, -1), r = 2 and a0 = pi / 2 the
    // points are (-2, 1), (-4, 1) and (-4, -1).
    double const h = std::sqrt(2.0);
    std::array<double, 3> const p0{cx + r * std::cos(a0), cy + r * std::sin(a0), cz};
    std::array<double, 3> const p2{cx + r * std::cos(a1), cy + r * std::sin(a1), cz};
    double const am = a0 + std::numbers::pi / 4;
    std::array<double, 3> const p1{cx + r * h * std::cos(am), cy + r * h * std::sin(am), cz};
    return NewCurve<T>({0, 0, 0, 1, 1, 1}, 2, {p0, p1, p2}, {1, std::sqrt(0.5), 1});
}

// A cubic in the plane z = 0 with four control points.
template <class T>
SegPtr<T> Cubic4() {
    // The end tangents run along (1, 2) and (1, -2) and the chord is 4 long on the x axis, which
    // the extension and joining tests build on.
    return SegEditMakeCurve<T>({0, 0, 0, 0, 1, 1, 1, 1}, 3,
                               {{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}});
}

// A cubic with five control points and two spans.
template <class T>
SegPtr<T> Cubic5(std::vector<double> const& w = {}) {
    // The inner knot 0.5 makes the two spans. The x values of the control points are evenly
    // spaced, so point j lies at the fraction j / 4 of the chord.
    return SegEditMakeCurve<T>({0, 0, 0, 0, 0.5, 1, 1, 1, 1}, 3,
                               {{0, 0, 0}, {1, 1, 0}, {2, -1, 0}, {3, 1, 0}, {4, 0, 0}}, w);
}

template <class T>
Vec3<T> SegEditPntAt(BaseSegment<T> const& s, T t) {
    Vec3<T> p;
    s.CalcPnt(p, t);
    return p;
}

// Reads a control point as a position. Weights are compared separately through Weight, so a test
// on a weighted curve has to check both if both matter.
template <class T>
Vec3<T> SegEditCp(BaseSegment<T> const& s, int i) {
    Vec3<T> p;
    s.CalcCp(p, i);
    return p;
}

// A snapshot by value. Taken before an in-place edit, it stays valid as the reference for the
// comparison afterwards.
template <class T>
std::vector<Vec3<T>> SegEditCps(BaseSegment<T> const& s) {
    std::vector<Vec3<T>> v;
    for (int i = 0; i < s.Count(); ++i) v.push_back(SegEditCp(s, i));
    return v;
}

// The ray starts on the curve point at t. The extension tests multiply its direction by a length,
// so they rely on a unit direction.
template <class T>
BRay<T> TanAt(BaseSegment<T> const& s, T t) {
    BRay<T> r;
    s.CalcTan(r, t);
    return r;
}

// Length by a fine polyline in double, independent of the arc-length cache.
template <class T>
double SegEditPolyLength(BaseSegment<T> const& s, int n = 4000) {
    // The chords of a polyline can't be longer than the curve, so apart from rounding the sum
    // approaches the length from below. For a circular arc the relative error is about the square
    // of the step angle over 24: an arc of about 1.07 rad in 4000 steps gives roughly 3e-9, far
    // below the tolerances used here.
    double len = 0;
    double const a = static_cast<double>(s.StartT());
    double const b = static_cast<double>(s.EndT());
    Vec3<T> prev = SegEditPntAt(s, s.StartT());
    for (int k = 1; k <= n; ++k) {
        // The parameter is computed in double from k each time instead of by adding a step, so
        // rounding doesn't build up and the last sample falls on EndT.
        Vec3<T> const p = SegEditPntAt(s, static_cast<T>(a + (b - a) * k / n));
        Vec3<T> const d = p - prev;
        len += std::sqrt(static_cast<double>(d.x) * d.x + static_cast<double>(d.y) * d.y +
                         static_cast<double>(d.z) * d.z);
        prev = p;
    }
    return len;
}

// Compares axis by axis with the limit included, so two accepted points can be up to sqrt(3) * tol
// apart. A NaN coordinate fails, because its comparison is false. T is deduced from all three
// arguments, so the tolerance must have the scalar type of the vectors.
template <class T>
::testing::AssertionResult NearV(Vec3<T> const& a, Vec3<T> const& b, T tol) {
    if (std::abs(a.x - b.x) <= tol && std::abs(a.y - b.y) <= tol && std::abs(a.z - b.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                         << b.x << ", " << b.y << ", " << b.z << ") tol " << tol;
}

// A macro and not a function, so that a failure is reported at the line of the test and a loop
// index can be streamed after it.
#define EXPECT_V3_NEAR(a, b, tol) EXPECT_TRUE(NearV((a), (b), (tol)))

// Rays go into raw array storage: each slot is constructed in place (the array never
// constructs its elements, and a ray has a virtual table).
template <class T>
void SetRays(DynamicArray<BRay<T>>& rays, std::vector<BRay<T>> const& v) {
    rays.ReAlloc(static_cast<int>(v.size()));
    for (size_t i = 0; i < v.size(); ++i)
        ::new (static_cast<void*>(rays.m_buffer + i)) BRay<T>(v[i]);
}

// The array pointer that comes back is stored in the container again. The segment goes in as a raw
// pointer, and the tests keep no owner of their own for it.
template <class T>
void SegEditPush(Container<BaseSegment<T>>& c, BaseSegment<T>* s) {
    c.m_items = MoveItemToCont(c.m_items, c.m_count, c.m_capacity, s, 1);
}

// The first condition bounds the sine of the angle by tol, whatever the lengths of the vectors.
// The second demands the same sense, so opposite tangents fail, and so does a zero vector, whose
// dot product is 0.
template <class T>
bool Parallel(Vec3<T> const& a, Vec3<T> const& b, T tol) {
    return a.Cross(b).Length() <= tol * a.Length() * b.Length() && a.Dot(b) > T(0);
}

} // namespace

// ---- Cropping a chain by arc length ------------------------------------------------------------

TYPED_TEST(SegEditT, CloneCropCurLinesAcrossSegments) {
    using T = TypeParam;
    // The lines are 1, 2 and 3 long, so the segments begin at the chain lengths 0, 1 and 3 and the
    // chain ends at 6.
    Container<BaseSegment<T>> chain;
    SegEditPush<T>(chain, new LineSegment<T>(SegEditV3<T>(0, 0, 0), SegEditV3<T>(1, 0, 0)));
    SegEditPush<T>(chain, new LineSegment<T>(SegEditV3<T>(1, 0, 0), SegEditV3<T>(1, 2, 0)));
    SegEditPush<T>(chain, new LineSegment<T>(SegEditV3<T>(1, 2, 0), SegEditV3<T>(4, 2, 0)));
    Container<BaseSegment<T>> out;
    // The crop keeps 0.5 to 1 of the first line, the whole second line, and 3 to 4.5 of the third.
    // The last piece is 1.5 long and ends at x = 1 + 1.5 = 2.5.
    ASSERT_TRUE(BaseSegment<T>::CloneCropCur(out, chain, T(0.5), T(4.5), T(0)));
    ASSERT_EQ(out.Length(), 3);
    T const tol = SegEditEps<T>(1e-12, 1e-5);
    EXPECT_NEAR(out[0]->CalcLength(), T(0.5), tol);
    EXPECT_NEAR(out[1]->CalcLength(), T(2), tol);
    EXPECT_NEAR(out[2]->CalcLength(), T(1.5), tol);
    EXPECT_V3_NEAR(SegEditCp(*out[0], 0), SegEditV3<T>(0.5, 0, 0), tol);
    EXPECT_V3_NEAR(SegEditCp(*out[2], 1), SegEditV3<T>(2.5, 2, 0), tol);
    // The middle segment is a detached whole copy.
    EXPECT_EQ(out[1]->Pnt(0), -1);
    EXPECT_V3_NEAR(SegEditCp(*out[1], 1), SegEditV3<T>(1, 2, 0), tol);

    // Both lengths on one segment: one piece.
    Container<BaseSegment<T>> one;
    // The third line begins at length 3, so the piece runs from 0.5 to 2.25 along it, which is x =
    // 1.5 to 3.25 and a length of 1.75.
    ASSERT_TRUE(BaseSegment<T>::CloneCropCur(one, chain, T(3.5), T(5.25), T(0)));
    ASSERT_EQ(one.Length(), 1);
    EXPECT_NEAR(one[0]->CalcLength(), T(1.75), tol);
    EXPECT_V3_NEAR(SegEditCp(*one[0], 0), SegEditV3<T>(1.5, 2, 0), tol);
}

// Crops through two curved segments, where a length has to be turned into a curve parameter. The
// pieces join at (0, 1) and (-2, 1), so the chain has no gap.
TYPED_TEST(SegEditT, CloneCropCurCurvedAgainstExactArcAndPolyline) {
    using T = TypeParam;
    // Quarter circle radius 1, a line of length 2, quarter circle radius 2.
    Container<BaseSegment<T>> chain;
    SegEditPush<T>(chain, NewQuarter<T>(0, 0, 0, 1, 0));
    SegEditPush<T>(chain, new LineSegment<T>(SegEditV3<T>(0, 1, 0), SegEditV3<T>(-2, 1, 0)));
    SegEditPush<T>(chain, NewQuarter<T>(-2, -1, 0, 2, std::numbers::pi / 2));
    T const ltol = SegEditEps<T>(1e-9, 1e-4);
    // The two arcs get their length data, with the tolerance ltol, before the crop measures along
    // them. The line between them is left as it is.
    chain[0]->AllocLength(ltol);
    chain[2]->AllocLength(ltol);
    double const pi = std::numbers::pi;
    double const L0 = 0.5;
    // The whole first arc (pi / 2), the whole line (2) and 0.75 of the second arc, about 4.3208 in
    // all. On radius 2 the last part spans 0.75 / 2 = 0.375 rad.
    double const L1 = pi / 2 + 2 + 0.75;
    Container<BaseSegment<T>> out;
    ASSERT_TRUE(BaseSegment<T>::CloneCropCur(out, chain, T(L0), T(L1), T(0)));
    ASSERT_EQ(out.Length(), 3);
    // Looser than ltol, since the crop points also carry the error of finding the parameter for a
    // given length.
    T const tol = SegEditEps<T>(1e-6, 2e-3);
    // Piece 0: the arc from angle 0.5 rad; piece 2: the radius-2 arc over 0.375 rad.
    EXPECT_V3_NEAR(SegEditPntAt(*out[0], out[0]->StartT()),
                   SegEditV3<T>(std::cos(0.5), std::sin(0.5), 0), tol);
    EXPECT_V3_NEAR(SegEditPntAt(*out[0], out[0]->EndT()), SegEditV3<T>(0, 1, 0), tol);
    EXPECT_V3_NEAR(
        SegEditPntAt(*out[2], out[2]->EndT()),
        SegEditV3<T>(-2 + 2 * std::cos(pi / 2 + 0.375), -1 + 2 * std::sin(pi / 2 + 0.375), 0), tol);
    double const want[3] = {pi / 2 - 0.5, 2, 0.75};
    for (int k = 0; k < 3; ++k) {
        // Two separate measurements of one piece: the polyline uses nothing but curve points, and
        // CalcLength is asked after the piece has got its own length data. An error in the length
        // data alone would therefore show up as a difference between the two.
        EXPECT_NEAR(SegEditPolyLength(*out[k]), want[k], static_cast<double>(tol)) << k;
        out[k]->AllocLength(ltol);
        EXPECT_NEAR(out[k]->CalcLength(), T(want[k]), tol) << k;
    }
}

TYPED_TEST(SegEditT, CloneCropCurRefusesBadLengths) {
    using T = TypeParam;
    Container<BaseSegment<T>> chain;
    SegEditPush<T>(chain, new LineSegment<T>(SegEditV3<T>(0, 0, 0), SegEditV3<T>(4, 0, 0)));
    // The two lengths l0 and l1 between which to crop, and the third amount m that the refusal
    // rules subtract.
    struct Case {
        double l0, l1, m;
    };
    // l1 not above m; l1 - m not above l0; total - m not above l0.
    Case const cases[] = {{0, 1, 1}, {0, 0.5, 1}, {2, 2.5, 0.5}, {1, 4, 3}, {3.5, 5, 0.5}};
    for (Case const& c : cases) {
        Container<BaseSegment<T>> out;
        EXPECT_FALSE(BaseSegment<T>::CloneCropCur(out, chain, T(c.l0), T(c.l1), T(c.m)))
            << c.l0 << " " << c.l1 << " " << c.m;
        EXPECT_EQ(out.Length(), 0);
    }
    // A chain of no length.
    Container<BaseSegment<T>> zero;
    // Both ends coincide, so the total is 0 although l0 = 0 and l1 = 1 would be accepted on a
    // longer chain.
    SegEditPush<T>(zero, new LineSegment<T>(SegEditV3<T>(1, 1, 1), SegEditV3<T>(1, 1, 1)));
    Container<BaseSegment<T>> out;
    EXPECT_FALSE(BaseSegment<T>::CloneCropCur(out, zero, T(0), T(1), T(0)));
    EXPECT_EQ(out.Length(), 0);
    Container<BaseSegment<T>> empty;
    EXPECT_FALSE(BaseSegment<T>::CloneCropCur(out, empty, T(0), T(1), T(0)));
}

// ---- Straight extension
// --------------------------------------------------------------------------

TYPED_TEST(SegEditT, CloneExtendNoPntOfLine) {
    using T = TypeParam;
    // Side 0 extends past the end and side 1 before the start. The backward piece still runs in
    // the direction of the line, from (-2, 0, 0) to the old start, so it can be put in front of
    // the line without reversing it.
    LineSegment<T> line(SegEditV3<T>(0, 0, 0), SegEditV3<T>(1, 0, 0));
    SegPtr<T> fwd(line.CloneExtendNoPnt(T(2), static_cast<e_FwdRev>(0)));
    ASSERT_TRUE(fwd);
    EXPECT_TRUE(fwd->IsLSEG());
    EXPECT_EQ(SegEditCp(*fwd, 0), SegEditV3<T>(1, 0, 0));
    EXPECT_EQ(SegEditCp(*fwd, 1), SegEditV3<T>(3, 0, 0));
    SegPtr<T> rev(line.CloneExtendNoPnt(T(2), static_cast<e_FwdRev>(1)));
    ASSERT_TRUE(rev);
    EXPECT_EQ(SegEditCp(*rev, 0), SegEditV3<T>(-2, 0, 0));
    EXPECT_EQ(SegEditCp(*rev, 1), SegEditV3<T>(0, 0, 0));
    // Sides other than 0 and 1 give a null pointer, below the range as well as above it.
    EXPECT_EQ(line.CloneExtendNoPnt(T(2), static_cast<e_FwdRev>(2)), nullptr);
    EXPECT_EQ(line.CloneExtendNoPnt(T(2), static_cast<e_FwdRev>(-1)), nullptr);
}

TYPED_TEST(SegEditT, ExtensionsOfCurvesAreStraightAndTangent) {
    using T = TypeParam;
    T const tol = SegEditEps<T>(1e-10, 1e-4);
    std::vector<SegPtr<T>> segs;
    segs.push_back(Cubic4<T>());
    // Uneven weights, so a mistake in handling weights can't cancel out by symmetry.
    segs.push_back(Cubic5<T>({1, 2, 0.5, 1, 1}));
    for (auto const& s : segs) {
        for (int side = 0; side < 2; ++side) {
            T const t = side == 0 ? s->EndT() : s->StartT();
            BRay<T> const r = TanAt(*s, t);
            T const sign = side == 0 ? T(1) : T(-1);
            // E is the expected free end, 1.5 along the end tangent and outwards. At the start the
            // tangent points into the curve, hence the minus sign.
            Vec3<T> const E = r.origin + r.direction * (sign * T(1.5));
            SegPtr<T> c(s->CloneExtendNoPnt(T(1.5), static_cast<e_FwdRev>(side)));
            ASSERT_TRUE(c);
            // The extension is straight, but it keeps the segment type of its source and doesn't
            // turn into a line segment.
            EXPECT_EQ(c->SegType(), s->SegType());
            Vec3<T> const a = SegEditPntAt(*c, c->StartT());
            Vec3<T> const b = SegEditPntAt(*c, c->EndT());
            // The extension runs the same way as the curve: past the end it goes from the curve to
            // E, before the start from E to the curve.
            EXPECT_V3_NEAR(side == 0 ? a : b, r.origin, tol);
            EXPECT_V3_NEAR(side == 0 ? b : a, E, tol);
            // Straight: its middle lies on the chord.
            EXPECT_V3_NEAR(SegEditPntAt(*c, c->MidT()), (a + b) * T(0.5), tol);
            EXPECT_NEAR(c->CalcLengthRaw(), T(1.5), tol * 10);

            // The dirty-point form: a tangent extension line.
            std::unique_ptr<LineSegment<T>> d(
                s->CloneExtendDirtyPnt(T(1.5), static_cast<e_FwdRev>(side)));
            ASSERT_TRUE(d);
            EXPECT_EQ(d->m_flags, f_SegTanExt);
            EXPECT_V3_NEAR(d->m_a.m_cp, side == 0 ? r.origin : E, tol);
            EXPECT_V3_NEAR(d->m_b.m_cp, side == 0 ? E : r.origin, tol);
            EXPECT_TRUE(Parallel(d->m_b.m_cp - d->m_a.m_cp, r.direction, tol));

            // In place: the end control point moves to E and joins the box.
            SegPtr<T> e(s->Clone());
            // The box is brought up to date before the edit, so that the checks below show whether
            // Extend enlarges it. Both curves lie in z = 0, so x and y are enough.
            e->RefreshBox();
            e->Extend(T(1.5), static_cast<e_FwdRev>(side));
            // Unlike the clone forms, this one adds no separate piece. It moves the end control
            // point, so the curve itself changes shape near that end.
            EXPECT_V3_NEAR(SegEditCp(*e, side == 0 ? e->Count() - 1 : 0), E, tol);
            EXPECT_TRUE(e->m_box.min.x <= E.x && E.x <= e->m_box.max.x);
            EXPECT_TRUE(e->m_box.min.y <= E.y && E.y <= e->m_box.max.y);
        }
        // Other sides: nothing.
        EXPECT_EQ(s->CloneExtendDirtyPnt(T(1), static_cast<e_FwdRev>(3)), nullptr);
        // An unknown side must leave the segment exactly as it was, hence the comparison without
        // tolerance.
        std::vector<Vec3<T>> const before = SegEditCps(*s);
        s->Extend(T(1), static_cast<e_FwdRev>(3));
        EXPECT_EQ(SegEditCps(*s), before);
    }
}

TYPED_TEST(SegEditT, CloneExtendDirtyPntMarksTheKeptReference) {
    using T = TypeParam;
    // The ends refer to the stored points 7 and 9. An extension shares one of them with the line,
    // and its other end is new and has no stored point.
    LineSegment<T> line(SegEditV3<T>(0, 0, 0), SegEditV3<T>(0, 2, 0), 7, 9, 3);
    std::unique_ptr<LineSegment<T>> fwd(line.CloneExtendDirtyPnt(T(1), static_cast<e_FwdRev>(0)));
    ASSERT_TRUE(fwd);
    // The extension starts where the line ends, so it takes over stored point 9 and marks it with
    // refresh state 0. Its free end at (0, 3, 0) has index -1 and state -1.
    EXPECT_EQ(fwd->m_a.m_pnt, 9);
    EXPECT_EQ(fwd->m_a.m_refresh, 0);
    EXPECT_EQ(fwd->m_a.m_cp, SegEditV3<T>(0, 2, 0));
    EXPECT_EQ(fwd->m_b.m_pnt, -1);
    EXPECT_EQ(fwd->m_b.m_refresh, -1);
    EXPECT_EQ(fwd->m_b.m_cp, SegEditV3<T>(0, 3, 0));
    std::unique_ptr<LineSegment<T>> rev(line.CloneExtendDirtyPnt(T(1), static_cast<e_FwdRev>(1)));
    ASSERT_TRUE(rev);
    EXPECT_EQ(rev->m_a.m_pnt, -1);
    EXPECT_EQ(rev->m_a.m_cp, SegEditV3<T>(0, -1, 0));
    // Going backward the roles swap: the kept reference is now the end of the extension, and it is
    // stored point 7 of the line's start.
    EXPECT_EQ(rev->m_b.m_pnt, 7);
    EXPECT_EQ(rev->m_b.m_refresh, 0);
    // The source is untouched.
    EXPECT_EQ(line.m_b.m_refresh, -1);
    // A detached end stays detached (state -1).
    LineSegment<T> free(SegEditV3<T>(0, 0, 0), SegEditV3<T>(1, 0, 0));
    std::unique_ptr<LineSegment<T>> f(free.CloneExtendDirtyPnt(T(1), static_cast<e_FwdRev>(0)));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->m_a.m_refresh, -1);
    EXPECT_EQ(f->m_a.m_pnt, -1);
}

TYPED_TEST(SegEditT, ExtendLineInPlaceIsExact) {
    using T = TypeParam;
    // A 3-4-5 triangle: the line is 5 long and its unit direction is (0.6, 0.8, 0). Extending by 5
    // doubles it to (6, 8, 0), and extending the start by 10 gives (-6, -8, 0), for a length of 5
    // + 5 + 10 = 20.
    LineSegment<T> line(SegEditV3<T>(0, 0, 0), SegEditV3<T>(3, 4, 0));
    line.Extend(T(5), static_cast<e_FwdRev>(0));
    EXPECT_EQ(line.m_b.m_cp, SegEditV3<T>(6, 8, 0));
    // The box has to follow the moved end within Extend, since the test doesn't refresh it.
    EXPECT_EQ(line.m_box.max, SegEditV3<T>(6, 8, 0));
    line.Extend(T(10), static_cast<e_FwdRev>(1));
    EXPECT_V3_NEAR(line.m_a.m_cp, SegEditV3<T>(-6, -8, 0), SegEditEps<T>(1e-12, 1e-5));
    EXPECT_NEAR(line.CalcLength(), T(20), SegEditEps<T>(1e-12, 1e-5));
}

TYPED_TEST(SegEditT, ExtendChain) {
    using T = TypeParam;
    T const tol = SegEditEps<T>(1e-10, 1e-4);
    // Lines at both ends: extended in place.
    {
        Container<BaseSegment<T>> chain;
        SegEditPush<T>(chain,
                       new LineSegment<T>(SegEditV3<T>(0, 0, 0), SegEditV3<T>(1, 0, 0), 0, 1, -1));
        SegEditPush<T>(chain, Cubic4<T>().release());
        // Shifts the cubic to run from (1, 0, 0) to (5, 0, 0), so that it meets the lines on both
        // sides.
        chain[1]->MoveCp(SegEditV3<T>(1, 0, 0));
        SegEditPush<T>(chain,
                       new LineSegment<T>(SegEditV3<T>(5, 0, 0), SegEditV3<T>(5, 3, 0), 2, 3, -1));
        Container<BaseSegment<T>> out;
        // The first amount belongs to the start of the chain and the second to its end: x goes
        // from 0 to -2, and y from 3 to 4. The segment count stays at 3.
        EXPECT_TRUE(BaseSegment<T>::Extend(out, chain, T(2), T(1)));
        ASSERT_EQ(out.Length(), 3);
        EXPECT_V3_NEAR(SegEditCp(*out[0], 0), SegEditV3<T>(-2, 0, 0), tol);
        EXPECT_V3_NEAR(SegEditCp(*out[2], 1), SegEditV3<T>(5, 4, 0), tol);
        EXPECT_EQ(out[0]->Pnt(0), -1); // copies without points
        EXPECT_EQ(SegEditCps(*out[1]), SegEditCps(*chain[1]));
    }
    // Curves at both ends: new straight pieces before and after.
    {
        Container<BaseSegment<T>> chain;
        SegEditPush<T>(chain, Cubic4<T>().release());
        SegEditPush<T>(chain, Cubic5<T>().release());
        // Moves the second curve's start onto the end of the first at (4, 0, 0).
        chain[1]->MoveCp(SegEditV3<T>(4, 0, 0));
        Container<BaseSegment<T>> out;
        EXPECT_TRUE(BaseSegment<T>::Extend(out, chain, T(1), T(2)));
        // Moving the end points of a curve would bend it, so the two curves are copied unchanged
        // to places 1 and 2, and a straight piece is put before and after them.
        ASSERT_EQ(out.Length(), 4);
        // The tangents are read from the source chain, so the expected ends don't depend on the
        // pieces being tested.
        BRay<T> const rs = TanAt(*chain[0], chain[0]->StartT());
        BRay<T> const re = TanAt(*chain[1], chain[1]->EndT());
        EXPECT_V3_NEAR(SegEditPntAt(*out[0], out[0]->StartT()), rs.origin - rs.direction, tol);
        EXPECT_V3_NEAR(SegEditPntAt(*out[0], out[0]->EndT()), rs.origin, tol);
        EXPECT_V3_NEAR(SegEditPntAt(*out[3], out[3]->StartT()), re.origin, tol);
        EXPECT_V3_NEAR(SegEditPntAt(*out[3], out[3]->EndT()), re.origin + re.direction * T(2), tol);
        EXPECT_EQ(SegEditCps(*out[1]), SegEditCps(*chain[0]));
        EXPECT_EQ(SegEditCps(*out[2]), SegEditCps(*chain[1]));
    }
    // No segments: nothing.
    Container<BaseSegment<T>> empty;
    Container<BaseSegment<T>> out;
    EXPECT_FALSE(BaseSegment<T>::Extend(out, empty, T(1), T(1)));
    EXPECT_EQ(out.Length(), 0);
}

// ---- Copies ------------------------------------------------------------------------------------

TYPED_TEST(SegEditT, CloneDirtyPntReversesAndDirties) {
    using T = TypeParam;
    T const tol = SegEditEps<T>(1e-12, 1e-5);
    std::vector<SegPtr<T>> segs;
    segs.push_back(Cubic5<T>());
    segs.push_back(Cubic5<T>({1, 3, 1, 0.5, 1}));
    segs.push_back(SegPtr<T>(new LineSegment<T>(SegEditV3<T>(1, 2, 3), SegEditV3<T>(4, 5, 6))));
    for (auto const& s : segs) {
        // One linked and one detached reference, so that both outcomes show: the linked one gets
        // refresh state 0 in the copy, the detached one stays at -1.
        s->PM(0).m_pnt = 4; // linked
        s->PM(1).m_pnt = -1;
        SegPtr<T> fwd(s->CloneDirtyPnt(static_cast<e_FwdRev>(0)));
        SegPtr<T> rev(s->CloneDirtyPnt(static_cast<e_FwdRev>(1)));
        ASSERT_TRUE(fwd);
        ASSERT_TRUE(rev);
        EXPECT_EQ(fwd->PC(0).m_refresh, 0);
        EXPECT_EQ(fwd->PC(0).m_pnt, 4);
        EXPECT_EQ(fwd->PC(1).m_refresh, -1);
        // Reversing takes the references along with the control points, so the link from the first
        // point is found on the last one.
        EXPECT_EQ(rev->PC(rev->Count() - 1).m_refresh, 0);
        EXPECT_EQ(rev->PC(rev->Count() - 1).m_pnt, 4);
        EXPECT_EQ(s->PC(0).m_refresh, -1); // the source is untouched
        for (int k = 0; k <= 8; ++k) {
            T const a = s->StartT();
            T const b = s->EndT();
            T const t = a + (b - a) * static_cast<T>(k) / T(8);
            EXPECT_V3_NEAR(SegEditPntAt(*fwd, t), SegEditPntAt(*s, t), tol);
            // Mirrors the sample within the parameter range: k = 2 reads the source at 2/8 and the
            // reversed copy at 6/8, which must be the same point.
            T const tr =
                rev->StartT() + (rev->EndT() - rev->StartT()) * static_cast<T>(8 - k) / T(8);
            EXPECT_V3_NEAR(SegEditPntAt(*rev, tr), SegEditPntAt(*s, t), tol);
        }
        EXPECT_EQ(s->CloneDirtyPnt(static_cast<e_FwdRev>(2)), nullptr);
    }
}

TYPED_TEST(SegEditT, CloneMoveShears) {
    using T = TypeParam;
    T const tol = SegEditEps<T>(1e-10, 1e-4);
    // Control points in z = 0, chord along x from 0 to 4.
    std::vector<SegPtr<T>> segs;
    segs.push_back(Cubic5<T>({1, 2, 1, 0.5, 1}));
    segs.push_back(Cubic5<T>());
    segs.push_back(SegPtr<T>(new LineSegment<T>(SegEditV3<T>(0, 0, 0), SegEditV3<T>(4, 1, 0))));
    Vec3<T> const up = SegEditV3<T>(0, 0, 1);
    for (auto const& s : segs) {
        // Near-zero amounts: an unmoved copy.
        SegPtr<T> same(s->CloneMove(up, T(0), T(3)));
        ASSERT_TRUE(same);
        // Only the first amount is 0 here and the second is 3, yet the copy must match exactly.
        // MoveK below behaves differently and does apply the amounts 0 and 2.
        EXPECT_EQ(SegEditCps(*same), SegEditCps(*s));
        // Equal amounts lift the whole curve.
        SegPtr<T> lift(s->CloneMove(up, T(1), T(1)));
        ASSERT_TRUE(lift);
        for (int j = 0; j < s->Count(); ++j)
            EXPECT_V3_NEAR(SegEditCp(*lift, j), SegEditCp(*s, j) + up, tol);
        // A moved copy no longer sits on the stored points, so its references are detached.
        EXPECT_EQ(lift->PC(0).m_pnt, -1);
        // 1 at the start, 3 at the end: each point rises by 1 + 2 x / 4 (the chord is along x
        // for the curves; for the line its fraction along the chord).
        SegPtr<T> shear(s->CloneMove(up, T(1), T(3)));
        ASSERT_TRUE(shear);
        Vec3<T> const P0 = SegEditCp(*s, 0);
        Vec3<T> const d = SegEditCp(*s, s->Count() - 1) - P0;
        for (int j = 0; j < s->Count(); ++j) {
            Vec3<T> const P = SegEditCp(*s, j);
            // The fraction is the projection of the control point onto the chord, so its offset to
            // the side doesn't count. For (1, 1, 0) on the chord (4, 0, 0) it is 4 / 16 = 0.25,
            // and the point rises by 1 + 2 * 0.25 = 1.5.
            T const f = (P - P0).Dot(d) / d.Dot(d);
            EXPECT_V3_NEAR(SegEditCp(*shear, j), P + up * (T(1) + T(2) * f), tol) << j;
        }
        // The weights come along.
        for (int j = 0; j < s->Count(); ++j) EXPECT_EQ(shear->Weight(j), s->Weight(j));
    }
    // A direction along the moved chord: a plain copy.
    LineSegment<T> line(SegEditV3<T>(0, 0, 0), SegEditV3<T>(1, 0, 0));
    line.m_a.m_pnt = 2;
    // Called through the base type, so that the name is looked up in BaseSegment. Moving the line
    // along itself would sweep no area, and the positions must stay unchanged although both
    // amounts are 1.
    SegPtr<T> par(static_cast<BaseSegment<T>&>(line).CloneMove(SegEditV3<T>(1, 0, 0), T(1), T(1)));
    ASSERT_TRUE(par);
    EXPECT_EQ(SegEditCps(*par), SegEditCps(line));
}

TYPED_TEST(SegEditT, CloneExtrudeFollowsRays) {
    using T = TypeParam;
    T const tol = SegEditEps<T>(1e-6, 1e-3);
    // Two points: a line between the targets.
    {
        // The stored indices are deliberately crossed, because a ray is chosen by the stored point
        // index and not by the place of the control point. The start uses ray 1 and goes to (6, 0,
        // 0) + 2 * (0, 0, 1) = (6, 0, 2). The end uses ray 0 and goes to (5, 2, 0).
        LineSegment<T> line(SegEditV3<T>(0, 0, 0), SegEditV3<T>(1, 0, 0), 1, 0, -1);
        DynamicArray<BRay<T>> rays;
        SetRays<T>(rays, {BRay<T>(SegEditV3<T>(5, 0, 0), SegEditV3<T>(0, 1, 0)),
                          BRay<T>(SegEditV3<T>(6, 0, 0), SegEditV3<T>(0, 0, 1))});
        SegPtr<T> e(line.CloneExtrude(rays, T(2)));
        ASSERT_TRUE(e);
        EXPECT_TRUE(e->IsLSEG());
        EXPECT_EQ(SegEditCp(*e, 0), SegEditV3<T>(6, 0, 2));
        EXPECT_EQ(SegEditCp(*e, 1), SegEditV3<T>(5, 2, 0));
        EXPECT_EQ(e->Pnt(0), -1);
    }
    // A curve whose rays start at its own iso points and go up: the result is the curve
    // lifted by the distance, at least at the iso parameters.
    for (bool weighted : {false, true}) {
        SegPtr<T> s = weighted ? Cubic5<T>({1, 1.25, 1, 0.8, 1}) : Cubic5<T>();
        DynamicArray<T> iso;
        s->Knot()->Calc5IsoT(iso, 1, false, e_IsoRangeOpenEnd);
        // One iso parameter per control point. That gives as many target points as unknown control
        // points, so the extruded curve can be made to pass through all of them.
        ASSERT_EQ(iso.Length(), s->Count());
        std::vector<BRay<T>> v(static_cast<size_t>(s->Count()));
        for (int j = 0; j < s->Count(); ++j) {
            // With five control points, point 0 gets index 4 and point 4 gets index 0. Rays taken
            // in control point order would lead to the wrong targets.
            s->PM(j).m_pnt = s->Count() - 1 - j; // stored indices in reverse order
            v[static_cast<size_t>(s->Pnt(j))] =
                BRay<T>(SegEditPntAt(*s, iso[j]), SegEditV3<T>(0, 0, 1));
        }
        DynamicArray<BRay<T>> rays;
        SetRays(rays, v);
        SegPtr<T> e(s->CloneExtrude(rays, T(0.5)));
        ASSERT_TRUE(e);
        EXPECT_EQ(e->SegType(), s->SegType());
        for (int j = 0; j < s->Count(); ++j)
            EXPECT_V3_NEAR(SegEditPntAt(*e, iso[j]),
                           SegEditPntAt(*s, iso[j]) + SegEditV3<T>(0, 0, 0.5), tol)
                << j;
        EXPECT_TRUE(e->m_box.valid);
        // A stored index without a ray: none.
        s->PM(2).m_pnt = 40;
        EXPECT_EQ(s->CloneExtrude(rays, T(0.5)), nullptr);
    }
}

TYPED_TEST(SegEditT, CloneExtrudeClosedFollowsEveryIsoPoint) {
    using T = TypeParam;
    T const tol = SegEditEps<T>(1e-6, 1e-3);
    DynamicArray<Vec3<T>> ring;
    for (auto const& p : std::vector<std::array<double, 3>>{
             {3, 0, 0}, {2, 2, 0}, {-1, 2.5, 0}, {-3, 0, 0}, {-1, -2, 0}, {2, -2, 0}})
        ring.Add(SegEditV3<T>(p[0], p[1], p[2]), 8);
    NurbsSegment<T> s(ring, nullptr, static_cast<e_p>(3), true);
    ASSERT_TRUE(s.m_closed);
    int const n = s.TpCount();
    // The control points from n on repeat the first ones, so they share their stored indices, and
    // n rays are enough for the closed curve.
    for (int j = 0; j < s.Count(); ++j) s.PM(j).m_pnt = j % n;
    DynamicArray<T> iso;
    s.m_knot.Calc5IsoT(iso, 1, true, e_IsoRangeOpenEnd);
    ASSERT_EQ(iso.Length(), n);
    // Each ray leaves its iso point outwards in the plane and upwards.
    std::vector<BRay<T>> v;
    for (int j = 0; j < n; ++j) {
        Vec3<T> const P = SegEditPntAt<T>(s, iso[j]);
        v.push_back(BRay<T>(P, SegEditV3<T>(P.x * 0.1, P.y * 0.1, 1)));
    }
    DynamicArray<BRay<T>> rays;
    SetRays(rays, v);
    SegPtr<T> e(s.CloneExtrude(rays, T(0.5)));
    ASSERT_TRUE(e);
    EXPECT_TRUE(e->m_closed);
    for (int j = 0; j < n; ++j) {
        // The target is computed from the direction held in the ray, not from the vector it was
        // made from, so the test uses the same ray data as the extrusion.
        BRay<T> const& r = v[static_cast<size_t>(j)];
        EXPECT_V3_NEAR(SegEditPntAt(*e, iso[j]), r.origin + r.direction * T(0.5), tol) << j;
    }
    // The overlap points still repeat the first ones.
    for (int k = 0; k < e->Degree(); ++k)
        EXPECT_V3_NEAR(SegEditCp(*e, n + k), SegEditCp(*e, k), tol);
}

// ---- Moving control points ---------------------------------------------------------------------

TYPED_TEST(SegEditT, MoveCpMovesCartesianPositions) {
    using T = TypeParam;
    T const tol = SegEditEps<T>(1e-12, 1e-5);
    SegPtr<T> s = Cubic5<T>({1, 2, 0.5, 1, 3});
    std::vector<Vec3<T>> const before = SegEditCps(*s);
    Vec3<T> const v = SegEditV3<T>(1, -2, 0.5);
    // In homogeneous form (wx, wy, wz, w) a point has to be shifted by w times v: with weight 2
    // that is (2, -4, 1). Adding plain v would move that point only half as far, which is why the
    // curve has uneven weights.
    s->MoveCp(v);
    for (int j = 0; j < s->Count(); ++j) {
        EXPECT_V3_NEAR(SegEditCp(*s, j), before[j] + v, tol);
        EXPECT_NEAR(s->Weight(j), static_cast<T>(std::vector<double>{1, 2, 0.5, 1, 3}[j]), tol);
    }
    // The box is made invalid first, so it can only be valid afterwards if MoveCpBB rebuilt it.
    // This is the second shift by 1 in x, so the range 0 to 4 has become 2 to 6.
    s->m_box.valid = false;
    s->MoveCpBB(v);
    EXPECT_TRUE(s->m_box.valid);
    EXPECT_NEAR(s->m_box.min.x, T(2), tol);
    EXPECT_NEAR(s->m_box.max.x, T(6), tol);
}

TYPED_TEST(SegEditT, MoveKInterpolatesAlongTheChord) {
    using T = TypeParam;
    T const tol = SegEditEps<T>(1e-12, 1e-5);
    SegPtr<T> s = SegEditMakeCurve<T>({0, 0, 0, 1, 1, 1}, 2, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    // The amounts hold at the two ends, and inner points take a value between them by their
    // fraction of the chord. The middle point at x = 1 of 2 gets 0 + 0.5 * 2 = 1.
    s->MoveK(SegEditV3<T>(0, 0, 1), T(0), T(2));
    EXPECT_V3_NEAR(SegEditCp(*s, 0), SegEditV3<T>(0, 0, 0), tol);
    EXPECT_V3_NEAR(SegEditCp(*s, 1), SegEditV3<T>(1, 0, 1), tol);
    EXPECT_V3_NEAR(SegEditCp(*s, 2), SegEditV3<T>(2, 0, 2), tol);
    // A closed chord: every interior point moves by a.
    SegPtr<T> c = SegEditMakeCurve<T>({0, 0, 0, 0, 0.5, 1, 1, 1, 1}, 3,
                                      {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {1, -1, 0}, {0, 0, 0}});
    // Start and end coincide, so there is no chord to take a fraction of. The first point moves by
    // 3 with the inner ones, the last by 5, and the curve is open afterwards, from x = 3 to x = 5.
    c->MoveK(SegEditV3<T>(1, 0, 0), T(3), T(5));
    EXPECT_V3_NEAR(SegEditCp(*c, 0), SegEditV3<T>(3, 0, 0), tol);
    EXPECT_V3_NEAR(SegEditCp(*c, 1), SegEditV3<T>(4, 1, 0), tol);
    EXPECT_V3_NEAR(SegEditCp(*c, 2), SegEditV3<T>(5, 0, 0), tol);
    EXPECT_V3_NEAR(SegEditCp(*c, 3), SegEditV3<T>(4, -1, 0), tol);
    EXPECT_V3_NEAR(SegEditCp(*c, 4), SegEditV3<T>(5, 0, 0), tol);
    // Two points (a line).
    LineSegment<T> line(SegEditV3<T>(0, 0, 0), SegEditV3<T>(1, 0, 0));
    line.MoveK(SegEditV3<T>(0, 1, 0), T(-1), T(1));
    EXPECT_EQ(line.m_a.m_cp, SegEditV3<T>(0, -1, 0));
    EXPECT_EQ(line.m_b.m_cp, SegEditV3<T>(1, 1, 0));
}

// ---- Frames
// --------------------------------------------------------------------------------------

TYPED_TEST(SegEditT, TeleportRoundTripAndScale) {
    using T = TypeParam;
    T const tol = SegEditEps<T>(1e-10, 1e-4);
    SegPtr<T> s = Cubic5<T>({1, 2, 1, 0.5, 1});
    // A stored link that has to be gone after the transfer, because the curve leaves the position
    // of that stored point.
    s->PM(0).m_pnt = 3;
    std::vector<Vec3<T>> const orig = SegEditCps(*s);
    CSys<T> src;
    src.AllocI(SegEditV3<T>(1, 2, 3), SegEditV3<T>(1, 1, 0), SegEditV3<T>(0, 0, 1));
    CSys<T> dst;
    dst.AllocI(SegEditV3<T>(-4, 0, 2), SegEditV3<T>(0, 1, 1), SegEditV3<T>(1, 0, 0));
    s->Teleport(dst, src, T(1));
    EXPECT_EQ(s->PC(0).m_pnt, -1);
    EXPECT_TRUE(s->m_box.valid);
    for (int j = 0; j < s->Count(); ++j) {
        // The transfer is right if the local coordinates in dst equal the former ones in src, so
        // the test compares those and needs no world positions of its own.
        Vec3<T> l0;
        Vec3<T> l1;
        src.CalcPntWorldToCs(l0, orig[j]);
        dst.CalcPntWorldToCs(l1, SegEditCp(*s, j));
        EXPECT_V3_NEAR(l1, l0, tol);
        EXPECT_TRUE(s->m_box.min.x <= SegEditCp(*s, j).x && SegEditCp(*s, j).x <= s->m_box.max.x);
    }
    s->Teleport(src, dst, T(1));
    for (int j = 0; j < s->Count(); ++j) EXPECT_V3_NEAR(SegEditCp(*s, j), orig[j], tol);
    // Divisor 2 halves the local coordinates.
    s->Teleport(src, src, T(2));
    for (int j = 0; j < s->Count(); ++j)
        EXPECT_V3_NEAR(SegEditCp(*s, j), src.origin + (orig[j] - src.origin) * T(0.5), tol);
    // Divisor 0: nothing changes.
    std::vector<Vec3<T>> const now = SegEditCps(*s);
    // A division by 0 has no usable result, so the call must leave the control points bit for bit
    // the same.
    s->Teleport(dst, src, T(0));
    EXPECT_EQ(SegEditCps(*s), now);
}

TYPED_TEST(SegEditT, Teleport2PntMapsChordOntoChord) {
    using T = TypeParam;
    T const tol = SegEditEps<T>(1e-10, 1e-4);
    SegPtr<T> s = Cubic5<T>(); // chord (0,0,0)-(4,0,0) in z = 0
    std::vector<Vec3<T>> const orig = SegEditCps(*s);
    Vec3<T> const ns = SegEditV3<T>(1, 1, 0);
    Vec3<T> const ne = SegEditV3<T>(1, 3, 0); // chord turned by 90 degrees, length 2
    Vec3<T> const k = SegEditV3<T>(0, 0, 1);
    s->Teleport2Pnt(ns, ne, k, k);
    // The ends are compared exactly and the inner points with a tolerance: the ends must be the
    // given points themselves, without the rounding of the mapping, so that a neighbour ending
    // there still meets the curve.
    EXPECT_EQ(SegEditCp(*s, 0), ns);
    EXPECT_EQ(SegEditCp(*s, 4), ne);
    // Similarity: rotate (x, y) by +90 degrees, scale by 1/2, move to ns.
    for (int j = 0; j < s->Count(); ++j) {
        Vec3<T> const d = orig[j] - orig[0];
        // The scale is 2 / 4 = 0.5. Control point (1, 1, 0) turns to (-1, 1, 0), shrinks to (-0.5,
        // 0.5, 0) and lands on (0.5, 1.5, 0).
        EXPECT_V3_NEAR(SegEditCp(*s, j), ns + SegEditV3<T>(-d.y, d.x, d.z) * T(0.5), tol) << j;
    }
    // A chord of no length: unchanged.
    SegPtr<T> c = SegEditMakeCurve<T>({0, 0, 0, 1, 1, 1}, 2, {{0, 0, 0}, {1, 1, 0}, {0, 0, 0}});
    std::vector<Vec3<T>> const cb = SegEditCps(*c);
    c->Teleport2Pnt(ns, ne, k, k);
    EXPECT_EQ(SegEditCps(*c), cb);
}

TYPED_TEST(SegEditT, TransfWorldCsRoundTrip) {
    using T = TypeParam;
    T const tol = SegEditEps<T>(1e-10, 1e-4);
    SegPtr<T> s = Cubic5<T>({1, 2, 1, 0.5, 1});
    // Tilts the curve out of its plane with heights from 0 to 2, so that an error in the third
    // coordinate can't hide behind zeros.
    s->MoveK(SegEditV3<T>(0, 0, 1), T(0), T(2));
    std::vector<Vec3<T>> const orig = SegEditCps(*s);
    CSys<T> cs;
    cs.AllocI(SegEditV3<T>(1, -1, 2), SegEditV3<T>(1, 2, 0), SegEditV3<T>(0, 0, 1));
    s->TransfWorldToCs(cs, false);
    for (int j = 0; j < s->Count(); ++j) {
        Vec3<T> l;
        cs.CalcPntWorldToCs(l, orig[j]);
        EXPECT_V3_NEAR(SegEditCp(*s, j), l, tol);
    }
    s->TransfCsToWorld(cs);
    for (int j = 0; j < s->Count(); ++j) EXPECT_V3_NEAR(SegEditCp(*s, j), orig[j], tol);
    EXPECT_TRUE(s->m_box.valid);
    // With true the third local coordinate is dropped, and it must be exactly 0. With false, as
    // above, it is kept.
    s->TransfWorldToCs(cs, true);
    for (int j = 0; j < s->Count(); ++j) EXPECT_EQ(SegEditCp(*s, j).z, T(0));
}

// ---- Two segments
// --------------------------------------------------------------------------------

TYPED_TEST(SegEditT, AlignByStoredPoints) {
    using T = TypeParam;
    // Stored point indices of the ends of a and b, whether they share a point, and which of the
    // two lines must be reversed so that a ends where b starts.
    struct Case {
        int a0, a1, b0, b1;
        bool ok, revA, revB;
    };
    // In {1, 2, 3, 1} the shared point 1 is the start of a and the end of b, so both are reversed
    // to 2-1 and 1-3. In the last case all indices are equal, but -1 means no stored point and
    // must not count as a match.
    Case const cases[] = {
        {1, 2, 2, 3, true, false, false},  {1, 2, 3, 2, true, false, true},
        {1, 2, 1, 3, true, true, false},   {1, 2, 3, 1, true, true, true},
        {1, 2, 3, 4, false, false, false}, {-1, -1, -1, -1, false, false, false},
    };
    for (Case const& c : cases) {
        LineSegment<T> a(SegEditV3<T>(0, 0, 0), SegEditV3<T>(1, 0, 0), c.a0, c.a1, -1);
        LineSegment<T> b(SegEditV3<T>(5, 0, 0), SegEditV3<T>(6, 0, 0), c.b0, c.b1, -1);
        EXPECT_EQ(BaseSegment<T>::Align(a, b), c.ok);
        // The start index shows whether a line was reversed. In the cases without a match both
        // lines must keep their direction.
        EXPECT_EQ(a.m_a.m_pnt, c.revA ? c.a1 : c.a0);
        EXPECT_EQ(b.m_a.m_pnt, c.revB ? c.b1 : c.b0);
        if (c.ok) {
            EXPECT_EQ(a.m_b.m_pnt, b.m_a.m_pnt);
        }
    }
}

TYPED_TEST(SegEditT, AlignByPositions) {
    using T = TypeParam;
    T const tol = SegEditEps<T>(1e-6, 1e-4);
    Vec3<T> const P = SegEditV3<T>(1, 1, 0);
    // Half a tolerance off in x and y, so the ends match without being equal. That lets the checks
    // below show that Align only reverses and doesn't pull the two ends together.
    Vec3<T> const Pn = P + SegEditV3<T>(tol / 2, -tol / 2, 0);
    // 0: a ends at b's start; 1: both end there; 2: both start there; 3: a starts at b's end.
    for (int which = 0; which < 4; ++which) {
        LineSegment<T> a(SegEditV3<T>(0, 0, 0), P);
        LineSegment<T> b(Pn, SegEditV3<T>(2, 0, 0));
        if (which >= 2) a.Reverse();
        if (which == 1 || which == 3) b.Reverse();
        EXPECT_TRUE(BaseSegment<T>::Align(a, b, tol)) << which;
        EXPECT_EQ(a.m_b.m_cp, P) << which;
        EXPECT_EQ(b.m_a.m_cp, Pn) << which;
        EXPECT_EQ(a.m_a.m_cp, SegEditV3<T>(0, 0, 0)) << which;
    }
    // Apart by exactly tol on one axis: no match.
    LineSegment<T> a(SegEditV3<T>(0, 0, 0), P);
    // The limit itself doesn't count as a match here, unlike in NearV. The offset is in z because
    // P.z is 0 and the difference is then exactly tol, while 1 + tol would be rounded.
    LineSegment<T> b(P + SegEditV3<T>(0, 0, tol), SegEditV3<T>(2, 0, 0));
    EXPECT_FALSE(BaseSegment<T>::Align(a, b, tol));
    EXPECT_EQ(a.m_b.m_cp, P);
}

TYPED_TEST(SegEditT, AverageCP) {
    using T = TypeParam;
    T const tol = SegEditEps<T>(1e-12, 1e-5);
    SegPtr<T> a = Cubic5<T>();
    SegPtr<T> b = Cubic5<T>();
    b->MoveCp(SegEditV3<T>(0, 0, 2));
    a->PM(1).m_pnt = 5;
    // The result is written into a: 0.25 * 0 + 0.75 * 2 = 1.5 in z. The averaged points no longer
    // lie on stored points, so the reference set just before has to be detached.
    ASSERT_TRUE(BaseSegment<T>::AverageCP(*a, *b, T(0.25), T(0.75)));
    for (int j = 0; j < a->Count(); ++j) {
        EXPECT_NEAR(SegEditCp(*a, j).z, T(1.5), tol);
        EXPECT_EQ(a->Pnt(j), -1);
    }
    SegPtr<T> c = Cubic4<T>();
    a->PM(1).m_pnt = 5;
    std::vector<Vec3<T>> const before = SegEditCps(*a);
    // Five control points can't be paired with four, so the call fails and the positions stay. A
    // caller must still expect the references of a to be lost.
    EXPECT_FALSE(BaseSegment<T>::AverageCP(*a, *c, T(0.5), T(0.5)));
    EXPECT_EQ(a->Pnt(1), -1); // detached even on failure
    EXPECT_EQ(SegEditCps(*a), before);
}

TYPED_TEST(SegEditT, ConnectPosTanGivesSharedJoint) {
    using T = TypeParam;
    T const tol = SegEditEps<T>(1e-10, 1e-4);
    SegPtr<T> a = Cubic5<T>({1, 2, 1, 0.5, 1});
    SegPtr<T> b = Cubic4<T>();
    b->MoveCp(SegEditV3<T>(4.5, 0.5, 0.25));
    // Both tangent rays are read first, because ConnectPosTan changes both segments. a ends at (4,
    // 0, 0) and b starts at (4.5, 0.5, 0.25), so the joint M is (4.25, 0.25, 0.125).
    BRay<T> const ra = TanAt(*a, a->EndT());
    BRay<T> const rb = TanAt(*b, b->StartT());
    Vec3<T> const M = (ra.origin + rb.origin) * T(0.5);
    ASSERT_TRUE(BaseSegment<T>::ConnectPosTan(*a, *b));
    EXPECT_V3_NEAR(SegEditPntAt(*a, a->EndT()), M, tol);
    EXPECT_V3_NEAR(SegEditPntAt(*b, b->StartT()), M, tol);
    Vec3<T> const ta = TanAt(*a, a->EndT()).direction;
    Vec3<T> const tb = TanAt(*b, b->StartT()).direction;
    EXPECT_TRUE(Parallel(ta, tb, tol));
    // The joint tangent is the sum of the two old end directions, which halves the angle between
    // them when both are unit vectors.
    Vec3<T> const D = (ra.direction + rb.direction).Unit();
    EXPECT_TRUE(Parallel(ta, D, tol));

    // Three control points: nothing.
    SegPtr<T> c = SegEditMakeCurve<T>({0, 0, 0, 1, 1, 1}, 2, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}});
    std::vector<Vec3<T>> const ab = SegEditCps(*a);
    std::vector<Vec3<T>> const cb = SegEditCps(*c);
    // Both argument orders are tried, and neither segment may change, so the point count has to be
    // checked on both before anything is moved.
    EXPECT_FALSE(BaseSegment<T>::ConnectPosTan(*a, *c));
    EXPECT_FALSE(BaseSegment<T>::ConnectPosTan(*c, *a));
    EXPECT_EQ(SegEditCps(*a), ab);
    EXPECT_EQ(SegEditCps(*c), cb);
}

TYPED_TEST(SegEditT, FixEndNormalsMakesTangentsFollowRays) {
    using T = TypeParam;
    T const tol = SegEditEps<T>(1e-10, 1e-4);
    BRay<T> const rs4(SegEditV3<T>(0, 0, 0), SegEditV3<T>(1, 2, 0));
    BRay<T> const re4(SegEditV3<T>(4, 0, 0), SegEditV3<T>(1, -2, 0));
    SegPtr<T> s = Cubic5<T>({1, 2, 1, 0.5, 1});
    Vec3<T> const mid = SegEditCp(*s, 2);
    // The points next to the ends are projected onto the rays. For (1, 1, 0) on the direction (1,
    // 2, 0) the factor is 3 / 5 = 0.6, which gives (0.6, 1.2, 0). Likewise (3, 1, 0) goes to (3.4,
    // 1.2, 0) on the end ray. The middle control point has no part in the end tangents and stays.
    s->FixEndNormals(rs4, re4);
    EXPECT_TRUE(Parallel(TanAt(*s, s->StartT()).direction, rs4.direction, tol));
    EXPECT_TRUE(Parallel(TanAt(*s, s->EndT()).direction, re4.direction, tol));
    EXPECT_V3_NEAR(SegEditCp(*s, 1), SegEditV3<T>(0.6, 1.2, 0), tol);
    EXPECT_V3_NEAR(SegEditCp(*s, 3), SegEditV3<T>(3.4, 1.2, 0), tol);
    EXPECT_EQ(SegEditCp(*s, 2), mid);
    BRay<T> const rs(SegEditV3<T>(0, 0, 0), SegEditV3<T>(1, 1, 0));
    BRay<T> const re(SegEditV3<T>(4, 0, 0), SegEditV3<T>(1, -1, 0));
    // Three points: the middle one on the crossing of the two rays.
    SegPtr<T> q = SegEditMakeCurve<T>({0, 0, 0, 1, 1, 1}, 2, {{0, 0, 0}, {2, 5, 0}, {4, 0, 0}});
    BRay<T> const re2(SegEditV3<T>(4, 0, 0), SegEditV3<T>(-1, 1, 0));
    // With three points the middle one sets both end tangents, so it must lie on both rays at
    // once. (s, s) and (4 - s, s) meet at s = 2, which is (2, 2, 0).
    q->FixEndNormals(rs, re2);
    EXPECT_V3_NEAR(SegEditCp(*q, 1), SegEditV3<T>(2, 2, 0), tol);
    // Parallel rays: the middle point stays.
    q->FixEndNormals(rs, BRay<T>(SegEditV3<T>(4, 0, 0), SegEditV3<T>(1, 1, 0)));
    EXPECT_V3_NEAR(SegEditCp(*q, 1), SegEditV3<T>(2, 2, 0), tol);
    // Two points: nothing.
    LineSegment<T> line(SegEditV3<T>(0, 0, 0), SegEditV3<T>(1, 0, 0));
    line.FixEndNormals(rs, re);
    EXPECT_EQ(line.m_b.m_cp, SegEditV3<T>(1, 0, 0));
}

// ---- Merging onto stored points ----------------------------------------------------------------

TYPED_TEST(SegEditT, MergeOntoListedStoredPoints) {
    using T = TypeParam;
    Points<T> store;
    int const p0 = store.AddPoint(SegEditV3<T>(0, 0, 0), 8);
    int const p1 = store.AddPoint(SegEditV3<T>(1, 0, 0), 8);
    int const q1 = store.AddPoint(SegEditV3<T>(1.0004, 0, 0), 8);
    int const far = store.AddPoint(SegEditV3<T>(1.01, 0, 0), 8);
    LineSegment<T> seg(SegEditV3<T>(0, 0, 0), SegEditV3<T>(1, 0, 0), p0, p1, -1);
    DynamicArray<int> idx;
    // The point out of reach is listed first, so simply taking the first entry would fail the
    // test. It is 0.01 away from the segment's end, q1 only 0.0004, with a tolerance of 0.001.
    idx.Add(far, 2);
    idx.Add(q1, 2);
    // The return value counts the references that were moved. The start at p0 is 1 away from the
    // listed points and keeps its index.
    EXPECT_EQ(BaseSegment<T>::Merge(store, seg, idx, T(0.001)), 1);
    EXPECT_EQ(seg.m_b.m_pnt, q1);
    // The end takes over the stored position exactly, so that index and coordinates still agree
    // after the merge.
    EXPECT_EQ(seg.m_b.m_cp, store.m_pnts[q1].m_pos);
    EXPECT_EQ(seg.m_a.m_pnt, p0);
    // Already there: nothing more.
    EXPECT_EQ(BaseSegment<T>::Merge(store, seg, idx, T(0.001)), 0);
    // Tolerance 0 merges nothing.
    DynamicArray<int> back;
    back.Add(p1, 2);
    EXPECT_EQ(BaseSegment<T>::Merge(store, seg, back, T(0)), 0);
    // Indices outside the store are skipped.
    DynamicArray<int> bad;
    // One index below the range and one above the last of the four stored points. The tolerance of
    // 1 is wide, so the result 0 comes from the index check and not from the distance.
    bad.Add(-1, 2);
    bad.Add(99, 2);
    EXPECT_EQ(BaseSegment<T>::Merge(store, seg, bad, T(1)), 0);
}

TYPED_TEST(SegEditT, MergeWithOtherSegment) {
    using T = TypeParam;
    Points<T> store;
    int const a0 = store.AddPoint(SegEditV3<T>(0, 0, 0), 8);
    int const a1 = store.AddPoint(SegEditV3<T>(1, 0, 0), 8);
    int const b0 = store.AddPoint(SegEditV3<T>(1, 0.0001, 0), 8);
    int const b1 = store.AddPoint(SegEditV3<T>(3, 0, 0), 8);
    LineSegment<T> seg(SegEditV3<T>(0, 0, 0), SegEditV3<T>(1, 0, 0), a0, a1, -1);
    SegPtr<T> other = Cubic4<T>();
    for (int j = 0; j < 4; ++j) other->PM(j).m_pnt = b1;
    // Stored point b0 is 0.0001 away from the end of seg, while this control point itself sits at
    // (0, 0, 0), on the start of seg. As the end is expected to merge and the start is not, the
    // distance must be taken between the stored points.
    other->PM(0).m_pnt = b0;
    other->PM(0).m_refresh = 2;
    other->ChangeWeight(0, T(2));
    EXPECT_EQ(BaseSegment<T>::Merge(store, seg, *other, T(0.001)), 1);
    EXPECT_EQ(seg.m_b.m_pnt, b0);
    // The whole reference is taken over, with its refresh state and the position held by the other
    // segment, not only the index.
    EXPECT_EQ(seg.m_b.m_refresh, 2);
    EXPECT_EQ(seg.m_b.m_cp, SegEditCp(*other, 0));
    EXPECT_EQ(seg.m_a.m_pnt, a0);

    // MergeP: reference by reference.
    LineSegment<T> x(SegEditV3<T>(5, 5, 5), SegEditV3<T>(6, 6, 6));
    // No distance is involved: x lies far from seg and still takes over both references with their
    // positions. The segments must have the same number of control points, so the cubic with four
    // is refused below and x stays as it is.
    EXPECT_TRUE(x.MergeP(store, seg));
    EXPECT_EQ(x.m_a.m_pnt, a0);
    EXPECT_EQ(x.m_b.m_pnt, b0);
    EXPECT_EQ(x.m_b.m_cp, seg.m_b.m_cp);
    EXPECT_FALSE(x.MergeP(store, *other));
    EXPECT_EQ(x.m_a.m_pnt, a0);
}

TYPED_TEST(SegEditT, MergeSelfP) {
    using T = TypeParam;
    Points<T> store;
    int const i0 = store.AddPoint(SegEditV3<T>(0, 0, 0), 8);
    int const i1 = store.AddPoint(SegEditV3<T>(2, 2, 0), 8);
    int const i2 = store.AddPoint(SegEditV3<T>(0.0001, 0, 0), 8);
    SegPtr<T> s =
        SegEditMakeCurve<T>({0, 0, 0, 1, 1, 1}, 2, {{0, 0, 0}, {2, 2, 0}, {0.0001, 0, 0}});
    s->PM(0).m_pnt = i0;
    s->PM(1).m_pnt = i1;
    s->PM(2).m_pnt = i2;
    // Stored points i0 and i2 are 0.0001 apart. Tolerance 0 must leave them separate, while 0.001
    // joins them.
    EXPECT_EQ(s->MergeSelfP(store, T(0)), 0);
    // The box is current before the merge, so the checks after it show that it still fits the
    // control points, from 0 to 2 in x.
    s->RefreshBox();
    EXPECT_EQ(s->MergeSelfP(store, T(0.001)), 1);
    // The later reference moves onto the earlier one and takes its position, which closes the
    // curve. A second run finds nothing left to join and returns 0.
    EXPECT_EQ(s->Pnt(2), i0);
    EXPECT_EQ(SegEditCp(*s, 2), SegEditV3<T>(0, 0, 0));
    EXPECT_EQ(s->m_box.max.x, T(2));
    EXPECT_EQ(s->m_box.min.x, T(0));
    EXPECT_EQ(s->MergeSelfP(store, T(0.001)), 0);
    // Two references are enough for a merge. Afterwards both ends of the line refer to the same
    // stored point.
    LineSegment<T> one(SegEditV3<T>(0, 0, 0), SegEditV3<T>(0, 0, 0), i0, i2, -1);
    EXPECT_EQ(one.MergeSelfP(store, T(0.001)), 1);
    EXPECT_EQ(one.m_b.m_pnt, i0);
}
