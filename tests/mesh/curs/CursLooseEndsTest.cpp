// Loose ends of the curve sets: picks that name neither a parameter nor a control point, the
// closing weld of a built circle, and arcs that are divided and joined again staying on their
// circle.

#include "base/ContainerAlgo.h"
#include "cell/EnumICell.h"
#include "mesh/curs/Curs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using V3 = Vec3<double>;
double const kUnset = std::numeric_limits<double>::max();

// The largest deviation from radius of the distance to the origin, over samples of every
// segment of every curve of the set (only the curved ones when curvedOnly).
double MaxRadiusError(Curs const& set, double radius, bool curvedOnly = false) {
    double worst = 0.0;
    for (int c = 0; c < set.m_curs.Length(); ++c) {
        Cur const* cur = set.m_curs[c];
        if (cur == nullptr) continue;
        for (int s = 0; s < cur->SegCount(); ++s) {
            BaseSegment<double> const* seg = cur->Seg()[s];
            if (seg == nullptr || (curvedOnly && seg->Count() <= 2)) continue;
            for (int k = 0; k <= 64; ++k) {
                double const t = seg->StartT() + (seg->EndT() - seg->StartT()) * k / 64.0;
                V3 p;
                seg->CalcPnt(p, t);
                worst = std::max(worst, std::fabs(p.Length() - radius));
            }
        }
    }
    return worst;
}

int CursLooseEndsSegTotal(Curs const& set) {
    int n = 0;
    for (int c = 0; c < set.m_curs.Length(); ++c)
        if (set.m_curs[c] != nullptr) n += set.m_curs[c]->SegCount();
    return n;
}

} // namespace

// A pick with neither a parameter nor a control point counts as an end pick: the missing
// parameter (the largest double) lies past every segment's middle. The trimming tools that
// read it refuse such a pick themselves.
TEST(CursLooseEnds, PickWithoutParameterOrPointCountsAsEnd) {
    Curs set;
    VectorArray<V3, double> pts;
    pts.ReAlloc(3);
    pts[0] = V3(0, 0, 0);
    pts[1] = V3(1, 0, 0);
    pts[2] = V3(1, 1, 0);
    int const c = set.AddPolyLine(pts, false, -1, 1);
    ASSERT_GE(c, 0);
    CurPick<double> const bare(c, 0, -1, kUnset);
    EXPECT_TRUE(set.IsSegEndPick(bare));
    EXPECT_FALSE(set.IsSegStartPick(bare));
    // The corner it names is the joint at the end of its segment.
    CurPick<double> before;
    CurPick<double> after;
    set.CalcCornPicks(before, after, bare);
    EXPECT_EQ(before.m_edg, 0);
    EXPECT_EQ(after.m_edg, 1);
    EXPECT_EQ(after.m_edgPnt, 0);
}

// The circle builder welds the end of its last quarter onto the start of its first: the start
// keeps its position, the loop is closed and every quarter joint is shared.
TEST(CursLooseEnds, BuiltCircleClosesOntoItsStart) {
    Curs set;
    double const r = 1.5;
    int const c = set.AddCircle(r, -1, 1);
    ASSERT_GE(c, 0);
    Cur const& cur = *set.m_curs[c];
    ASSERT_EQ(cur.SegCount(), 4);
    EXPECT_TRUE(cur.m_closed);
    BaseSegment<double> const& first = *cur.Seg()[0];
    BaseSegment<double> const& last = *cur.Seg()[3];
    V3 start;
    first.CalcPnt(start, first.StartT());
    EXPECT_NEAR((start - V3(0, -r, 0)).Length(), 0.0, 1e-12);
    EXPECT_EQ(first.PC(0).m_pnt, last.PC(last.Count() - 1).m_pnt);
    // The weld keeps the last piece's end (the ninth stored point, at the same place as the
    // first); the first stored point is no longer referred to.
    EXPECT_EQ(set.m_pnts.Length(), 9);
    EXPECT_EQ(first.PC(0).m_pnt, 8);
    for (int s = 1; s < 4; ++s) {
        BaseSegment<double> const& a = *cur.Seg()[s - 1];
        EXPECT_EQ(a.PC(a.Count() - 1).m_pnt, cur.Seg()[s]->PC(0).m_pnt);
    }
    EXPECT_NEAR(MaxRadiusError(set, r), 0.0, 1e-12);
}

// Arcs divided at equal-length cuts give pieces that stay on the circle, whether each piece
// becomes its own curve or all pieces stay in one curve; joining the split pieces again keeps
// them there too, and so does copying them into another set.
TEST(CursLooseEnds, DividedArcPiecesStayOnCircle) {
    double const r = 2.0;
    struct Case {
        char const* name;
        double angle; // 2*pi: the closed circle
        int parts;
        f_CutCurFlag flag;
    };
    double const pi = std::acos(-1.0);
    Case const cases[] = {
        {"arc split", 2.5, 3, f_CutCurSplit},
        {"arc one curve", 2.5, 3, f_CutCurJoin},
        {"long arc split", 5.0, 2, f_CutCurSplit},
        {"circle split", 2.0 * pi, 3, f_CutCurSplit},
        {"circle one curve", 2.0 * pi, 2, f_CutCurJoin},
    };
    for (Case const& k : cases) {
        SCOPED_TRACE(k.name);
        Curs set;
        int const c = set.AddArc(r, k.angle, -1, 1);
        ASSERT_GE(c, 0);
        ASSERT_NEAR(MaxRadiusError(set, r), 0.0, 1e-12);
        int const before = CursLooseEndsSegTotal(set);
        set.CutSubdivide(k.parts);
        Curs out;
        set.DivideCutCurs(out, false, k.flag, 1e-10);
        EXPECT_EQ(CursLooseEndsSegTotal(out), before * k.parts);
        EXPECT_NEAR(MaxRadiusError(out, r), 0.0, 1e-9) << "divided";

        Curs copy;
        copy.AddCurs(copy.m_pnts, out);
        EXPECT_NEAR(MaxRadiusError(copy, r), 0.0, 1e-9) << "copied";

        out.Join(1e-6);
        EXPECT_EQ(CursLooseEndsSegTotal(out), before * k.parts);
        EXPECT_NEAR(MaxRadiusError(out, r), 0.0, 1e-9) << "joined";
    }
}

