/*
 * Runs each check for double and float on two kinds of point reference: PntPos, which stores a
 * plain position, and PntPw, which stores position times weight plus the weight itself. Both also
 * carry a point index, a refresh state and a uv interval, and the tests follow how these fields
 * survive edits, copies between kinds, frame changes and welding. An index of -1 marks a reference
 * that names no point, and much of the expected behaviour turns on it. WeldNew also draws on a
 * NewPntCnt, which supplies the index when two references merge into a new point.
 */
#include "geom/knot/PRef.h"
#include "tests/geom/elem/ElemTestMakers.h"

#include <gtest/gtest.h>

namespace {

template <class T>
class PRefTest : public ::testing::Test {};
using Reals = ::testing::Types<double, float>;
TYPED_TEST_SUITE(PRefTest, Reals);

TYPED_TEST(PRefTest, WeightedReferenceKeepsPositionWhenWeightChanges) {
    using T = TypeParam;
    PntPw<T> w;
    w.AllocCp(V<T>(1, 2, 3));
    EXPECT_EQ(w.Weight(), T(1));
    EXPECT_EQ(w.m_pnt, -1);
    w.ChangeWeight(T(2));
    // The stored x, y and z are rescaled along with the weight: (1, 2, 3) at weight 2 is held as
    // (2, 4, 6, 2), and CalcCp divides it back.
    EXPECT_EQ(w.m_pw, Vec4<T>(2, 4, 6, 2));
    EXPECT_EQ(w.CalcCp(), V<T>(1, 2, 3));

    // Position changes keep the weight; moves are scaled by it.
    w.ChangeCp(V<T>(0, 1, 0));
    EXPECT_EQ(w.m_pw, Vec4<T>(0, 2, 0, 2));
    w.MoveCp(V<T>(1, 0, 0));
    // The move adds (1, 0, 0) times weight 2 to the stored (0, 2, 0, 2), giving (2, 2, 0, 2),
    // which divides to (1, 1, 0).
    EXPECT_EQ(w.CalcCp(), V<T>(1, 1, 0));
    w.ChangeCpRaw(V<T>(3, 3, 3));
    EXPECT_EQ(w.m_pw, Vec4<T>(6, 6, 6, 2));
    w.FlattenRaw(1);
    EXPECT_EQ(w.m_pw, Vec4<T>(6, 0, 6, 2));
    w.FlattenRaw(7); // not an axis: nothing changes
    EXPECT_EQ(w.m_pw, Vec4<T>(6, 0, 6, 2));
    Vec2<T> xy;
    w.CalcCp(xy);
    EXPECT_EQ(xy, Vec2<T>(3, 0));

    PntPos<T> p;
    p.AllocCp(V<T>(1, 1, 1));
    p.ChangeWeight(T(5)); // no weight to change
    EXPECT_EQ(p.Weight(), T(1));
    EXPECT_EQ(p.CalcPw4(), Vec4<T>(1, 1, 1, 1));
}

TYPED_TEST(PRefTest, CopyBetweenKinds) {
    using T = TypeParam;
    PntPos<T> p;
    p.AllocCpPnt(V<T>(1, 2, 3), 4);
    p.m_refresh = 2;
    p.m_uv = Interval{5, 2};
    PntPw<T> w;
    w.AllocCp(V<T>(9, 9, 9));
    // A weight other than 1 before the copy shows that Copy replaces the target's weight instead
    // of keeping it.
    w.ChangeWeight(T(3));
    w.Copy(p);
    EXPECT_EQ(w.m_pw, Vec4<T>(1, 2, 3, 1)); // weight 1 from an unweighted source
    EXPECT_EQ(w.m_pnt, 4);
    EXPECT_EQ(w.m_refresh, 2);
    EXPECT_EQ(w.m_uv, (Interval{5, 2}));

    w.ChangeWeight(T(2));
    PntPos<T> q;
    q.ChangeP(w);
    EXPECT_EQ(q.m_cp, V<T>(1, 2, 3)); // the Cartesian position
    EXPECT_TRUE(q.IsEqualCp(w));
}

TYPED_TEST(PRefTest, OldModifMarksOnlyReferencesWithAPoint) {
    using T = TypeParam;
    PntPos<T> free;
    free.AllocCp(V<T>(0, 0, 0));
    free.ChangeCpOldModif(V<T>(1, 0, 0));
    EXPECT_EQ(free.m_refresh, -1);
    EXPECT_EQ(free.m_cp, V<T>(1, 0, 0));

    PntPw<T> held;
    held.AllocCpPnt(V<T>(0, 0, 0), 5);
    held.ChangeWeight(T(2));
    held.ChangeCpOldModif(V<T>(1, 0, 0));
    // The index 5 is what lets the state become 2; the free reference above took the same position
    // change and stayed at -1.
    EXPECT_EQ(held.m_refresh, 2);
    EXPECT_EQ(held.m_pw, Vec4<T>(2, 0, 0, 2));

    held.ChangeCpPnt(V<T>(0, 1, 0), 9);
    EXPECT_EQ(held.m_pnt, 9);
    EXPECT_EQ(held.CalcCp(), V<T>(0, 1, 0));
}

TYPED_TEST(PRefTest, CarryIntoAndOutOfAFrame) {
    using T = TypeParam;
    // A frame turned a quarter about z and moved to (10, 0, 0).
    CSys<T> cs(V<T>(0, 1, 0), V<T>(-1, 0, 0), V<T>(0, 0, 1), V<T>(10, 0, 0));
    PntPw<T> src;
    src.AllocCpPnt(V<T>(1, 0, 0), 3);
    src.ChangeWeight(T(2));
    src.m_uv = Interval{1, 1};

    PntPw<T> kept;
    kept.AllocCsToWorld(src, cs, e_ClonePKeep);
    // Local (1, 0, 0) lies on the frame's x axis, which points along world y, so it becomes (0, 1,
    // 0) plus the origin (10, 0, 0).
    EXPECT_EQ(kept.CalcCp(), V<T>(10, 1, 0));
    EXPECT_EQ(kept.Weight(), T(2));
    EXPECT_EQ(kept.m_pnt, 3);
    EXPECT_EQ(kept.m_uv, (Interval{1, 1}));

    PntPos<T> freed;
    // Starting with index 8 makes the later -1 prove that the free mode clears an old index, not
    // merely that none was set.
    freed.AllocCpPnt(V<T>(0, 0, 0), 8);
    freed.AllocCsToWorld(src, cs, e_ClonePFree);
    EXPECT_EQ(freed.m_cp, V<T>(10, 1, 0));
    EXPECT_EQ(freed.m_pnt, -1);
    EXPECT_EQ(freed.m_uv, Interval{});

    PntPw<T> freedW;
    // Reverses the first carry: (10, 1, 0) less the origin is (0, 1, 0), which is 1 along the
    // frame's x axis. The weight survives even though the point index is dropped.
    freedW.AllocWorldToCs(kept, cs, e_ClonePFree);
    EXPECT_EQ(freedW.CalcCp(), V<T>(1, 0, 0));
    EXPECT_EQ(freedW.Weight(), T(2));
    EXPECT_EQ(freedW.m_pnt, -1);

    PntPos<T> untouched;
    untouched.AllocCpPnt(V<T>(7, 7, 7), 1);
    // A mode that is neither keep nor free must leave the target's position and index alone.
    untouched.AllocCsToWorld(src, cs, static_cast<e_CloneP>(2));
    EXPECT_EQ(untouched.m_cp, V<T>(7, 7, 7));
    EXPECT_EQ(untouched.m_pnt, 1);
}

TYPED_TEST(PRefTest, EqualityAndTolerance) {
    using T = TypeParam;
    PntPw<T> a;
    PntPw<T> b;
    a.AllocCp(V<T>(1, 1, 1));
    b.AllocCp(V<T>(1, 1, 1));
    EXPECT_FALSE(a.IsEqual(b)); // free references are never equal
    EXPECT_TRUE(a.IsEqualCp(b));
    a.AllocCpPnt(V<T>(1, 1, 1), 2);
    b.AllocCpPnt(V<T>(1, 1, 1), 2);
    EXPECT_TRUE(a.IsEqual(b));
    b.ChangeWeight(T(2));
    EXPECT_FALSE(a.IsEqual(b)); // same position, other weight
    EXPECT_TRUE(a.IsEqualCp(b));

    // Puts b exactly 0.5 from a, a value both real types hold exactly, so the tolerance 0.5 tests
    // the boundary itself.
    b.ChangeCp(V<T>(1.5, 1, 1));
    EXPECT_TRUE(a.IsEqualCp(b, T(0.6)));
    EXPECT_FALSE(a.IsEqualCp(b, T(0.5))); // strictly less than the tolerance
    EXPECT_FALSE(a.IsEqualCp(b, T(0)));

    EXPECT_TRUE(a.IsSamePnt(a));
    b.m_pnt = 2;
    b.m_refresh = 0;
    EXPECT_FALSE(a.IsSamePnt(b)); // same index, other refresh state
    PntPos<T> f;
    f.AllocCp(V<T>(0, 0, 0));
    EXPECT_FALSE(f.IsSamePnt(f)); // a free reference names no point
}

// A reference with a given refresh state and index at x on the x axis.
template <class T>
PntPos<T> Ref(int state, int index, double x) {
    PntPos<T> r;
    r.AllocCpPnt(Vec3<T>(T(x), T(0), T(0)), index);
    r.m_refresh = state;
    return r;
}

TYPED_TEST(PRefTest, WeldFreeReferencesAtTheirMidpoint) {
    using T = TypeParam;
    PntPos<T> a = Ref<T>(-1, -1, 0);
    PntPos<T> b = Ref<T>(-1, -1, 2);
    NewPntCnt cnt;
    cnt.m_next = 7;
    EXPECT_TRUE(PRef<T>::WeldNew(cnt, a, b));
    for (PntPos<T> const* r : {&a, &b}) {
        EXPECT_EQ(r->m_cp, V<T>(1, 0, 0));
        EXPECT_EQ(r->m_pnt, 7);
        EXPECT_EQ(r->m_refresh, 3);
    }
    EXPECT_EQ(cnt.m_next, 8);
    // Both references now hold index 7 and state 3, so a second weld returns false and uses up no
    // number.
    EXPECT_FALSE(PRef<T>::WeldNew(cnt, a, b)); // already one point
    EXPECT_EQ(cnt.m_next, 8);
}

TYPED_TEST(PRefTest, WeldDecidesByRefreshStates) {
    using T = TypeParam;
    // Outcomes: 'a' a takes b, 'b' b takes a, 'm' midpoint weld, '-' nothing changes.
    struct Case {
        int sa, ia, sb, ib;
        char outcome;
    };
    // In every row where one side takes the other, the giver has an index and state 0 or 3, and
    // the taker has index -1.
    Case const cases[] = {
        {0, 4, -1, -1, 'b'}, // an old point is shared with a free reference
        {0, -1, 0, 5, 'a'},
        {0, -1, 3, 5, 'a'},
        {0, 4, 0, 5, '-'}, // two old points never
        {0, 4, 3, 5, '-'},
        {0, -1, 2, 5, '-'},
        {3, 4, -1, -1, 'b'},
        {3, -1, 3, 5, 'a'},
        {3, 4, 3, 5, 'm'}, // two new points become one
        {3, -1, 0, 5, 'a'},
        {3, 4, 0, 5, '-'},
        {3, 4, 1, 5, '-'},
        {-1, -1, 0, 5, 'a'},
        {1, -1, 3, 5, 'a'},
        {2, 4, 0, 5, '-'},
        {-1, 4, -1, -1, '-'}, // a current point is not
                              // shared with a free
                              // reference
        {2, -1, 2, 5, '-'},
        {7, -1, 0, 5, '-'},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.sa << "," << c.ia << " / " << c.sb << "," << c.ib);
        PntPos<T> a = Ref<T>(c.sa, c.ia, 0);
        // With a at 0 and b at 2, the resulting x tells the outcomes apart: 0 for a's position, 2
        // for b's, 1 for the midpoint.
        PntPos<T> b = Ref<T>(c.sb, c.ib, 2);
        a.m_uv = Interval{1, 1};
        // WeldNew edits both references in place, so the expected values have to be saved first.
        PntPos<T> const a0 = a;
        PntPos<T> const b0 = b;
        NewPntCnt cnt;
        // 20 differs from the indices 4 and 5 in the table, so finding it in a reference means a
        // new number was handed out.
        cnt.m_next = 20;
        bool const welded = PRef<T>::WeldNew(cnt, a, b);
        switch (c.outcome) {
        case 'a':
            EXPECT_TRUE(welded);
            EXPECT_TRUE(a.IsEqual(b0) && a.m_uv == b0.m_uv);
            EXPECT_TRUE(b.IsEqual(b0));
            break;
        case 'b':
            EXPECT_TRUE(welded);
            EXPECT_TRUE(b.IsEqual(a0) && b.m_uv == a0.m_uv);
            EXPECT_TRUE(a.IsEqual(a0));
            break;
        case 'm':
            EXPECT_TRUE(welded);
            EXPECT_EQ(a.m_pnt, 20);
            EXPECT_EQ(b.m_pnt, 20);
            EXPECT_EQ(a.m_refresh, 3);
            EXPECT_EQ(a.m_cp, V<T>(1, 0, 0));
            EXPECT_EQ(cnt.m_next, 21);
            break;
        default:
            EXPECT_FALSE(welded);
            EXPECT_EQ(a.m_pnt, c.ia);
            EXPECT_EQ(b.m_pnt, c.ib);
            EXPECT_EQ(a.m_cp, a0.m_cp);
            EXPECT_EQ(b.m_cp, b0.m_cp);
            // A refused weld must not consume a point number.
            EXPECT_EQ(cnt.m_next, 20);
        }
    }
}

} // namespace
