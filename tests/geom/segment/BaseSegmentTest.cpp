/*
 * Exercises the three segment kinds (line, B-spline, NURBS) through their common base: creating,
 * converting, copying, comparing and marking control points as changed. Each test runs once per
 * type in RealTypes. Test points pass through Weighted into homogeneous form, and the factory and
 * clone results are raw pointers that SegPtr takes over. Expected values are mostly short binary
 * fractions, so they can be compared exactly.
 */
#include "geom/segment/BaseSegment.h"

#include "SegRef.h"
#include "geom/segment/BSplineSegment.h"
#include "geom/segment/LineSegment.h"
#include "geom/segment/NurbsSegment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

template <class T>
class BaseSegT : public ::testing::Test {};
TYPED_TEST_SUITE(BaseSegT, RealTypes);

namespace {

template <class T>
ObjectArray<PntPw<T>> Weighted(std::vector<std::array<double, 3>> const& p,
                               std::vector<double> const& w) {
    return MakePw<T>(MakeHom(p, w));
}

// Owns what CreateEmptySeg, CreateBNSegFnc and the clone calls return; without it each test would
// have to delete the segment through the base pointer itself.
template <class T>
using SegPtr = std::unique_ptr<BaseSegment<T>>;

} // namespace

TYPED_TEST(BaseSegT, EmptySegmentsOfEachKind) {
    using T = TypeParam;
    // 3 and -1 lie just outside the kinds 0 to 2 that the loop below covers; such a value gives
    // null rather than a default kind.
    EXPECT_EQ(BaseSegment<T>::CreateEmptySeg(static_cast<e_SegType>(3)), nullptr);
    EXPECT_EQ(BaseSegment<T>::CreateEmptySeg(static_cast<e_SegType>(-1)), nullptr);
    for (int k = 0; k < 3; ++k) {
        SegPtr<T> s(BaseSegment<T>::CreateEmptySeg(static_cast<e_SegType>(k)));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->SegType(), k);
        EXPECT_EQ(s->IsLSEG(), k == 0);
        EXPECT_EQ(s->IsBSEG(), k == 1);
        EXPECT_EQ(s->IsNSEG(), k == 2);
        EXPECT_FALSE(s->m_closed);
        EXPECT_EQ(s->m_flags, f_SegNone);
        EXPECT_EQ(s->m_id, -1);
        EXPECT_FALSE(s->m_box.valid);
        EXPECT_EQ(s->m_bubble.axis, -1);
        EXPECT_EQ(s->m_attach.m_obj, nullptr);
        // A line has its two ends as fixed members, so it counts 2 points even when empty and has
        // no knot object. The other kinds do return a knot object, with zero entries, and report
        // degree -1.
        if (k > 0) {
            EXPECT_EQ(s->Count(), 0);
            EXPECT_EQ(s->Degree(), -1);
            EXPECT_EQ(s->Knot()->Count(), 0);
            EXPECT_FALSE(s->IsLength());
        } else {
            EXPECT_EQ(s->Count(), 2);
            EXPECT_EQ(s->PC(0).m_pnt, -1);
            EXPECT_EQ(s->Knot(), nullptr);
        }
        // Knot removal on a line answers neutrally; a B-spline with nothing to remove clones
        // itself unchanged.
        SegPtr<T> r(s->CloneRemoveKnots(DynamicArray<int>()));
        if (k == 0) {
            EXPECT_EQ(r, nullptr);
        } else if (k == 1) {
            ASSERT_NE(r, nullptr);
            EXPECT_TRUE(r->IsBSEG());
            EXPECT_EQ(r->Count(), 0);
        }
    }
}