// A piece cut out of a rational arc keeps weights other than 1 at its ends. Welding it to a
// neighbour of another weight (a line, a fillet arc) must change only which stored point its
// end refers to, never the piece's own weight: the piece stays on its circle.
TEST(CursLooseEnds, JoinKeepsDividedArcPieceOnCircle) {
    double const r = 2.0;
    Curs set;
    ASSERT_GE(set.AddArc(r, 2.5, -1, 1), 0);
    set.CutSubdivide(3);
    Curs pieces;
    set.DivideCutCurs(pieces, false, f_CutCurSplit, 1e-10);
    ASSERT_EQ(pieces.CurCount(), 3);
    // The middle piece: both its end weights differ from 1.
    BaseSegment<double> const& mid = *pieces.m_curs[1]->Seg()[0];
    ASSERT_GT(std::fabs(mid.Weight(0) - 1.0), 1e-3);
    ASSERT_GT(std::fabs(mid.Weight(mid.Count() - 1) - 1.0), 1e-3);
    V3 a;
    V3 b;
    mid.CalcPnt(a, mid.StartT());
    mid.CalcPnt(b, mid.EndT());

    for (int order = 0; order < 2; ++order) {
        SCOPED_TRACE(order == 0 ? "lines first" : "piece first");
        Curs joined;
        if (order == 0) {
            ASSERT_GE(joined.AddLine(V3(0, 0, 0), a, -1, 1), 0);
            ASSERT_GE(joined.AddLine(b, V3(0, 0, 0), -1, 1), 0);
        }
        joined.AddEmptyCur(-1, -1, 1);
        ASSERT_GE(joined.AddCurSeg(joined.CurCount() - 1, pieces, 1, 0, false, 1), 0);
        if (order == 1) {
            ASSERT_GE(joined.AddLine(V3(0, 0, 0), a, -1, 1), 0);
            ASSERT_GE(joined.AddLine(b, V3(0, 0, 0), -1, 1), 0);
        }
        ASSERT_NEAR(MaxRadiusError(joined, r, true), 0.0, 1e-12);
        EXPECT_GT(joined.Join(1e-6), 0);
        EXPECT_EQ(CursLooseEndsSegTotal(joined), 3);
        EXPECT_NEAR(MaxRadiusError(joined, r, true), 0.0, 1e-9);
    }
}

// A corner rounded between a line and a piece cut out of an arc: what is left of the piece stays
// on its circle (the fillet arc itself, which ends on the line, is not on it).
TEST(CursLooseEnds, RoundedCornerKeepsDividedArcPieceOnCircle) {
    double const r = 2.0;
    Curs set;
    ASSERT_GE(set.AddArc(r, 2.5, -1, 1), 0);
    set.CutSubdivide(3);
    Curs pieces;
    set.DivideCutCurs(pieces, false, f_CutCurSplit, 1e-10);
    ASSERT_EQ(pieces.CurCount(), 3);
    BaseSegment<double> const& mid = *pieces.m_curs[1]->Seg()[0];
    V3 a;
    mid.CalcPnt(a, mid.StartT());

    Curs shape;
    int const c = shape.AddLine(V3(0, 0, 0), a, -1, 1);
    ASSERT_GE(c, 0);
    ASSERT_GE(shape.AddCurSeg(c, pieces, 1, 0, false, 1), 0);
    ASSERT_EQ(shape.m_curs[c]->SegCount(), 2);
    ASSERT_NEAR(MaxRadiusError(shape, r, true), 0.0, 1e-12);

    Container<DynamicArray<double>> radii;
    auto* row = new DynamicArray<double>();
    row->Add(0.3, 2);
    row->Add(0.3, 2);
    radii.m_items = MoveItemToCont(radii.m_items, radii.m_count, radii.m_capacity, row, 1);
    Curs out;
    EXPECT_EQ(shape.RoundCorn(out, nullptr, radii, ec_RoundMode(0), 1e-9), 0);
    ASSERT_EQ(out.CurCount(), 1);
    ASSERT_EQ(out.m_curs[0]->SegCount(), 3);
    // Curved segments with both ends on the circle: the rest of the piece.
    int onCircle = 0;
    for (int s = 0; s < out.m_curs[0]->SegCount(); ++s) {
        BaseSegment<double> const& seg = *out.m_curs[0]->Seg()[s];
        if (seg.Count() <= 2) continue;
        V3 p0;
        V3 p1;
        seg.CalcPnt(p0, seg.StartT());
        seg.CalcPnt(p1, seg.EndT());
        if (std::fabs(p0.Length() - r) > 1e-9 || std::fabs(p1.Length() - r) > 1e-9) continue;
        ++onCircle;
        for (int k = 0; k <= 64; ++k) {
            V3 p;
            seg.CalcPnt(p, seg.StartT() + (seg.EndT() - seg.StartT()) * k / 64.0);
            EXPECT_NEAR(p.Length(), r, 1e-9);
        }
    }
    EXPECT_EQ(onCircle, 1);
}
