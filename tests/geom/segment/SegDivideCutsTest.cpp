// Division at the cut records of the segment cutter, in its three modes, over every list type
// the cutter hands over, and the iso division of a set of grid-surface segments.

#include "SegDivideFixture.h"

#include "geom/curve/SegCut.h"

#include <limits>
#include <memory>

using namespace segdiv;

// Runs each cut list through the division in four forms and checks the resulting pieces by
// parameter range, end references and shape. A table of plain cut values is turned into the list
// forms, each is divided into a fresh output that already holds one line, and a callback examines
// that output together with the returned interval. That is why expected piece indices start at 1
// in these checks, while tests that call the division directly on an empty output count from 0.
// Failures show as start -1 with nothing appended.
template <class T>
class SegDivCutsT : public ::testing::Test {};
// Each test below is instantiated once per type in RealTypes, so expected parameters are written
// as T(...) and are rounded the same way as the cut values.
TYPED_TEST_SUITE(SegDivCutsT, RealTypes);

namespace {

template <class T>
using SegPtr = std::unique_ptr<BaseSegment<T>>;

// One cut as the test tables give it.
struct CutSpec {
    // Kept in double and cast to T when the list is built; a test expecting T(0.4) therefore
    // compares equal exactly, even where 0.4 has no exact value in T.
    double t;
    // 0 enters the kept region, 1 leaves it and -1 is undecided; only the in/out mode is shown to
    // reject -1.
    int side;
    // Point number that turns up as m_pnt, with m_refresh 3, at piece ends made by this cut.
    int pnt;
    // Number of entries the cut stands for in keep-all mode: a value of n adds n - 1 placeholders
    // after the piece ending there, so 1 adds none.
    int hits;
};

template <class T>
void FillCont(Container<SegCut<T, Vec3<T>>>& c, std::vector<CutSpec> const& wanted) {
    for (CutSpec const& s : wanted) {
        SegCut<T, Vec3<T>>& r = c.AddEmptyM(4);
        r.t = static_cast<T>(s.t);
        r.side = s.side;
        r.newPnt = s.pnt;
        r.hits = s.hits;
    }
}

template <class T>
ObjectArray<SegCut<T, Vec3<T>>> MakeObj(std::vector<CutSpec> const& wanted) {
    ObjectArray<SegCut<T, Vec3<T>>> c;
    // The loop below runs to c.Length(), so the allocation must set the length to the size of the
    // table and not just reserve room; an empty table gives an empty list.
    c.ReAlloc(static_cast<int>(wanted.size()));
    for (int j = 0; j < c.Length(); ++j) {
        c[j].t = static_cast<T>(wanted[j].t);
        c[j].side = wanted[j].side;
        c[j].newPnt = wanted[j].pnt;
        c[j].hits = wanted[j].hits;
    }
    return c;
}

// These records carry Vec2 points while the segments are built on Vec3, so this form also checks
// that the division accepts cuts whose point type differs from the segment's.
template <class T>
DynamicArray<SegCut<T, Vec2<T>>> MakeDyn(std::vector<CutSpec> const& wanted) {
    DynamicArray<SegCut<T, Vec2<T>>> c;
    for (CutSpec const& s : wanted) {
        SegCut<T, Vec2<T>> r;
        r.t = static_cast<T>(s.t);
        r.side = s.side;
        r.newPnt = s.pnt;
        r.hits = s.hits;
        c.Add(r, 4);
    }
    return c;
}

// A holder of a cut list, as the cutter's cut edge is.
template <class T>
struct EdgeLike {
    // The edge is passed to the division whole, so the list has to be reached through this member.
    Container<SegCut<T, Vec3<T>>> cuts;
};

// out with one item already there, which the division must leave alone.
template <class T>
void PreFill(Container<BaseSegment<T>>& out) {
    // The call returns the item array, which must be stored back into m_items. Afterwards the
    // first appended piece lands at index 1, so a division that overwrites or clears the output is
    // noticed.
    out.m_items =
        MoveItemToCont<BaseSegment<T>>(out.m_items, out.m_count, out.m_capacity,
                                       new LineSegment<T>(Vec3<T>(9, 9, 9), Vec3<T>(8, 8, 8)), 1);
}

// An ASSERT in a helper returns from the helper only, so the calling check goes on after a failure
// here.
template <class T>
void ExpectPreFillIntact(Container<BaseSegment<T>> const& out) {
    ASSERT_GE(out.Length(), 1);
    ASSERT_NE(out[0], nullptr);
    EXPECT_TRUE(out[0]->IsLSEG());
    EXPECT_EQ(Cp(*out[0], 0).x, T(9));
}

// Divides through each of the three list types and the holder; every form must give the same.
template <class T, class Check>
void ForEachList(BaseSegment<T> const& seg, std::vector<CutSpec> const& wanted, e_SegDivMode mode,
                 Check check) {
    {
        Container<BaseSegment<T>> out;
        PreFill(out);
        Container<SegCut<T, Vec3<T>>> cuts;
        FillCont<T>(cuts, wanted);
        Interval const iv = seg.DivideCutsNew(out, cuts, mode);
        check(out, iv);
    }
    {
        Container<BaseSegment<T>> out;
        PreFill(out);
        Interval const iv = seg.DivideCutsNew(out, MakeObj<T>(wanted), mode);
        check(out, iv);
    }
    {
        Container<BaseSegment<T>> out;
        PreFill(out);
        Interval const iv = seg.DivideCutsNew(out, MakeDyn<T>(wanted), mode);
        check(out, iv);
    }
    {
        Container<BaseSegment<T>> out;
        PreFill(out);
        EdgeLike<T> edge;
        FillCont<T>(edge.cuts, wanted);
        Interval const iv = seg.DivideCutsNew(out, edge, mode);
        check(out, iv);
    }
}

// Builds new segments on every call, owned by the returned vector, so a test may change control
// points without affecting another test.
template <class T>
std::vector<SegPtr<T>> Kinds() {
    std::vector<SegPtr<T>> v;
    v.emplace_back(MakeOpenBSpline<T>());
    v.emplace_back(MakeOpenNurbs<T>());
    return v;
}

// Whether entry k of out is a degenerate piece at position p.
template <class T>
void ExpectDot(Container<BaseSegment<T>> const& out, int k, Vec3<T> const& p) {
    ASSERT_NE(out[k], nullptr) << k;
    EXPECT_EQ(out[k]->Count(), 2) << k;
    ExpectNear(Cp(*out[k], 0), p, Tol<T>() * T(10));
    ExpectNear(Cp(*out[k], 1), p, Tol<T>() * T(10));
}

} // namespace