TYPED_TEST(BaseSegT, FactoryChoosesTheKindByTheWeights) {
    using T = TypeParam;
    // A knot vector needs points + degree + 1 values: 2 + 1 + 1 = 4 for k1 and 3 + 2 + 1 = 6 for
    // k2.
    BKnot<T> const k1 = MakeKnot<T>({0, 0, 1, 1}, 1);
    BKnot<T> const k2 = MakeKnot<T>({0, 0, 0, 1, 1, 1}, 2);
    std::vector<std::array<double, 3>> const two = {{0, 0, 0}, {1, 0, 0}};
    std::vector<std::array<double, 3>> const three = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}};
    // One point is too few for degree 1, which needs two, so the factory returns null.
    EXPECT_EQ(CreateBNSegFnc(Weighted<T>({{0, 0, 0}}, {}), k1, 0, e_SegIdTag), nullptr);

    // Weights 1 and 2 differ, yet the result is a B-spline: with only two points the curve is the
    // same straight line whatever the positive weights are.
    SegPtr<T> a(CreateBNSegFnc(Weighted<T>(two, {1, 2}), k1, 3, e_SegIdTag));
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->IsBSEG());
    EXPECT_EQ(a->m_id, 3);
    Vec3<T> p;
    a->CalcCp(p, 1); // Euclidean position: the homogeneous one divided by the weight
    EXPECT_EQ(p, Vec3<T>(1, 0, 0));

    // Three points with a middle weight of 1.5 bend the curve differently from equal weights, so
    // the weights must be kept and a NURBS segment results.
    SegPtr<T> b(CreateBNSegFnc(Weighted<T>(three, {1, 1.5, 1}), k2, -1, e_SegIdTag));
    EXPECT_TRUE(b->IsNSEG());
    EXPECT_EQ(b->m_id, -1);
    EXPECT_EQ(b->Weight(1), T(1.5));
    EXPECT_TRUE(b->m_box.valid);

    SegPtr<T> c(CreateBNSegFnc(Weighted<T>(three, {1, 1, 1}), k2, 2, e_SegIdTag));
    EXPECT_TRUE(c->IsBSEG());
    Vec3<T> mid;
    // At 0.5 the quadratic blends the points with 0.25, 0.5 and 0.25: x = 0.5 * 1 + 0.25 * 2 = 1,
    // y = 0.5 * 1 = 0.5.
    c->CalcPnt(mid, T(0.5));
    EXPECT_EQ(mid, Vec3<T>(1, 0.5, 0));

    auto nanW = Weighted<T>(three, {});
    // NaN compares unequal to everything, itself included, so it must not slip through as an equal
    // weight; the factory has to choose NURBS here.
    nanW[2].m_pw.w = std::numeric_limits<T>::quiet_NaN();
    SegPtr<T> d(CreateBNSegFnc(nanW, k2, 0, e_SegIdTag));
    EXPECT_TRUE(d->IsNSEG());
}

TYPED_TEST(BaseSegT, LineClonedAsReversedNurbs) {
    using T = TypeParam;
    LineSegment<T> line(Vec3<T>(1, 2, 3), Vec3<T>(4, 5, 6));
    // Only the second end gets a link and an interval, so the reversed clone shows whether these
    // travel with their point: they must turn up at index 0.
    line.m_b.m_pnt = 8;
    line.m_b.m_uv = Interval{2, 1};
    SegPtr<T> n(BaseSegment<T>::Clone(line, e_SegNurbs, e_Rev));
    ASSERT_NE(n, nullptr);
    EXPECT_TRUE(n->IsNSEG());
    EXPECT_EQ(n->Count(), 2);
    EXPECT_EQ(n->Degree(), 1);
    EXPECT_EQ(n->Weight(0), T(1));
    EXPECT_EQ(n->Weight(1), T(1));
    Vec3<T> p;
    n->CalcCp(p, 0);
    EXPECT_EQ(p, Vec3<T>(4, 5, 6));
    EXPECT_EQ(n->Pnt(0), 8);
    EXPECT_EQ(n->DUvC(0), (Interval{2, 1}));
    // Measured from the reversed start, x = 4 - 0.25 * 3 = 3.25; a forward clone would give 1.75.
    n->CalcPnt(p, T(0.25));
    EXPECT_EQ(p, Vec3<T>(3.25, 4.25, 5.25));

    SegPtr<T> b(BaseSegment<T>::Clone(line, e_SegBSpline, e_Fwd));
    EXPECT_TRUE(b->IsBSEG());
    EXPECT_EQ(b->Count(), 2);
    b->CalcPnt(p, T(0.5));
    EXPECT_EQ(p, Vec3<T>(2.5, 3.5, 4.5));
    EXPECT_EQ(BaseSegment<T>::Clone(line, static_cast<e_SegType>(5), e_Fwd), nullptr);

    // A B-spline segment converts into a NURBS segment with weight 1 and the same shape.
    SegPtr<T> n2(BaseSegment<T>::Clone(*b, e_SegNurbs, e_Fwd));
    // The source is now the B-spline clone, so its knots must be carried over, not rebuilt.
    EXPECT_TRUE(n2->Knot()->IsEqualKnot(*b->Knot()));
    n2->CalcPnt(p, T(0.5));
    EXPECT_EQ(p, Vec3<T>(2.5, 3.5, 4.5));
}

