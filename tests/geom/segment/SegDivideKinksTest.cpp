// The knot-level division tools (kink insertion, explosion at kinks, crop between kinks) and the
// crop of the curved kinds built on them.

#include "SegDivideFixture.h"

#include <limits>
#include <memory>

using namespace segdiv;

template <class T>
class SegDivKinksT : public ::testing::Test {};
TYPED_TEST_SUITE(SegDivKinksT, RealTypes);

namespace {

template <class T>
using SegPtr = std::unique_ptr<BaseSegment<T>>;

// Both curved kinds over the same open polygon.
template <class T>
std::vector<SegPtr<T>> OpenKinds() {
    std::vector<SegPtr<T>> v;
    v.emplace_back(MakeOpenBSpline<T>());
    v.emplace_back(MakeOpenNurbs<T>());
    return v;
}

// The length of the run of knots equal to v.
template <class T>
int Multiplicity(BaseSegment<T> const& s, T v) {
    int m = 0;
    BKnot<T> const& k = *s.Knot();
    for (int j = 0; j < k.Count(); ++j) m += k[j] == v ? 1 : 0;
    return m;
}

// A clamped cubic with a kink at 0.5: knots 0^4 0.5^4 1^4, eight control points 10 .. 17.
template <class T>
BaseSegment<T>* MakeKinked(std::vector<double> const& knots, int cps) {
    DynamicArray<Vec3<T>> pts;
    for (int j = 0; j < cps; ++j)
        pts.Add(Vec3<T>(static_cast<T>(j), static_cast<T>((j * 7) % 5), static_cast<T>(j % 2)),
                cps);
    // A curve through a kink is continuous when the points on both sides of it coincide.
    for (int j = 4; j < cps && knots[j + 3] == 0.5; ++j) pts[j] = pts[3];
    auto* s = new NurbsSegment<T>(pts, nullptr, e_p3, false);
    BKnot<T> k;
    for (double x : knots) k.Add(static_cast<T>(x), 16);
    k.m_p = e_p3;
    s->m_knot = k;
    s->m_knot.m_p = e_p3;
    NumberPoints<T>(*s);
    s->m_id = 9;
    return s;
}

} // namespace

TYPED_TEST(SegDivKinksT, InsertKinksKeepsShapeAndMakesFullRuns) {
    using T = TypeParam;
    for (auto& src : OpenKinds<T>()) {
        DynamicArray<T> ts;
        T const third = (*src->Knot())[4]; // an existing single knot
        ts.Add(T(0.25), 4);
        ts.Add(third, 4);
        ts.Add(T(0.5), 4);
        int const before = src->Knot()->Count();
        SegPtr<T> k(src->CloneInsertKinks(ts));
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(src->Knot()->Count(), before); // the source is untouched
        EXPECT_EQ(Multiplicity(*k, T(0.25)), 4);
        EXPECT_EQ(Multiplicity(*k, third), 4);
        EXPECT_EQ(Multiplicity(*k, T(0.5)), 4);
        EXPECT_EQ(k->Knot()->Count(), before + 4 + 3 + 4);
        EXPECT_EQ(k->SegType(), src->SegType());
        ExpectSameShape(*src, *k);

        // Parameters that are kinks already (the clamped ends) add nothing.
        SegPtr<T> same(src->CloneInsertKinks(Vec2<T>(src->StartT(), src->EndT())));
        ASSERT_NE(same, nullptr);
        EXPECT_EQ(same->Knot()->Count(), before);
        ExpectSameShape(*src, *same);
    }
}

TYPED_TEST(SegDivKinksT, InsertKinksRefusesBadParameters) {
    using T = TypeParam;
    T const nan = std::numeric_limits<T>::quiet_NaN();
    for (auto& src : OpenKinds<T>()) {
        for (Vec2<T> bad : {Vec2<T>(nan, T(0.5)), Vec2<T>(T(0.2), nan), Vec2<T>(T(-0.5), T(0.5)),
                            Vec2<T>(T(0.5), T(1.5))}) {
            SegPtr<T> k(src->CloneInsertKinks(bad));
            EXPECT_EQ(k, nullptr);
        }
    }
    // A line has no knot vector to insert into.
    LineSegment<T> line(Vec3<T>(0, 0, 0), Vec3<T>(1, 0, 0));
    SegPtr<T> k(line.CloneInsertKinks(Vec2<T>(T(0.2), T(0.4))));
    EXPECT_EQ(k, nullptr);
}

TYPED_TEST(SegDivKinksT, InsertKinksOnClosedStartsAtFirstKink) {
    using T = TypeParam;
    for (bool nurbs : {false, true}) {
        SegPtr<T> src(MakeClosed<T>(nurbs));
        ASSERT_TRUE(src->m_closed);
        T const a = src->StartT();
        T const t = a + (src->EndT() - a) * T(0.3);
        DynamicArray<T> ts;
        ts.Add(t, 1);
        SegPtr<T> k(src->CloneInsertKinks(ts));
        ASSERT_NE(k, nullptr);
        BKnot<T> const& kn = *k->Knot();
        for (int j = 0; j <= 3; ++j) EXPECT_EQ(kn[j], t) << j;
        EXPECT_EQ(k->StartT(), t);
        // The copy starts on the curve at the kink and follows it over one period (its last
        // control point is an overlap point, and its end is left out: the knot vector's span
        // search gives the empty span there).
        ExpectNear(Cp(*k, 0), At(*src, t), Tol<T>());
        T const per = src->EndT() - src->StartT();
        for (int j = 0; j < 16; ++j) {
            T const u = t + per * static_cast<T>(j) / T(16);
            ExpectNear(At(*k, u), At(*src, Wrap(*src, u)), Tol<T>() * T(10));
        }
    }
}