TYPED_TEST(SegDivCutsT, AllModeSkipsEmptyPieces) {
    using T = TypeParam;
    for (auto& seg : Kinds<T>()) {
        // Cutting at 0, 0.5, 0.5 and 1 bounds five stretches: 0..0, 0..0.5, 0.5..0.5, 0.5..1 and
        // 1..1. Three have no length, which leaves two pieces.
        std::vector<CutSpec> const wanted = {
            {0, 0, 20, 1}, {.5, 1, 21, 1}, {.5, 0, 22, 1}, {1, 1, 23, 1}};
        ForEachList<T>(*seg, wanted, e_SegDivAll, [&](auto& out, Interval iv) {
            EXPECT_EQ(iv.start, 1);
            ASSERT_EQ(iv.count, 2);
            ASSERT_EQ(out.Length(), 3);
            ExpectPreFillIntact(out);
            EXPECT_EQ(out[1]->StartT(), T(0));
            EXPECT_EQ(out[1]->EndT(), T(0.5));
            EXPECT_EQ(out[2]->StartT(), T(0.5));
            EXPECT_EQ(out[2]->EndT(), T(1));
            // The cut numbers become new points at the piece ends.
            ExpectRef(out[1]->PC(0), 3, 20);
            ExpectRef(out[1]->PC(out[1]->Count() - 1), 3, 21);
            // With two cuts at 0.5 the piece before takes the number of the first, 21, and the
            // piece after takes that of the second, 22, although both ends lie at the same
            // position.
            ExpectRef(out[2]->PC(0), 3, 22);
            ExpectRef(out[2]->PC(out[2]->Count() - 1), 3, 23);
            for (int k = 1; k <= 2; ++k) {
                EXPECT_EQ(out[k]->SegType(), seg->SegType());
                EXPECT_EQ(out[k]->m_id, 4);
                ExpectSameShape(*seg, *out[k]);
            }
            ExpectJoined(out, iv);
        });
    }
}