TYPED_TEST(BaseSegT, CopyWithDetachKeepsPositions) {
    using T = TypeParam;
    auto pw = Weighted<T>({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, {1, 2, 1});
    // Link, refresh state and interval all get values other than the detached ones, so a field
    // that Copy fails to reset is noticed.
    for (int i = 0; i < 3; ++i) {
        pw[i].m_pnt = 10 + i;
        pw[i].m_refresh = 2;
        pw[i].m_uv = Interval{i, 1};
    }
    NurbsSegment<T> src(pw, MakeKnot<T>({0, 0, 0, 1, 1, 1}, 2), 4, e_SegIdTag);
    NurbsSegment<T> dst;
    // With true, Copy resets the per-point links, states and intervals but keeps the id and the
    // homogeneous points, weight 2 included.
    dst.Copy(src, true);
    EXPECT_EQ(dst.m_id, 4);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(dst.Pnt(i), -1);
        EXPECT_EQ(dst.PC(i).m_refresh, -1);
        EXPECT_EQ(dst.DUvC(i), Interval{});
        EXPECT_EQ(dst.m_cp[i].m_pw, src.m_cp[i].m_pw);
    }
    // Clone keeps the links and states; CloneNoPnt is the detached counterpart.
    SegPtr<T> keep(src.Clone());
    EXPECT_EQ(keep->Pnt(1), 11);
    EXPECT_EQ(keep->PC(1).m_refresh, 2);
    SegPtr<T> free(src.CloneNoPnt());
    EXPECT_EQ(free->Pnt(1), -1);
}

TYPED_TEST(BaseSegT, CopySegKeepsAnInvalidSourceBoxOut) {
    using T = TypeParam;
    NurbsSegment<T> a(Vec3<T>(0, 0, 0), Vec3<T>(1, 1, 1));
    NurbsSegment<T> b(Vec3<T>(5, 5, 5), Vec3<T>(6, 6, 6));
    // The box keeps its numbers and only loses its valid mark, so copying it regardless would show
    // up as a maximum of 6 instead of 1.
    b.m_box.valid = false;
    b.m_id = 9;
    b.m_flags = f_SegTanExt;
    a.CopySeg(b);
    EXPECT_TRUE(a.m_box.valid);
    EXPECT_EQ(a.m_box.max, Vec3<T>(1, 1, 1));
    EXPECT_EQ(a.m_id, 9);
    // The id is taken from the source but the flags are not: f_SegTanExt does not arrive.
    EXPECT_EQ(a.m_flags, f_SegNone);
    b.m_box.valid = true;
    a.CopySeg(b);
    EXPECT_EQ(a.m_box.max, Vec3<T>(6, 6, 6));
}

