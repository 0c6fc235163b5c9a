// Division and crop of closed (periodic) segments: every piece must be the exact open piece of
// the curve, the stretch up to the end of the period included, and the pieces of a division
// must cover the whole period and join exactly at the cuts.

#include "SegDivideFixture.h"

#include "geom/curve/SegCut.h"
#include "geom/knot/NewPntCnt.h"

#include <algorithm>
#include <memory>

using namespace segdiv;

template <class T>
class SegDivPeriodicT : public ::testing::Test {};
TYPED_TEST_SUITE(SegDivPeriodicT, RealTypes);

namespace {

template <class T>
using SegPtr = std::unique_ptr<BaseSegment<T>>;

// Pieces are sampled against the source to round-off.
template <class T>
T Exact() {
    return std::is_same_v<T, float> ? T(2e-5) : T(1e-12);
}

// The closed sources: the fixture's uniform B-spline and NURBS over 0 .. 1, and the same moved
// onto 2 .. 5 with uneven knots, so that neither the start nor the spacing is special.
constexpr int kKinds = 6;

// Kinds 4 and 5 are closed copies that start at a kink (as the kink insertion leaves them),
// whose control polygon starts and ends on the curve.
template <class T>
bool StartsAtKink(int kind) {
    return kind >= 4;
}

template <class T>
BaseSegment<T>* MakeSource(int kind) {
    BaseSegment<T>* s = MakeClosed<T>(kind % 2 == 1);
    if (kind >= 4) {
        DynamicArray<T> ts;
        ts.Add(T(0.3), 1);
        BaseSegment<T>* k = s->CloneInsertKinks(ts);
        delete s;
        EXPECT_NE(k, nullptr);
        EXPECT_TRUE(k->m_closed);
        // Control point j names stored point 40 + j.
        for (int j = 0; j < k->Count(); ++j) {
            k->PM(j).m_pnt = 40 + j;
            k->PM(j).m_refresh = -1;
            k->PM(j).m_uv = Interval{j, 1};
        }
        return k;
    }
    if (kind >= 2) {
        BKnot<T>& k = *s->KnotM();
        // Uneven interior spacing; the outer knots repeat the spacing at the other end.
        int const p = k.m_p;
        int const S = k.SpanCount();
        T const inner[] = {T(0), T(0.1), T(0.35), T(0.5), T(0.8), T(1)};
        EXPECT_EQ(S, 5);
        for (int j = 0; j <= S; ++j) k[p + j] = inner[j];
        for (int j = 0; j < p; ++j) {
            k[p - 1 - j] = k[p + S - 1 - j] - T(1);
            k[p + S + 1 + j] = k[p + 1 + j] + T(1);
        }
        k.ScaleParamRange(T(2), T(5), true);
        s->RefreshBox();
    }
    return s;
}

// A parameter at fraction f of the source's range; the ends are taken exactly.
template <class T>
T AtFrac(BaseSegment<T> const& s, double f) {
    if (f <= 0) return s.StartT();
    if (f >= 1) return s.EndT();
    return s.StartT() + (s.EndT() - s.StartT()) * static_cast<T>(f);
}

// The interior knot values of the source (cut candidates at a knot).
template <class T>
T KnotAt(BaseSegment<T> const& s, int j) {
    BKnot<T> const& k = *s.Knot();
    return k[k.m_p + j];
}

// The piece runs exactly over [a, b] of the source, reproduces it there and is open.
template <class T>
void ExpectExactPiece(BaseSegment<T> const& src, BaseSegment<T> const& piece, T a, T b) {
    EXPECT_FALSE(piece.m_closed);
    EXPECT_EQ(piece.StartT(), a);
    EXPECT_EQ(piece.EndT(), b);
    for (int j = 0; j <= 40; ++j) {
        T u = a + (b - a) * static_cast<T>(j) / T(40);
        if (j == 40) u = b;
        Vec3<T> const p = At(piece, u);
        ASSERT_TRUE(p.x == p.x && p.y == p.y && p.z == p.z) << "u " << u;
        ExpectNear(p, At(src, Wrap(src, u)), Exact<T>());
    }
    ExpectNear(Cp(piece, 0), At(src, Wrap(src, a)), Exact<T>());
    ExpectNear(Cp(piece, piece.Count() - 1), At(src, Wrap(src, b)), Exact<T>());
}

template <class T>
void ExpectSameRef(PRef<T> const& r, PRef<T> const& src) {
    EXPECT_EQ(r.m_refresh, src.m_refresh);
    EXPECT_EQ(r.m_pnt, src.m_pnt);
    EXPECT_EQ(r.m_uv.start, src.m_uv.start);
    EXPECT_EQ(r.m_uv.count, src.m_uv.count);
}

// The reference a piece end gets where it reaches the source's own end without an index: the
// source's own end reference when that control point lies on the curve there (a source that
// starts at a kink), detached otherwise (no control point of a uniform closed segment lies on
// the curve, so none of its stored points may stand for the piece's end).
template <class T>
void ExpectEndRef(PRef<T> const& r, PRef<T> const& src, bool inherits) {
    if (inherits)
        ExpectSameRef(r, src);
    else
        ExpectRef(r, -1, -1);
}

struct Cut {
    double f; // fraction of the range; a negative value -(j + 1) names interior knot j
    int side;
};

template <class T>
ObjectArray<SegCut<T, Vec3<T>>> MakeCuts(BaseSegment<T> const& s, std::vector<Cut> const& wanted) {
    ObjectArray<SegCut<T, Vec3<T>>> c;
    c.ReAlloc(static_cast<int>(wanted.size()));
    for (int j = 0; j < c.Length(); ++j) {
        double const f = wanted[j].f;
        c[j].t = f < 0 ? KnotAt(s, static_cast<int>(-f)) : AtFrac(s, f);
        c[j].side = wanted[j].side;
        c[j].newPnt = 20 + j;
        c[j].hits = 1;
    }
    return c;
}

} // namespace