TYPED_TEST(SegDivCutsT, AllModeEndReferences) {
    using T = TypeParam;
    for (auto& seg : Kinds<T>()) {
        // A first control point that is a new point passes its number on; a plain linked one is
        // kept as it is at an end reached exactly.
        seg->PM(0).m_refresh = 3;
        seg->PM(0).m_pnt = 40;
        std::vector<CutSpec> const wanted = {{.3, 0, 5, 1}, {.6, 1, 6, 1}};
        ForEachList<T>(*seg, wanted, e_SegDivAll, [&](auto& out, Interval iv) {
            ASSERT_EQ(iv.count, 3);
            // ExpectRef takes m_refresh and then m_pnt. The numbers run 40 to 5, 5 to 6, then 6 to
            // the segment's own last reference, so neighbouring pieces share the number of the cut
            // between them.
            ExpectRef(out[1]->PC(0), 3, 40);
            ExpectRef(out[1]->PC(out[1]->Count() - 1), 3, 5);
            ExpectRef(out[2]->PC(0), 3, 5);
            ExpectRef(out[2]->PC(out[2]->Count() - 1), 3, 6);
            ExpectRef(out[3]->PC(0), 3, 6);
            ExpectRef(out[3]->PC(out[3]->Count() - 1), -1, 15);
            // The end control point keeps its m_uv along with its point reference, since no cut
            // lies there.
            EXPECT_EQ(out[3]->PC(out[3]->Count() - 1).m_uv.start, 5);
            EXPECT_EQ(out[1]->StartT(), T(0));
            EXPECT_EQ(out[3]->EndT(), T(1));
            for (int k = 1; k <= 3; ++k) ExpectSameShape(*seg, *out[k]);
            ExpectJoined(out, iv);
        });
        // Without a new point at the end it keeps its own reference.
        seg->PM(0).m_refresh = -1;
        seg->PM(0).m_pnt = 10;
        Container<BaseSegment<T>> out;
        Interval const iv = seg->DivideCutsNew(out, MakeObj<T>(wanted), e_SegDivAll);
        ASSERT_EQ(iv.count, 3);
        // The output was not filled beforehand here, so the first piece is at index 0.
        ExpectRef(out[0]->PC(0), -1, 10);
    }
}

TYPED_TEST(SegDivCutsT, KeepAllModeAddsDegeneratePieces) {
    using T = TypeParam;
    for (auto& seg : Kinds<T>()) {
        std::vector<CutSpec> const wanted = {
            {0, 0, 20, 1}, {.5, 1, 21, 1}, {.5, 0, 22, 1}, {1, 1, 23, 1}};
        ForEachList<T>(*seg, wanted, e_SegDivKeepAll, [&](auto& out, Interval iv) {
            EXPECT_EQ(iv.start, 1);
            // Same cuts as in the skipping test, but the three stretches of no length are kept, so
            // four cuts give five entries.
            ASSERT_EQ(iv.count, 5);
            ASSERT_EQ(out.Length(), 6);
            ExpectPreFillIntact(out);
            // At the start point, the piece 0 .. 0.5, at the joint, 0.5 .. 1, at the end point.
            ExpectDot(out, 1, Cp(*seg, 0));
            // The entry at the start keeps the segment's own reference 10 and not the number 20 of
            // the cut lying there; the one at the far end likewise keeps 15 and not 23.
            ExpectRef(out[1]->PC(0), -1, 10);
            EXPECT_EQ(out[1]->SegType(), seg->SegType());
            EXPECT_EQ(out[2]->StartT(), T(0));
            EXPECT_EQ(out[2]->EndT(), T(0.5));
            ExpectDot(out, 3, Cp(*out[2], out[2]->Count() - 1));
            // The entry between the two cuts at 0.5 begins with the number of the first of them.
            ExpectRef(out[3]->PC(0), 3, 21);
            EXPECT_EQ(out[4]->StartT(), T(0.5));
            EXPECT_EQ(out[4]->EndT(), T(1));
            ExpectDot(out, 5, Cp(*seg, seg->Count() - 1));
            ExpectRef(out[5]->PC(1), -1, 15);
            ExpectJoined(out, iv);
        });
    }
    // A line crops to pieces of no length on its own.
    LineSegment<T> line(Vec3<T>(0, 0, 0), Vec3<T>(4, 0, 0));
    Container<BaseSegment<T>> out;
    std::vector<CutSpec> const wanted = {
        {0, 0, 20, 1}, {.5, 1, 21, 1}, {.5, 0, 22, 1}, {1, 1, 23, 1}};
    // On the line from x = 0 to x = 4 the five entries are the point 0, the stretch 0..2, the
    // point 2, the stretch 2..4 and the point 4.
    Interval const iv = line.DivideCutsNew(out, MakeObj<T>(wanted), e_SegDivKeepAll);
    ASSERT_EQ(iv.count, 5);
    for (int k = 0; k < 5; ++k) ASSERT_NE(out[k], nullptr);
    ExpectDot(out, 0, Vec3<T>(0, 0, 0));
    ExpectDot(out, 2, Vec3<T>(2, 0, 0));
    ExpectDot(out, 4, Vec3<T>(4, 0, 0));
    EXPECT_EQ(Cp(*out[3], 1).x, T(4));
}