TYPED_TEST(BaseSegT, TopologicalPointsOfClosedAndOpenSegments) {
    using T = TypeParam;
    std::vector<std::array<double, 3>> const pts = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0},
                                                    {0, 0, 0}, {2, 0, 0}, {2, 2, 0}};
    // Eleven knots for 7 points of degree 3, evenly spaced by 0.25. The last three points repeat
    // the first three, which closes the curve and leaves 7 - 3 = 4 distinct points.
    NurbsSegment<T> c(Weighted<T>(pts, {}),
                      MakeKnot<T>({-0.75, -0.5, -0.25, 0, 0.25, 0.5, 0.75, 1, 1.25, 1.5, 1.75}, 3),
                      -1, e_SegIdTag);
    ASSERT_TRUE(c.m_closed);
    EXPECT_EQ(c.TpCount(), 4);
    // Point i and its repeat i + 4 form a pair, original first, whichever index is asked for: 1
    // and 5 give the same answer.
    auto a = c.TpSPC(1);
    EXPECT_EQ(a.first, &c.PC(1));
    EXPECT_EQ(a.second, &c.PC(5));
    auto b = c.TpSPC(5);
    EXPECT_EQ(b.first, &c.PC(1));
    EXPECT_EQ(b.second, &c.PC(5));
    // Index 3 has no repeat, since 3 + 4 = 7 is past the last index 6; asking for 7 itself gives
    // null.
    auto m = c.TpSPM(3);
    EXPECT_EQ(m.first, &c.PM(3));
    EXPECT_EQ(m.second, nullptr);
    EXPECT_EQ(c.TpSPC(7).first, nullptr);

    NurbsSegment<T> o(Weighted<T>({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {}),
                      MakeKnot<T>({0, 0, 0, 1, 1, 1}, 2), -1, e_SegIdTag);
    auto e = o.TpSPC(2);
    EXPECT_EQ(e.first, &o.PC(2));
    EXPECT_EQ(e.second, nullptr);

    // The overlap points follow their originals; an open segment is left alone.
    c.m_cp[1].m_pnt = 6;
    c.m_cp[1].m_pw = Vec4<T>(3, 3, 3, 1);
    c.RefreshOverlapP();
    EXPECT_EQ(c.m_cp[5].m_pnt, 6);
    EXPECT_EQ(c.m_cp[5].m_pw, Vec4<T>(3, 3, 3, 1));
    o.m_cp[2].m_pnt = 4;
    o.RefreshOverlapP();
    EXPECT_EQ(o.m_cp[0].m_pnt, -1);
    EXPECT_EQ(o.m_cp[2].m_pnt, 4);
}

TYPED_TEST(BaseSegT, DirtyStates) {
    using T = TypeParam;
    NurbsSegment<T> s(Weighted<T>({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 2, 0}}, {}),
                      MakeKnot<T>({0, 0, 0, 0, 1, 1, 1, 1}, 3), -1, e_SegIdTag);
    s.m_cp[0].m_pnt = 1; // linked, state -1
    s.m_cp[1].m_pnt = 2;
    s.m_cp[1].m_refresh = 3; // new point
    s.m_cp[2].m_pnt = -1;    // free
    s.m_cp[3].m_pnt = 4;
    s.m_cp[3].m_refresh = 2;
    // Marks a point 0 only if it is linked and still at -1. States 2 and 3 survive, and the free
    // point stays at -1.
    s.DirtyNonRemapPnt();
    EXPECT_EQ(s.m_cp[0].m_refresh, 0);
    EXPECT_EQ(s.m_cp[1].m_refresh, 3);
    EXPECT_EQ(s.m_cp[2].m_refresh, -1);
    EXPECT_EQ(s.m_cp[3].m_refresh, 2);
    // Unlike the call before, this resets each linked point to 0 whatever its state; the free
    // point is again skipped.
    s.DirtyPnt();
    EXPECT_EQ(s.m_cp[1].m_refresh, 0);
    EXPECT_EQ(s.m_cp[2].m_refresh, -1);
    EXPECT_EQ(s.m_cp[3].m_refresh, 0);
    s.ClearPnt();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(s.Pnt(i), -1);
        EXPECT_EQ(s.PC(i).m_refresh, -1);
    }
    // ChangeP takes a reference whole, weight included.
    PntPw<T> r;
    r.m_pw = Vec4<T>(2, 4, 6, 2);
    r.m_pnt = 5;
    r.m_refresh = 3;
    s.ChangeP(2, r);
    EXPECT_EQ(s.m_cp[2].m_pw, r.m_pw);
    EXPECT_EQ(s.Pnt(2), 5);
    EXPECT_EQ(s.PC(2).m_refresh, 3);
}