TYPED_TEST(SegDivKinksT, ExplodeAtKinks) {
    using T = TypeParam;
    Container<BaseSegment<T>> out;
    out.m_items = MoveItemToCont<BaseSegment<T>>(out.m_items, out.m_count, out.m_capacity,
                                                 MakeOpenBSpline<T>(), 1);

    SegPtr<T> two(MakeKinked<T>({0, 0, 0, 0, .5, .5, .5, .5, 1, 1, 1, 1}, 8));
    EXPECT_EQ(two->CloneExplodeKinks(out), 2);
    ASSERT_EQ(out.Length(), 3);
    EXPECT_EQ(out[0]->m_id, 4); // what was there stays
    for (int k = 1; k <= 2; ++k) {
        BaseSegment<T> const& p = *out[k];
        EXPECT_EQ(p.SegType(), e_SegNurbs);
        EXPECT_EQ(p.Count(), 4);
        EXPECT_EQ(p.m_id, 9);
        EXPECT_FALSE(p.m_closed);
        EXPECT_TRUE(p.m_box.valid);
        EXPECT_EQ(p.Knot()->Count(), 8);
        // References are copied as they are.
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(p.PC(j).m_pnt, 10 + 4 * (k - 1) + j);
            EXPECT_EQ(p.PC(j).m_uv.start, 4 * (k - 1) + j);
        }
        ExpectSameShape(*two, p);
    }
    EXPECT_EQ(out[1]->StartT(), T(0));
    EXPECT_EQ(out[1]->EndT(), T(0.5));
    EXPECT_EQ(out[2]->StartT(), T(0.5));
    EXPECT_EQ(out[2]->EndT(), T(1));

    // No interior kink: one piece, the whole segment.
    for (auto& src : OpenKinds<T>()) {
        Container<BaseSegment<T>> one;
        EXPECT_EQ(src->CloneExplodeKinks(one), 1);
        ASSERT_EQ(one.Length(), 1);
        EXPECT_EQ(one[0]->Count(), src->Count());
        ExpectSameShape(*src, *one[0]);
    }

    // A closed uniform vector has no full run: nothing.
    SegPtr<T> closed(MakeClosed<T>(false));
    Container<BaseSegment<T>> none;
    EXPECT_EQ(closed->CloneExplodeKinks(none), 0);
    EXPECT_EQ(none.Length(), 0);

    // A run of twice p + 1 gives a piece of no length between its two halves.
    SegPtr<T> dbl(MakeKinked<T>({0, 0, 0, 0, .5, .5, .5, .5, .5, .5, .5, .5, 1, 1, 1, 1}, 12));
    Container<BaseSegment<T>> three;
    EXPECT_EQ(dbl->CloneExplodeKinks(three), 3);
    ASSERT_EQ(three.Length(), 3);
    EXPECT_EQ(three[1]->StartT(), T(0.5));
    EXPECT_EQ(three[1]->EndT(), T(0.5));
}

TYPED_TEST(SegDivKinksT, CropKinksEndReferences) {
    using T = TypeParam;
    SegPtr<T> src(MakeKinked<T>({0, 0, 0, 0, .5, .5, .5, .5, 1, 1, 1, 1}, 8));

    SegPtr<T> keep(src->CloneCropKinks(T(0), T(0.5), -1, -1));
    ASSERT_NE(keep, nullptr);
    EXPECT_EQ(keep->Count(), 4);
    EXPECT_EQ(keep->m_id, 9);
    ExpectRef(keep->PC(0), -1, 10); // the source's own first point
    EXPECT_EQ(keep->PC(0).m_uv.start, 0);
    ExpectRef(keep->PC(3), -1, -1); // an interior kink: detached
    EXPECT_EQ(keep->PC(3).m_uv.start, -1);
    ExpectSameShape(*src, *keep);

    SegPtr<T> nw(src->CloneCropKinks(T(0), T(0.5), 7, 8));
    ASSERT_NE(nw, nullptr);
    ExpectRef(nw->PC(0), 3, 7);
    ExpectRef(nw->PC(3), 3, 8);

    SegPtr<T> tail(src->CloneCropKinks(T(0.5), T(1), -1, -1));
    ASSERT_NE(tail, nullptr);
    ExpectRef(tail->PC(0), -1, -1);
    ExpectRef(tail->PC(3), -1, 17);
    EXPECT_EQ(tail->PC(3).m_uv.start, 7);

    // An empty range, a reversed range and a parameter that is no kink give none.
    EXPECT_EQ(SegPtr<T>(src->CloneCropKinks(T(0.5), T(0.5), -1, -1)), nullptr);
    EXPECT_EQ(SegPtr<T>(src->CloneCropKinks(T(0.5), T(0), -1, -1)), nullptr);
    EXPECT_EQ(SegPtr<T>(src->CloneCropKinks(T(0), T(0.25), -1, -1)), nullptr);
    EXPECT_EQ(SegPtr<T>(src->CloneCropKinks(T(0), std::numeric_limits<T>::quiet_NaN(), -1, -1)),
              nullptr);
}