TYPED_TEST(SegDivPeriodicT, CropGivesTheExactOpenPiece) {
    using T = TypeParam;
    // (t0, t1) as fractions; -1 and -2 name the first and the third interior knot.
    struct Case {
        double f0;
        double f1;
    };
    std::vector<Case> const cases = {{0.3, 1},    {0.95, 1},  {0, 0.55}, {0, 0.05},
                                     {0.3, 0.55}, {0, 1},     {-1, 1},   {0, -2},
                                     {-1, -2},    {0.7, 0.9}, {-2, 0.9}, {0.05, 1}};
    auto param = [](BaseSegment<T> const& s, double f) {
        return f < 0 ? KnotAt(s, f == -1 ? 1 : 3) : AtFrac(s, f);
    };
    for (int kind = 0; kind < kKinds; ++kind) {
        SegPtr<T> src(MakeSource<T>(kind));
        ASSERT_TRUE(src->m_closed);
        for (Case const& c : cases) {
            SCOPED_TRACE(::testing::Message()
                         << "kind " << kind << " case " << c.f0 << " .. " << c.f1);
            T const t0 = param(*src, c.f0);
            T const t1 = param(*src, c.f1);
            SegPtr<T> piece(src->CloneCrop(t0, t1, -1, -1));
            ASSERT_NE(piece, nullptr);
            ExpectExactPiece(*src, *piece, t0, t1);
            // The end references: inherited where the crop reaches the segment's own end,
            // detached elsewhere.
            if (t0 == src->StartT())
                ExpectEndRef(piece->PC(0), src->PC(0), StartsAtKink<T>(kind));
            else
                ExpectRef(piece->PC(0), -1, -1);
            if (t1 == src->EndT())
                ExpectEndRef(piece->PC(piece->Count() - 1), src->PC(0), StartsAtKink<T>(kind));
            else
                ExpectRef(piece->PC(piece->Count() - 1), -1, -1);

            // With indices both ends become new points.
            SegPtr<T> numbered(src->CloneCrop(t0, t1, 5, 6));
            ASSERT_NE(numbered, nullptr);
            ExpectRef(numbered->PC(0), 3, 5);
            ExpectRef(numbered->PC(numbered->Count() - 1), 3, 6);
        }
        // Before and after a parameter.
        T const t = AtFrac(*src, 0.4);
        SegPtr<T> before(src->CloneCrop(t, 7, e_FwdRev(1)));
        SegPtr<T> after(src->CloneCrop(t, 7, e_FwdRev(0)));
        ASSERT_NE(before, nullptr);
        ASSERT_NE(after, nullptr);
        ExpectExactPiece(*src, *before, src->StartT(), t);
        ExpectExactPiece(*src, *after, t, src->EndT());
        ExpectRef(before->PC(before->Count() - 1), 3, 7);
        ExpectRef(after->PC(0), 3, 7);
        // An empty range is still nothing.
        EXPECT_EQ(src->CloneCrop(src->EndT(), src->EndT(), -1, -1), nullptr);
        EXPECT_EQ(src->CloneCrop(t, t, -1, -1), nullptr);
    }
}