TYPED_TEST(BaseSegT, EqualityNeedsTheSameKind) {
    using T = TypeParam;
    LineSegment<T> line(Vec3<T>(0, 0, 0), Vec3<T>(1, 0, 0));
    line.m_a.m_pnt = 0;
    line.m_b.m_pnt = 1;
    SegPtr<T> b(BaseSegment<T>::Clone(line, e_SegBSpline, e_Fwd));
    // Both directions are checked because each kind has its own comparison; the same points and
    // links do not make a line equal to a B-spline.
    EXPECT_FALSE(line.IsEqual(*b));
    EXPECT_FALSE(b->IsEqual(line));
    SegPtr<T> l2(line.Clone());
    EXPECT_TRUE(line.IsEqual(*l2));
    SegPtr<T> b2(b->Clone());
    EXPECT_TRUE(b->IsEqual(*b2));
}

TYPED_TEST(BaseSegT, ScratchArraysAreEmptiedAndSeparate) {
    using T = TypeParam;
    {
        auto k = BaseSegment<T>::KnotTBuffScopeSL();
        k.GetObj()->m_value.Add(T(1), 4);
        // Taken while k is still held, so the two must not share storage: adding to one leaves the
        // other's length at 1.
        auto i = BaseSegment<T>::InsertTBuffScopeSL();
        EXPECT_EQ(i.GetObj()->m_value.Length(), 0);
        i.GetObj()->m_value.Add(T(2), 4);
        EXPECT_EQ(k.GetObj()->m_value.Length(), 1);
    }
    // Both earlier scopes have ended, so the value added to the knot array must no longer be
    // there.
    auto k = BaseSegment<T>::KnotTBuffScopeSL();
    EXPECT_EQ(k.GetObj()->m_value.Length(), 0);
}

TYPED_TEST(BaseSegT, LineBasics) {
    using T = TypeParam;
    // A 6-8-10 triangle gives a length of exactly 10, and a quarter of it, 2.5, is exact in float
    // too.
    LineSegment<T> l(Vec3<T>(0, 0, 0), Vec3<T>(0, 6, 8));
    EXPECT_EQ(l.CalcLength(), T(10));
    EXPECT_EQ(l.CalcLengthRaw(), T(10));
    EXPECT_EQ(l.CalcLength(T(0.25)), T(2.5));
    EXPECT_EQ(l.CalcLengthT(T(2.5)), T(0.25));
    EXPECT_TRUE(l.IsLength());
    EXPECT_EQ(l.TpCount(), 2);
    EXPECT_EQ(l.LoopCount(false), 1);
    DynamicArray<T> iso;
    l.CalcNewtonIsoDivT(iso, 3, false);
    ASSERT_EQ(iso.Length(), 2);
    EXPECT_EQ(iso[1], T(1));
    // The same array is passed again; length 1 after 2 shows that old entries are dropped, not
    // appended to.
    l.CalcNewtonIsoDivT(iso, 3, true);
    EXPECT_EQ(iso.Length(), 1);
    BKnot<T> k;
    l.CalcKnot(k);
    EXPECT_TRUE(k.IsEqualKnot(MakeKnot<T>({0, 0, 1, 1}, 1)));
    EXPECT_EQ(l.m_box.max, Vec3<T>(0, 6, 8));
}