TYPED_TEST(SegDivCutsT, KeepAllModePlaceholdersForSharedCuts) {
    using T = TypeParam;
    auto seg = SegPtr<T>(MakeOpenNurbs<T>());
    // Piece counts 3 and 2: two placeholders after the first piece, one after the second.
    std::vector<CutSpec> const wanted = {{.4, 0, 5, 3}, {.7, 1, 6, 2}};
    ForEachList<T>(*seg, wanted, e_SegDivKeepAll, [&](auto& out, Interval iv) {
        // Three pieces from two cuts, plus 3 - 1 placeholders for the first cut and 2 - 1 for the
        // second, six in all. In order: 0..0.4, two dots, 0.4..0.7, one dot, 0.7..1.
        ASSERT_EQ(iv.count, 3 + 2 + 1);
        EXPECT_EQ(out[1]->EndT(), T(0.4));
        Vec3<T> const j0 = Cp(*out[1], out[1]->Count() - 1);
        ExpectDot(out, 2, j0);
        ExpectDot(out, 3, j0);
        // Both control points of a placeholder are meant to stand for the cut point; one end of
        // each of the two is checked for its number, 5.
        ExpectRef(out[2]->PC(0), 3, 5);
        ExpectRef(out[3]->PC(1), 3, 5);
        EXPECT_EQ(out[4]->StartT(), T(0.4));
        EXPECT_EQ(out[4]->EndT(), T(0.7));
        ExpectDot(out, 5, Cp(*out[4], out[4]->Count() - 1));
        EXPECT_EQ(out[6]->StartT(), T(0.7));
        EXPECT_EQ(out[6]->EndT(), T(1));
    });
}