TYPED_TEST(SegDivKinksT, CropToRange) {
    using T = TypeParam;
    for (auto& src : OpenKinds<T>()) {
        // An empty range.
        EXPECT_EQ(SegPtr<T>(src->CloneCrop(T(0.2), T(0.2), -1, -1)), nullptr);
        EXPECT_EQ(SegPtr<T>(src->CloneCrop(T(0.6), T(0.2), -1, -1)), nullptr);
        EXPECT_EQ(SegPtr<T>(src->CloneCrop(T(2), T(3), -1, -1)), nullptr);
        EXPECT_EQ(SegPtr<T>(src->CloneCrop(std::numeric_limits<T>::quiet_NaN(), T(1), -1, -1)),
                  nullptr);

        // Beyond both ends: a full copy with the source's end references.
        SegPtr<T> full(src->CloneCrop(T(-1), T(2), -1, -1));
        ASSERT_NE(full, nullptr);
        EXPECT_EQ(full->SegType(), src->SegType());
        EXPECT_EQ(full->Count(), src->Count());
        EXPECT_EQ(full->StartT(), T(0));
        EXPECT_EQ(full->EndT(), T(1));
        EXPECT_EQ(full->m_id, 4);
        ExpectRef(full->PC(0), -1, 10);
        ExpectRef(full->PC(full->Count() - 1), -1, 15);
        EXPECT_EQ(full->PC(full->Count() - 1).m_uv.start, 5);
        ExpectSameShape(*src, *full);

        // An inner range: detached ends, or new points where indexes are given.
        SegPtr<T> mid(src->CloneCrop(T(0.25), T(0.75), -1, -1));
        ASSERT_NE(mid, nullptr);
        EXPECT_EQ(mid->StartT(), T(0.25));
        EXPECT_EQ(mid->EndT(), T(0.75));
        ExpectRef(mid->PC(0), -1, -1);
        ExpectRef(mid->PC(mid->Count() - 1), -1, -1);
        EXPECT_TRUE(mid->m_box.valid);
        ExpectSameShape(*src, *mid);
        SegPtr<T> num(src->CloneCrop(T(0.25), T(0.75), 3, 5));
        ASSERT_NE(num, nullptr);
        ExpectRef(num->PC(0), 3, 3);
        ExpectRef(num->PC(num->Count() - 1), 3, 5);

        // Before and after one parameter.
        SegPtr<T> before(src->CloneCrop(T(0.5), 7, e_FwdRev(1)));
        ASSERT_NE(before, nullptr);
        EXPECT_EQ(before->StartT(), T(0));
        EXPECT_EQ(before->EndT(), T(0.5));
        ExpectRef(before->PC(0), -1, 10);
        ExpectRef(before->PC(before->Count() - 1), 3, 7);
        ExpectSameShape(*src, *before);
        SegPtr<T> after(src->CloneCrop(T(0.5), 7, e_FwdRev(0)));
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(after->StartT(), T(0.5));
        EXPECT_EQ(after->EndT(), T(1));
        ExpectRef(after->PC(0), 3, 7);
        ExpectRef(after->PC(after->Count() - 1), -1, 15);
        ExpectSameShape(*src, *after);
        // The two halves meet.
        ExpectNear(Cp(*before, before->Count() - 1), Cp(*after, 0), Tol<T>());
    }
}

TYPED_TEST(SegDivKinksT, CropClosed) {
    using T = TypeParam;
    for (bool nurbs : {false, true}) {
        SegPtr<T> src(MakeClosed<T>(nurbs));
        T const a = src->StartT();
        T const len = src->EndT() - a;
        T const t0 = a + len * T(0.2);
        T const t1 = a + len * T(0.65);
        SegPtr<T> piece(src->CloneCrop(t0, t1, 1, 2));
        ASSERT_NE(piece, nullptr);
        EXPECT_FALSE(piece->m_closed);
        EXPECT_EQ(piece->StartT(), t0);
        EXPECT_EQ(piece->EndT(), t1);
        ExpectRef(piece->PC(0), 3, 1);
        ExpectRef(piece->PC(piece->Count() - 1), 3, 2);
        ExpectSameShape(*src, *piece);

        // Up to the end, which is the start once more, and the whole period.
        for (T from : {t1, a}) {
            SegPtr<T> rest(src->CloneCrop(from, src->EndT(), -1, -1));
            ASSERT_NE(rest, nullptr);
            EXPECT_EQ(rest->StartT(), from);
            EXPECT_EQ(rest->EndT(), src->EndT());
            ExpectSameShape(*src, *rest);
        }
    }
}