TYPED_TEST(SegDivPeriodicT, DivideCutsCoversTheWholePeriod) {
    using T = TypeParam;
    // Cut lists: 1, 2 and 3 cuts, cuts at a knot (-j names interior knot j) and at the start.
    std::vector<std::vector<Cut>> const lists = {
        {{0.3, 0}},         {{0.25, 0}, {0.75, 1}}, {{0.1, 1}, {0.45, 0}, {0.9, 1}},
        {{-1, 0}, {-3, 1}}, {{0, 0}, {0.6, 1}},     {{0, 1}, {-2, 0}, {0.95, 1}},
    };
    for (int kind = 0; kind < kKinds; ++kind) {
        SegPtr<T> src(MakeSource<T>(kind));
        T const s = src->StartT();
        T const e = src->EndT();
        for (size_t li = 0; li < lists.size(); ++li) {
            SCOPED_TRACE(::testing::Message() << "kind " << kind << " list " << li);
            auto const cuts = MakeCuts<T>(*src, lists[li]);
            int const n = cuts.Length();

            // Mode 0: the pieces run from the start through every cut to the end.
            Container<BaseSegment<T>> out;
            Interval const iv = src->DivideCutsNew(out, cuts, e_SegDivAll);
            ASSERT_EQ(iv.start, 0);
            std::vector<T> bounds;
            bounds.push_back(s);
            for (int j = 0; j < n; ++j)
                if (cuts[j].t > bounds.back()) bounds.push_back(cuts[j].t);
            bounds.push_back(e);
            ASSERT_EQ(iv.count, static_cast<int>(bounds.size()) - 1);
            for (int k = 0; k < iv.count; ++k) {
                ASSERT_NE(out[k], nullptr);
                ExpectExactPiece(*src, *out[k], bounds[k], bounds[k + 1]);
            }
            for (int k = 0; k + 1 < iv.count; ++k)
                ExpectNear(Cp(*out[k], out[k]->Count() - 1), Cp(*out[k + 1], 0), Exact<T>());
            // The period closes: the last piece ends where the first starts.
            ExpectNear(Cp(*out[iv.count - 1], out[iv.count - 1]->Count() - 1), Cp(*out[0], 0),
                       Exact<T>());
            // References: the cuts' new points at the joints, the source's own at its ends.
            if (cuts[0].t == s)
                ExpectRef(out[0]->PC(0), 3, 20);
            else
                ExpectEndRef(out[0]->PC(0), src->PC(0), StartsAtKink<T>(kind));
            PRef<T> const& lastRef = out[iv.count - 1]->PC(out[iv.count - 1]->Count() - 1);
            ExpectEndRef(lastRef, src->PC(0), StartsAtKink<T>(kind));
            for (int k = 0; k + 1 < iv.count; ++k) {
                int const c = static_cast<int>(
                    std::find_if(cuts.m_buffer, cuts.m_buffer + n,
                                 [&](auto const& x) { return x.t == bounds[k + 1]; }) -
                    cuts.m_buffer);
                ASSERT_LT(c, n);
                ExpectRef(out[k]->PC(out[k]->Count() - 1), 3, 20 + c);
                ExpectRef(out[k + 1]->PC(0), 3, 20 + c);
            }

            // Mode 1: the stretches from an entering to a leaving cut, the ends included.
            Container<BaseSegment<T>> kept;
            Interval const ik = src->DivideCutsNew(kept, cuts, e_SegDivInOut);
            ASSERT_EQ(ik.start, 0);
            int expect = 0;
            auto check = [&](T a, T b, int k) {
                ASSERT_LT(k, kept.Length());
                ASSERT_NE(kept[k], nullptr);
                ExpectExactPiece(*src, *kept[k], a, b);
            };
            if (cuts[0].t > s && cuts[0].side == 1) check(s, cuts[0].t, expect++);
            for (int j = 0; j + 1 < n; ++j)
                if (cuts[j + 1].t > cuts[j].t && cuts[j].side == 0 && cuts[j + 1].side == 1)
                    check(cuts[j].t, cuts[j + 1].t, expect++);
            if (e > cuts[n - 1].t && cuts[n - 1].side == 0) check(cuts[n - 1].t, e, expect++);
            EXPECT_EQ(ik.count, expect);

            // Mode 2: n + 1 entries, the empty stretch at a cut at the start a degenerate piece,
            // every other one exact.
            Container<BaseSegment<T>> all;
            Interval const ia = src->DivideCutsNew(all, cuts, e_SegDivKeepAll);
            ASSERT_EQ(ia.count, n + 1);
            for (int k = 0; k <= n; ++k) {
                ASSERT_NE(all[k], nullptr);
                T const a = k == 0 ? s : cuts[k - 1].t;
                T const b = k == n ? e : cuts[k].t;
                if (a < b) ExpectExactPiece(*src, *all[k], a, b);
            }
        }
    }
}