TYPED_TEST(SegDivCutsT, InOutModeKeepsInsideStretches) {
    using T = TypeParam;
    struct Case {
        std::vector<CutSpec> cuts;
        std::vector<std::pair<double, double>> pieces;
    };
    // The side of the first cut decides what comes before it: a leaving cut at 0.3 means the
    // segment starts inside and 0..0.3 is kept, while an entering cut at 0.7 drops everything
    // before it and keeps 0.7..1.
    std::vector<Case> const cases = {
        {{{.2, 0, 1, 1}, {.6, 1, 2, 1}}, {{.2, .6}}},
        {{{.3, 1, 1, 1}}, {{0, .3}}},
        {{{.7, 0, 1, 1}}, {{.7, 1}}},
        {{{.2, 1, 1, 1}, {.5, 0, 2, 1}}, {{0, .2}, {.5, 1}}},
        {{{.2, 0, 1, 1}, {.4, 1, 2, 1}, {.6, 0, 3, 1}, {.8, 1, 4, 1}}, {{.2, .4}, {.6, .8}}},
        // An entering cut at the start and a leaving one at the end keep the whole stretch.
        {{{0, 0, 1, 1}, {1, 1, 2, 1}}, {{0, 1}}},
    };
    for (auto& seg : Kinds<T>()) {
        for (Case const& c : cases) {
            ForEachList<T>(*seg, c.cuts, e_SegDivInOut, [&](auto& out, Interval iv) {
                EXPECT_EQ(iv.start, 1);
                // Stretches between a leaving cut and the next entering one add no entry, so cuts
                // at 0.2, 0.4, 0.6 and 0.8 give two pieces and not five.
                ASSERT_EQ(iv.count, static_cast<int>(c.pieces.size()));
                for (int k = 0; k < iv.count; ++k) {
                    EXPECT_EQ(out[1 + k]->StartT(), static_cast<T>(c.pieces[k].first));
                    EXPECT_EQ(out[1 + k]->EndT(), static_cast<T>(c.pieces[k].second));
                    ExpectSameShape(*seg, *out[1 + k]);
                }
            });
        }
        // An undecided cut fails before anything is appended.
        ForEachList<T>(*seg, {{.2, 0, 1, 1}, {.6, -1, 2, 1}}, e_SegDivInOut,
                       [&](auto& out, Interval iv) {
                           EXPECT_EQ(iv.start, -1);
                           EXPECT_EQ(iv.count, 0);
                           // The first cut, at 0.2, is valid, so the sides must be checked before
                           // any piece is written; otherwise the length could exceed the one item
                           // put there beforehand.
                           EXPECT_EQ(out.Length(), 1);
                       });
        // ... but only in that mode.
        ForEachList<T>(*seg, {{.2, 0, 1, 1}, {.6, -1, 2, 1}}, e_SegDivAll,
                       [&](auto&, Interval iv) { EXPECT_EQ(iv.count, 3); });
    }
}

TYPED_TEST(SegDivCutsT, BadListsFailCleanly) {
    using T = TypeParam;
    double const nan = std::numeric_limits<double>::quiet_NaN();
    auto seg = SegPtr<T>(MakeOpenBSpline<T>());
    for (e_SegDivMode mode : {e_SegDivAll, e_SegDivInOut, e_SegDivKeepAll}) {
        // Covers descending parameters, NaN after a valid cut and NaN alone. NaN compares false
        // with every number, so a test for "smaller than the one before" would miss it, and a
        // single NaN has no neighbour to be compared with at all.
        for (std::vector<CutSpec> const& bad : {std::vector<CutSpec>{{.6, 0, 1, 1}, {.4, 1, 2, 1}},
                                                std::vector<CutSpec>{{.2, 0, 1, 1}, {nan, 1, 2, 1}},
                                                std::vector<CutSpec>{{nan, 0, 1, 1}}}) {
            ForEachList<T>(*seg, bad, mode, [&](auto& out, Interval iv) {
                EXPECT_EQ(iv.start, -1);
                EXPECT_EQ(iv.count, 0);
                EXPECT_EQ(out.Length(), 1);
                ExpectPreFillIntact(out);
            });
        }
        // No cuts: the whole segment.
        ForEachList<T>(*seg, {}, mode, [&](auto& out, Interval iv) {
            EXPECT_EQ(iv.start, 1);
            ASSERT_EQ(iv.count, 1);
            EXPECT_EQ(out[1]->Count(), seg->Count());
            ExpectSameShape(*seg, *out[1]);
        });
    }
    // An empty slot in a container of records.
    Container<SegCut<T, Vec3<T>>> holes;
    FillCont<T>(holes, {{.2, 0, 1, 1}, {.6, 1, 2, 1}});
    // Empties the second slot, so the list still starts with a valid record and the failure must
    // come before the first piece is appended.
    holes.Replace(nullptr, 1);
    Container<BaseSegment<T>> out;
    Interval iv = seg->DivideCutsNew(out, holes, e_SegDivAll);
    EXPECT_EQ(iv.start, -1);
    EXPECT_EQ(out.Length(), 0);
    // A mode that is none of the three appends nothing and names the entry count.
    PreFill(out);
    iv = seg->DivideCutsNew(out, MakeObj<T>({{.5, 0, 1, 1}}), static_cast<e_SegDivMode>(3));
    // Start 1 with count 0 is an empty result at the end of the output, distinct from the -1 that
    // marks a failure.
    EXPECT_EQ(iv.start, 1);
    EXPECT_EQ(iv.count, 0);
    EXPECT_EQ(out.Length(), 1);
    // A damaged piece count fails in the mode that reads it.
    iv = seg->DivideCutsNew(out, MakeObj<T>({{.5, 0, 1, 1 << 30}}), e_SegDivKeepAll);
    EXPECT_EQ(iv.start, -1);
    EXPECT_EQ(out.Length(), 1);
}

TYPED_TEST(SegDivCutsT, ClosedSegmentPieces) {
    using T = TypeParam;
    for (bool nurbs : {false, true}) {
        SegPtr<T> seg(MakeClosed<T>(nurbs));
        T const a = seg->StartT();
        T const len = seg->EndT() - a;
        // The cuts are placed relative to the segment's own range, as it need not be 0..1. The
        // detour through double loses nothing for float or double, so the piece ends can be
        // compared exactly.
        T const t1 = a + len * T(0.25);
        T const t2 = a + len * T(0.75);
        Container<BaseSegment<T>> out;
        Interval const iv = seg->DivideCutsNew(
            out,
            MakeObj<T>({{static_cast<double>(t1), 0, 1, 1}, {static_cast<double>(t2), 1, 2, 1}}),
            e_SegDivAll);
        ASSERT_EQ(iv.count, 3);
        EXPECT_EQ(out[0]->StartT(), a);
        EXPECT_EQ(out[0]->EndT(), t1);
        EXPECT_EQ(out[1]->StartT(), t1);
        EXPECT_EQ(out[1]->EndT(), t2);
        EXPECT_EQ(out[2]->StartT(), t2);
        EXPECT_EQ(out[2]->EndT(), seg->EndT());
        for (int k = 0; k < 3; ++k) {
            // The pieces of a closed segment are open, so the flag must not be carried over from
            // it.
            EXPECT_FALSE(out[k]->m_closed);
            ExpectSameShape(*seg, *out[k]);
        }
        ExpectJoined(out, iv);
        // The last piece ends where the first begins.
        ExpectNear(Cp(*out[2], out[2]->Count() - 1), Cp(*out[0], 0), Tol<T>() * T(10));
    }
}