TYPED_TEST(SegDivPeriodicT, DivideAtParametersClosesTheLoop) {
    using T = TypeParam;
    std::vector<std::vector<double>> const lists = {
        {0.3}, {0.25, 0.75}, {0, 0.5}, {0.5, 1}, {0.1, 0.4, 0.8}};
    for (int kind = 0; kind < kKinds; ++kind) {
        SegPtr<T> src(MakeSource<T>(kind));
        T const s = src->StartT();
        T const per = src->EndT() - s;
        for (size_t li = 0; li < lists.size(); ++li) {
            SCOPED_TRACE(::testing::Message() << "kind " << kind << " list " << li);
            DynamicArray<T> ts;
            for (double f : lists[li]) ts.Add(AtFrac(*src, f), 4);
            // A parameter at the end is the start once more.
            int distinct = 0;
            for (double f : lists[li])
                if (!(f >= 1 && lists[li][0] <= 0)) ++distinct;
            // A source that starts at a kink is cut there already.
            bool const atStart = lists[li][0] <= 0 || lists[li].back() >= 1;
            if (StartsAtKink<T>(kind) && !atStart) ++distinct;
            NewPntCnt cnt(30);
            Container<BaseSegment<T>> out;
            Interval const iv = src->CloneDivTDirtyPnt(out, cnt, ts, 4);
            ASSERT_EQ(iv.count, distinct);
            // One index per joint, the closing joint included.
            EXPECT_EQ(cnt.m_next, 30 + distinct);
            T covered = 0;
            for (int k = 0; k < iv.count; ++k) {
                ASSERT_NE(out[k], nullptr);
                EXPECT_FALSE(out[k]->m_closed);
                covered += out[k]->EndT() - out[k]->StartT();
                ExpectExactPiece(*src, *out[k], out[k]->StartT(), out[k]->EndT());
                int const next = (k + 1) % iv.count;
                // The joint parameters agree up to the period added to the last piece.
                EXPECT_NEAR(Wrap(*src, out[k]->EndT()), Wrap(*src, out[next]->StartT()),
                            per * Exact<T>());
                ExpectNear(Cp(*out[k], out[k]->Count() - 1), Cp(*out[next], 0), Exact<T>());
                EXPECT_EQ(out[k]->PC(out[k]->Count() - 1).m_pnt, out[next]->PC(0).m_pnt);
                EXPECT_EQ(out[k]->PC(0).m_refresh, 3);
            }
            EXPECT_NEAR(covered, per, per * Exact<T>());
        }
        // Equal-length division: 1, 2 and 3 pieces, each closing the loop.
        src->AllocLength(T(1e-7));
        for (unsigned n : {1u, 2u, 3u}) {
            SCOPED_TRACE(n);
            NewPntCnt cnt(0);
            Container<BaseSegment<T>> out;
            Interval const iv = src->CloneDivCntDirtyPnt(out, cnt, n, 4);
            ASSERT_EQ(iv.count, static_cast<int>(n));
            EXPECT_EQ(cnt.m_next, static_cast<int>(n));
            EXPECT_EQ(out[0]->StartT(), s);
            T covered = 0;
            for (int k = 0; k < iv.count; ++k) {
                covered += out[k]->EndT() - out[k]->StartT();
                ExpectExactPiece(*src, *out[k], out[k]->StartT(), out[k]->EndT());
                int const next = (k + 1) % iv.count;
                ExpectNear(Cp(*out[k], out[k]->Count() - 1), Cp(*out[next], 0), Exact<T>());
            }
            EXPECT_NEAR(covered, per, per * Exact<T>());
        }
    }
}