TYPED_TEST(SegDivCutsT, GridIsoDivision) {
    using T = TypeParam;
    // The set mixes a plain spline and a rational one, so one call has to handle both kinds.
    Container<BaseSegment<T>> iso;
    iso.m_items = MoveItemToCont<BaseSegment<T>>(iso.m_items, iso.m_count, iso.m_capacity,
                                                 MakeOpenBSpline<T>(), 2);
    iso.m_items = MoveItemToCont<BaseSegment<T>>(iso.m_items, iso.m_count, iso.m_capacity,
                                                 MakeOpenNurbs<T>(), 2);
    using List = ObjectArray<SegCut<T, Vec3<T>>>;

    // Lists of different lengths: out is left as it was.
    {
        Container<List> cuts;
        cuts.AddEmptyM(2) = MakeObj<T>({{.2, 0, 1, 1}, {.5, 1, 2, 1}});
        cuts.AddEmptyM(2) = MakeObj<T>({{.2, 0, 1, 1}, {.5, 1, 2, 1}, {.7, 0, 3, 1}});
        Container<Container<BaseSegment<T>>> out;
        // One empty entry is put in first, so an output left alone can be told from one that was
        // cleared or appended to.
        out.AddEmptyM(1);
        BaseSegment<T>::DivideGSurIsoCuts(out, iso, cuts);
        EXPECT_EQ(out.Length(), 1);
        EXPECT_EQ(out[0]->Length(), 0);
    }
    // Fewer lists than segments: nothing either.
    {
        Container<List> cuts;
        cuts.AddEmptyM(2) = MakeObj<T>({{.2, 0, 1, 1}});
        Container<Container<BaseSegment<T>>> out;
        BaseSegment<T>::DivideGSurIsoCuts(out, iso, cuts);
        EXPECT_EQ(out.Length(), 0);
    }
    // No segments: nothing.
    {
        Container<BaseSegment<T>> none;
        Container<List> cuts;
        Container<Container<BaseSegment<T>>> out;
        out.AddEmptyM(1);
        BaseSegment<T>::DivideGSurIsoCuts(out, none, cuts);
        EXPECT_EQ(out.Length(), 1);
    }
    // Equal lengths: one list per segment, each with the same number of entries.
    {
        Container<List> cuts;
        // Entries follow the keep-all rule. Cuts at 0 and 0.5 give a dot, 0..0.5, a placeholder
        // and 0.5..1; cuts at 0.3 and 0.6 give 0..0.3, 0.3..0.6, a placeholder and 0.6..1. Both
        // make four, because the lists agree in length and in piece counts.
        cuts.AddEmptyM(2) = MakeObj<T>({{0, 0, 1, 1}, {.5, 1, 2, 2}});
        cuts.AddEmptyM(2) = MakeObj<T>({{.3, 0, 1, 1}, {.6, 1, 2, 2}});
        Container<Container<BaseSegment<T>>> out;
        BaseSegment<T>::DivideGSurIsoCuts(out, iso, cuts);
        ASSERT_EQ(out.Length(), 2);
        for (int j = 0; j < 2; ++j) {
            ASSERT_NE(out[j], nullptr);
            ASSERT_EQ(out[j]->Length(), 4) << j;
            for (int k = 0; k < 4; ++k) EXPECT_NE((*out[j])[k], nullptr);
        }
        ExpectDot(*out[0], 0, Cp(*iso[0], 0));
        // The second segment has no cut at its start, so its first entry is the real piece 0..0.3
        // where the first segment has a dot.
        EXPECT_EQ((*out[1])[0]->EndT(), T(0.3));
        // The holder form reads the same lists.
        Container<EdgeLike<T>> edges;
        FillCont<T>(edges.AddEmptyM(2).cuts, {{0, 0, 1, 1}, {.5, 1, 2, 2}});
        FillCont<T>(edges.AddEmptyM(2).cuts, {{.3, 0, 1, 1}, {.6, 1, 2, 2}});
        Container<Container<BaseSegment<T>>> out2;
        BaseSegment<T>::DivideGSurIsoCuts(out2, iso, edges);
        ASSERT_EQ(out2.Length(), 2);
        EXPECT_EQ(out2[0]->Length(), 4);
        EXPECT_EQ(out2[1]->Length(), 4);
    }
}

TYPED_TEST(SegDivCutsT, LineKindCropsInClosedForm) {
    using T = TypeParam;
    PntPos<T> a;
    // The second argument is the point number, which the first piece must still show as reference
    // -1, 3 at its start.
    a.AllocCpPnt(Vec3<T>(0, 0, 0), 3);
    PntPos<T> b;
    b.AllocCpPnt(Vec3<T>(4, 0, 0), 4);
    LineSegment<T> line(a, b);
    Container<BaseSegment<T>> out;
    Interval const iv =
        line.DivideCutsNew(out, MakeObj<T>({{.25, 0, 7, 1}, {.75, 1, 8, 1}}), e_SegDivAll);
    ASSERT_EQ(iv.count, 3);
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(out[k]->IsLSEG());
    // The line is linear in its parameter: 0.25 of the way from 0 to 4 is x = 1 and 0.75 is x = 3.
    ExpectNear(Cp(*out[0], 1), Vec3<T>(1, 0, 0), Tol<T>());
    ExpectNear(Cp(*out[2], 0), Vec3<T>(3, 0, 0), Tol<T>());
    ExpectRef(out[0]->PC(0), -1, 3);
    ExpectRef(out[0]->PC(1), 3, 7);
    ExpectRef(out[1]->PC(0), 3, 7);
    ExpectRef(out[1]->PC(1), 3, 8);
    ExpectRef(out[2]->PC(1), -1, 4);
    ExpectJoined(out, iv);
}
