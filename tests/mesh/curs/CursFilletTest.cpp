// Rounded corners of curve sets, fillets and chamfers between picked curve ends, and cubic
// blends. The results are compared with the expected shapes built here from plain geometry
// (line pieces and circle arcs sampled densely), both ways: every point of the result lies on
// the expected shape and every point of the expected shape is covered by the result. Also the
// failures: corners that cannot be rounded keep their sharp corner and the rest of the curve,
// degenerate input fails cleanly.

#include "CursJoinKit.h"

#include "base/ContainerAlgo.h"
#include "cell/EnumICell.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

using namespace cursjoin_test;

constexpr double c_cursFilletTol = 1e-6;
constexpr double c_cursFilletPi = std::numbers::pi;

// The expected shape: chains of points, each a dense sample of a line piece or a circle arc.
struct Shape {
    std::vector<std::vector<V3>> chains;

    void Line(V3 const& a, V3 const& b) { chains.push_back({a, b}); }
    // The arc about centre c of radius r in the XY plane from angle a0 to a1 (radians).
    void Arc(V3 const& c, double r, double a0, double a1) {
        std::vector<V3> pts;
        int const n = 800;
        for (int k = 0; k <= n; ++k) {
            double const a = a0 + (a1 - a0) * k / n;
            pts.push_back(V3(c.x + r * std::cos(a), c.y + r * std::sin(a), c.z));
        }
        chains.push_back(pts);
    }
    double Dist(V3 const& p) const {
        double best = std::numeric_limits<double>::infinity();
        for (auto const& ch : chains)
            for (size_t k = 0; k + 1 < ch.size(); ++k)
                best = std::min(best, DistToChord(p, ch[k], ch[k + 1]));
        return best;
    }
    double Length() const {
        double sum = 0;
        for (auto const& ch : chains)
            for (size_t k = 0; k + 1 < ch.size(); ++k) sum += ch[k].Dist(ch[k + 1]);
        return sum;
    }
};

// The largest distance between the result set and the expected shape, both ways.
double Gap(Curs const& set, Shape const& shape) {
    double gap = 0;
    std::vector<V3> pts;
    for (int i = 0; i < set.CurCount(); ++i)
        if (set.m_curs[i] != nullptr) SampleCur(*set.m_curs[i], 24, pts);
    for (V3 const& p : pts) gap = std::max(gap, shape.Dist(p));
    for (auto const& ch : shape.chains) {
        // Every 20th sample of the expected shape, and its ends.
        for (size_t k = 0; k < ch.size(); k += (ch.size() > 2 ? 20 : 1))
            gap = std::max(gap, DistToSet(ch[k], set));
        gap = std::max(gap, DistToSet(ch.back(), set));
    }
    return gap;
}

// One radius array per curve, every entry r.
void Radii(Container<DynamicArray<double>>& radii, std::vector<std::vector<double>> const& v) {
    for (auto const& row : v) {
        auto* a = new DynamicArray<double>();
        for (double r : row) a->Add(r, 8);
        radii.m_items = MoveItemToCont(radii.m_items, radii.m_count, radii.m_capacity, a, 4);
    }
}

int SegCountOf(Curs const& set) {
    int n = 0;
    for (int i = 0; i < set.CurCount(); ++i)
        if (set.m_curs[i] != nullptr) n += set.m_curs[i]->SegCount();
    return n;
}

// The square of side s with corners (0,0), (s,0), (s,s), (0,s), anticlockwise, closed.
int Square(Curs& set, double s) {
    return Poly(set, {V3(0, 0, 0), V3(s, 0, 0), V3(s, s, 0), V3(0, s, 0)}, true);
}

// ---- RoundCorn on lines ---------------------------------------------------------------------

TEST(CursFillet, SquareFilletsBecomeOneClosedCurveOfLinesAndQuarterArcs) {
    Curs set;
    Square(set, 10);
    Container<DynamicArray<double>> radii;
    Radii(radii, {{1, 1, 1, 1}});
    Curs out;
    DynamicArray<int> replaced;
    EXPECT_EQ(set.RoundCorn(out, &replaced, radii, ec_RoundMode(0), c_cursFilletTol), 0);
    ASSERT_EQ(replaced.Length(), 1);
    EXPECT_EQ(replaced[0], 0);
    ASSERT_EQ(out.CurCount(), 1);
    Cur const& c = *out.m_curs[0];
    EXPECT_TRUE(c.m_closed);
    EXPECT_EQ(c.SegCount(), 8);
    EXPECT_EQ(SegCountOf(out), 8);
    EXPECT_TRUE(Chained(c));

    Shape shape;
    shape.Line(V3(1, 0, 0), V3(9, 0, 0));
    shape.Line(V3(10, 1, 0), V3(10, 9, 0));
    shape.Line(V3(9, 10, 0), V3(1, 10, 0));
    shape.Line(V3(0, 9, 0), V3(0, 1, 0));
    shape.Arc(V3(9, 1, 0), 1, -c_cursFilletPi / 2, 0);
    shape.Arc(V3(9, 9, 0), 1, 0, c_cursFilletPi / 2);
    shape.Arc(V3(1, 9, 0), 1, c_cursFilletPi / 2, c_cursFilletPi);
    shape.Arc(V3(1, 1, 0), 1, c_cursFilletPi, 1.5 * c_cursFilletPi);
    EXPECT_LT(Gap(out, shape), 1e-4);
    EXPECT_NEAR(SetLength(out), 32 + 2 * c_cursFilletPi, 1e-4);

    // The source set is not changed.
    ASSERT_EQ(set.CurCount(), 1);
    EXPECT_EQ(set.m_curs[0]->SegCount(), 4);
}

TEST(CursFillet, SquareChamfersAndBlends) {
    double const d = 1.0 / std::sqrt(2.0); // chamfer setback of a length-1 chamfer at 90 degrees
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        Curs set;
        Square(set, 10);
        Container<DynamicArray<double>> radii;
        Radii(radii, {{1, 1, 1, 1}});
        Curs out;
        EXPECT_EQ(set.RoundCorn(out, nullptr, radii, ec_RoundMode(mode), c_cursFilletTol), 0);
        ASSERT_EQ(out.CurCount(), 1);
        Cur const& c = *out.m_curs[0];
        EXPECT_TRUE(c.m_closed);
        ASSERT_EQ(c.SegCount(), 8);
        EXPECT_TRUE(Chained(c));
        double const sb = mode == 1 ? d : 1.0;
        V3 const corners[4] = {V3(0, 0, 0), V3(10, 0, 0), V3(10, 10, 0), V3(0, 10, 0)};
        int pieces = 0;
        for (int j = 0; j < 8; ++j) {
            BaseSegment<double> const& s = *c.Seg()[j];
            V3 a;
            V3 b;
            s.CalcPnt(a, s.StartT());
            s.CalcPnt(b, s.EndT());
            // A corner piece runs between two points sb from one square corner.
            for (V3 const& q : corners) {
                if (std::abs(a.Dist(q) - sb) > 1e-9 || std::abs(b.Dist(q) - sb) > 1e-9) continue;
                if (std::abs(a.Dist(b) - 10 + 2 * sb) < 1e-9) continue; // a side line
                ++pieces;
                if (mode == 1) {
                    EXPECT_EQ(s.Count(), 2);
                    EXPECT_NEAR(a.Dist(b), 1.0, 1e-9);
                } else {
                    // The quadratic with the corner as its middle control point.
                    ASSERT_EQ(s.Count(), 3);
                    V3 m;
                    s.CalcCp(m, 1);
                    EXPECT_TRUE(Near(m, q));
                    V3 mid;
                    s.CalcPnt(mid, s.MidT());
                    EXPECT_TRUE(Near(mid, (a + q * 2.0 + b) * 0.25, 1e-9));
                }
            }
        }
        EXPECT_EQ(pieces, 4);
        if (mode == 1) {
            EXPECT_NEAR(SetLength(out), 4 * (10 - 2 * d) + 4, 1e-6);
        }
    }
}

TEST(CursFillet, PerpendicularLinesFilletAndChamfer) {
    // The corner at the origin between the line from (0, 10) and the line to (10, 0).
    for (double r : {0.5, 2.0, 5.0}) {
        SCOPED_TRACE(r);
        Curs set;
        Poly(set, {V3(0, 10, 0), V3(0, 0, 0), V3(10, 0, 0)}, false);
        Container<DynamicArray<double>> radii;
        Radii(radii, {{r, 99}});
        Curs fil;
        EXPECT_EQ(set.RoundCorn(fil, nullptr, radii, ec_RoundMode(0), c_cursFilletTol), 0);
        ASSERT_EQ(fil.CurCount(), 1);
        EXPECT_EQ(fil.m_curs[0]->SegCount(), 3);
        EXPECT_FALSE(fil.m_curs[0]->m_closed);
        Shape arc;
        arc.Line(V3(0, 10, 0), V3(0, r, 0));
        arc.Arc(V3(r, r, 0), r, c_cursFilletPi, 1.5 * c_cursFilletPi);
        arc.Line(V3(r, 0, 0), V3(10, 0, 0));
        EXPECT_LT(Gap(fil, arc), 1e-4);

        // A chamfer whose setback is r cuts both lines at r from the corner.
        Container<DynamicArray<double>> chamfer;
        Radii(chamfer, {{r * std::sqrt(2.0), 0}});
        Curs ch;
        EXPECT_EQ(set.RoundCorn(ch, nullptr, chamfer, ec_RoundMode(1), c_cursFilletTol), 0);
        ASSERT_EQ(ch.CurCount(), 1);
        EXPECT_EQ(ch.m_curs[0]->SegCount(), 3);
        Shape cut;
        cut.Line(V3(0, 10, 0), V3(0, r, 0));
        cut.Line(V3(0, r, 0), V3(r, 0, 0));
        cut.Line(V3(r, 0, 0), V3(10, 0, 0));
        EXPECT_LT(Gap(ch, cut), 1e-6);
    }
}

TEST(CursFillet, CornerThatDoesNotFitStaysSharpAndTheRestIsKept) {
    // Corners: B (legs 10, 10), C (legs 10 and 1: radius 5 does not fit), D (legs 1 and 10).
    V3 const A(0, 0, 0), B(10, 0, 0), C(10, 10, 0), D(9, 10, 0), E(9, 20, 0);
    Curs set;
    Poly(set, {A, B, C, D, E}, false);
    Container<DynamicArray<double>> radii;
    Radii(radii, {{1, 5, 0.2, 1}});
    Curs out;
    DynamicArray<int> replaced;
    EXPECT_EQ(set.RoundCorn(out, &replaced, radii, ec_RoundMode(0), c_cursFilletTol), 1);
    EXPECT_EQ(replaced.Length(), 1);
    ASSERT_EQ(out.CurCount(), 1);
    Cur const& c = *out.m_curs[0];
    EXPECT_TRUE(Chained(c));
    EXPECT_TRUE(Near(Start(c), A) || Near(End(c), A));
    EXPECT_TRUE(Near(Start(c), E) || Near(End(c), E));
    Shape shape;
    shape.Line(A, V3(9, 0, 0));
    shape.Arc(V3(9, 1, 0), 1, -c_cursFilletPi / 2, 0);
    shape.Line(V3(10, 1, 0), C);
    shape.Line(C, V3(9.2, 10, 0));
    shape.Arc(V3(9.2, 10.2, 0), 0.2, 1.5 * c_cursFilletPi, c_cursFilletPi);
    shape.Line(V3(9, 10.2, 0), E);
    EXPECT_LT(Gap(out, shape), 1e-4);
    EXPECT_NEAR(SetLength(out), shape.Length(), 1e-4);
    // The sharp corner is a joint of the result.
    bool sharp = false;
    for (int j = 0; j < c.SegCount(); ++j) {
        V3 p;
        c.Seg()[j]->CalcPnt(p, c.Seg()[j]->EndT());
        sharp = sharp || Near(p, C);
    }
    EXPECT_TRUE(sharp);
}

TEST(CursFillet, RoundingsMeetingMidLegTurnASquareIntoACircle) {
    Curs set;
    Square(set, 2);
    Container<DynamicArray<double>> radii;
    Radii(radii, {{1, 1, 1, 1}});
    Curs out;
    EXPECT_EQ(set.RoundCorn(out, nullptr, radii, ec_RoundMode(0), c_cursFilletTol), 0);
    ASSERT_GE(out.CurCount(), 1);
    Shape circle;
    circle.Arc(V3(1, 1, 0), 1, 0, 2 * c_cursFilletPi);
    EXPECT_LT(Gap(out, circle), 1e-4);
    EXPECT_NEAR(SetLength(out), 2 * c_cursFilletPi, 1e-4);
    EXPECT_EQ(out.CurCount(), 1);
    EXPECT_TRUE(out.m_curs[0]->m_closed);
}

TEST(CursFillet, SetbackLongerThanALegLeavesTheCornerSharp) {
    Curs set;
    Poly(set, {V3(0, 3, 0), V3(0, 0, 0), V3(10, 0, 0)}, false);
    Container<DynamicArray<double>> radii;
    Radii(radii, {{4, 0}});
    Curs out;
    EXPECT_EQ(set.RoundCorn(out, nullptr, radii, ec_RoundMode(0), c_cursFilletTol), 1);
    ASSERT_EQ(out.CurCount(), 1);
    EXPECT_LT(ShapeGap(out, set), 1e-9);
    EXPECT_EQ(out.m_curs[0]->SegCount(), 2);
}

TEST(CursFillet, ZeroRadiusAndStraightJointsLeaveTheCurveAsItIs) {
    Curs set;
    // A straight joint at (5, 0) and a right angle at (10, 0) with radius 0.
    Poly(set, {V3(0, 0, 0), V3(5, 0, 0), V3(10, 0, 0), V3(10, 5, 0)}, false);
    Container<DynamicArray<double>> radii;
    Radii(radii, {{1, 0, 0}});
    Curs out;
    EXPECT_EQ(set.RoundCorn(out, nullptr, radii, ec_RoundMode(0), c_cursFilletTol), 0);
    ASSERT_EQ(out.CurCount(), 1);
    EXPECT_EQ(out.m_curs[0]->SegCount(), 3);
    EXPECT_LT(ShapeGap(out, set), 1e-9);
}

TEST(CursFillet, SingleLineIsCopiedOrLeftToTheCaller) {
    Curs set;
    set.AddLine(V3(0, 0, 0), V3(3, 4, 0), 5, 4);
    Poly(set, {V3(0, 0, 1), V3(1, 0, 1), V3(1, 1, 1)}, false);
    Container<DynamicArray<double>> radii;
    Radii(radii, {{1}, {0.5, 0.5}});
    Curs copied;
    EXPECT_EQ(set.RoundCorn(copied, nullptr, radii, ec_RoundMode(0), c_cursFilletTol), 0);
    ASSERT_EQ(copied.CurCount(), 2);
    EXPECT_EQ(copied.m_curs[0]->SegCount(), 1);
    EXPECT_EQ(copied.m_curs[0]->m_sketch, 5);
    EXPECT_TRUE(Near(Start(*copied.m_curs[0]), V3(0, 0, 0)));
    EXPECT_TRUE(Near(End(*copied.m_curs[0]), V3(3, 4, 0)));

    Curs only;
    DynamicArray<int> replaced;
    EXPECT_EQ(set.RoundCorn(only, &replaced, radii, ec_RoundMode(0), c_cursFilletTol), 0);
    ASSERT_EQ(replaced.Length(), 1);
    EXPECT_EQ(replaced[0], 1);
    ASSERT_EQ(only.CurCount(), 1);
    EXPECT_EQ(only.m_curs[0]->SegCount(), 3);
}

TEST(CursFillet, BadInputFailsCleanly) {
    Curs set;
    Square(set, 4);
    Poly(set, {V3(0, 0, 0), V3(2, 0, 0), V3(2, 2, 0)}, false);
    Curs empty;
    Container<DynamicArray<double>> none;
    Curs out;
    EXPECT_EQ(empty.RoundCorn(out, nullptr, none, ec_RoundMode(0), c_cursFilletTol), 0);
    EXPECT_EQ(out.CurCount(), 0);

    // Missing radius arrays, negative and non-finite radii, an unknown mode: every corner stays
    // sharp, is counted, and each curve comes through whole.
    struct Case {
        std::vector<std::vector<double>> radii;
        int mode;
        int failed;
    };
    double const nan = std::numeric_limits<double>::quiet_NaN();
    Case const cases[] = {
        {{}, 0, 5},
        {{{1, 1}}, 0, 3},
        {{{-1, 1, 1, 1}, {nan, 0}}, 0, 2},
        {{{1, 1, 1, 1}, {1, 1}}, -1, 5},
        {{{1, 1, 1, 1}, {1, 1}}, 7, 5},
    };
    for (Case const& k : cases) {
        Container<DynamicArray<double>> radii;
        Radii(radii, k.radii);
        Curs res;
        EXPECT_EQ(set.RoundCorn(res, nullptr, radii, ec_RoundMode(k.mode), c_cursFilletTol),
                  k.failed);
        EXPECT_LT(SetLength(res), SetLength(set) + 1e-6);
        EXPECT_GE(res.CurCount(), 2);
    }

    // Legs folding back onto each other, and a zero-length leg.
    Curs fold;
    Poly(fold, {V3(0, 0, 0), V3(5, 0, 0), V3(1, 0, 0)}, false);
    Container<DynamicArray<double>> r1;
    Radii(r1, {{1, 1}});
    Curs fo;
    EXPECT_EQ(fold.RoundCorn(fo, nullptr, r1, ec_RoundMode(0), c_cursFilletTol), 1);
    EXPECT_EQ(fold.RoundCorn(fo, nullptr, r1, ec_RoundMode(2), c_cursFilletTol), 1);
}

// ---- RoundCorn at curved segments -----------------------------------------------------------

TEST(CursFillet, FilletBetweenLineAndArc) {
    // A line along +x into the origin, then a quarter circle about (5, 0) of radius 5 turning
    // left (up) or right (down). The fillet circle of radius 1 touches the line and the big
    // circle from outside: its centre is (5 - sqrt(35), ±1).
    for (double side : {1.0, -1.0}) {
        SCOPED_TRACE(side);
        Curs set;
        int const c = set.AddEmptyCur(3, -1, 4);
        set.AddLineSeg(c, V3(-10, 0, 0), V3(0, 0, 0), 4);
        ASSERT_EQ(set.AddArcSeg(c, V3(0, 0, 0), V3(0, 5 * side, 0), V3(5, 5 * side, 0), 4), 1);
        Container<DynamicArray<double>> radii;
        Radii(radii, {{1, 1}});
        Curs out;
        EXPECT_EQ(set.RoundCorn(out, nullptr, radii, ec_RoundMode(0), 1e-7), 0);
        ASSERT_EQ(out.CurCount(), 1);
        EXPECT_EQ(out.m_curs[0]->m_sketch, 3);
        V3 const Q(5 - std::sqrt(35.0), side, 0);
        double const big0 = std::atan2(Q.y, Q.x - 5);
        Shape shape;
        shape.Line(V3(-10, 0, 0), V3(Q.x, 0, 0));
        shape.Arc(Q, 1, -c_cursFilletPi / 2 * side, std::atan2(-Q.y, 5 - Q.x));
        // The big circle from the fillet's foot to (5, ±5).
        shape.Arc(V3(5, 0, 0), 5, big0, c_cursFilletPi / 2 * side);
        EXPECT_LT(Gap(out, shape), 1e-3);
    }
}

TEST(CursFillet, CurvedCornersThatDoNotFitOrAreSmooth) {
    // The fillet circle of radius 30 would touch the line beyond its start: the corner stays
    // sharp, is counted, and the curve comes through whole.
    Curs set;
    int const c = set.AddEmptyCur(-1, -1, 4);
    set.AddLineSeg(c, V3(-10, 0, 0), V3(0, 0, 0), 4);
    ASSERT_EQ(set.AddArcSeg(c, V3(0, 0, 0), V3(0, 5, 0), V3(5, 5, 0), 4), 1);
    Container<DynamicArray<double>> radii;
    Radii(radii, {{30, 1}});
    Curs out;
    EXPECT_EQ(set.RoundCorn(out, nullptr, radii, ec_RoundMode(0), 1e-7), 1);
    ASSERT_EQ(out.CurCount(), 1);
    EXPECT_EQ(out.m_curs[0]->SegCount(), 2);
    EXPECT_LT(ShapeGap(out, set), 1e-9);

    // The chamfer of the same corner with radius 1: a line between the feet of the fillet.
    Container<DynamicArray<double>> one;
    Radii(one, {{1, 1}});
    Curs ch;
    EXPECT_EQ(set.RoundCorn(ch, nullptr, one, ec_RoundMode(1), 1e-7), 0);
    ASSERT_EQ(ch.CurCount(), 1);
    V3 const Q(5 - std::sqrt(35.0), 1, 0);
    V3 const footLine(Q.x, 0, 0);
    V3 const footArc = V3(5, 0, 0) + (Q - V3(5, 0, 0)) * (5.0 / 6.0);
    bool found = false;
    for (int j = 0; j < ch.m_curs[0]->SegCount(); ++j) {
        BaseSegment<double> const& s = *ch.m_curs[0]->Seg()[j];
        V3 a;
        V3 b;
        s.CalcPnt(a, s.StartT());
        s.CalcPnt(b, s.EndT());
        if (s.Count() == 2 && ((Near(a, footLine, 1e-3) && Near(b, footArc, 1e-3)) ||
                               (Near(b, footLine, 1e-3) && Near(a, footArc, 1e-3))))
            found = true;
    }
    EXPECT_TRUE(found);

    // A circle has only smooth joints: nothing to round, nothing failed, the same shape.
    Curs circle;
    circle.AddCircle(5, -1, 4);
    Container<DynamicArray<double>> four;
    Radii(four, {{1, 1, 1, 1}});
    Curs co;
    EXPECT_EQ(circle.RoundCorn(co, nullptr, four, ec_RoundMode(0), 1e-7), 0);
    ASSERT_EQ(co.CurCount(), 1);
    EXPECT_TRUE(co.m_curs[0]->m_closed);
    EXPECT_LT(ShapeGap(co, circle), 1e-9);
}

// ---- Fillet between picked ends -------------------------------------------------------------

TEST(CursFillet, FilletBetweenEndsShortOfTheCorner) {
    struct Case {
        bool startPicks;
        int mode;
    };
    for (Case const k : {Case{false, 0}, Case{true, 0}, Case{false, 1}, Case{true, 3}}) {
        SCOPED_TRACE(k.mode);
        Curs set;
        if (k.startPicks) {
            set.AddLine(V3(0, 1, 0), V3(0, 5, 0), 2, 4);
            set.AddLine(V3(1, 0, 0), V3(5, 0, 0), 4, 4);
        } else {
            set.AddLine(V3(0, 5, 0), V3(0, 1, 0), 2, 4);
            set.AddLine(V3(5, 0, 0), V3(1, 0, 0), 4, 4);
        }
        CurPick<double> a =
            k.startPicks ? CurPick<double>(0, 0, 0, 0.0) : CurPick<double>(0, 0, 1, 1.0);
        CurPick<double> b =
            k.startPicks ? CurPick<double>(1, 0, 0, 0.0) : CurPick<double>(1, 0, 1, 1.0);
        Curs out;
        V3 corner(7, 7, 7);
        double da = 0;
        double db = 0;
        ASSERT_TRUE(set.Fillet(out, corner, da, db, a, b, 0.5, ec_RoundMode(k.mode)));
        EXPECT_TRUE(Near(corner, V3(0, 0, 0)));
        double const d = k.mode == 0 ? 0.5 : 0.5 / std::sqrt(2.0);
        EXPECT_NEAR(da, 1 - d, 1e-9);
        EXPECT_NEAR(db, 1 - d, 1e-9);
        ASSERT_EQ(out.CurCount(), 3);
        EXPECT_EQ(out.m_curs[0]->m_sketch, 2);
        EXPECT_EQ(out.m_curs[1]->m_sketch, 2);
        EXPECT_EQ(out.m_curs[2]->m_sketch, 4);
        Shape shape;
        shape.Line(V3(0, 1, 0), V3(0, d, 0));
        shape.Line(V3(1, 0, 0), V3(d, 0, 0));
        if (k.mode == 0)
            shape.Arc(V3(0.5, 0.5, 0), 0.5, c_cursFilletPi, 1.5 * c_cursFilletPi);
        else
            shape.Line(V3(0, d, 0), V3(d, 0, 0));
        EXPECT_LT(Gap(out, shape), 1e-4);
    }
}

TEST(CursFillet, FilletPastTheCurveEndsReportsTheCutBack) {
    Curs set;
    set.AddLine(V3(0, 5, 0), V3(0, 0.2, 0), -1, 4);
    set.AddLine(V3(5, 0, 0), V3(0.2, 0, 0), -1, 4);
    CurPick<double> a(0, 0, 1, 1.0);
    CurPick<double> b(1, 0, 1, 1.0);
    Curs out;
    V3 corner;
    double da = 0;
    double db = 0;
    ASSERT_TRUE(set.Fillet(out, corner, da, db, a, b, 0.5, ec_RoundMode(0)));
    EXPECT_NEAR(da, -0.3, 1e-9);
    EXPECT_NEAR(db, -0.3, 1e-9);
    ASSERT_EQ(out.CurCount(), 1);
    Shape arc;
    arc.Arc(V3(0.5, 0.5, 0), 0.5, c_cursFilletPi, 1.5 * c_cursFilletPi);
    EXPECT_LT(Gap(out, arc), 1e-4);
}

TEST(CursFillet, FilletFailuresAddAndWriteNothing) {
    Curs set;
    set.AddLine(V3(0, 0, 0), V3(5, 0, 0), -1, 4);   // 0
    set.AddLine(V3(0, 1, 0), V3(5, 1, 0), -1, 4);   // 1: parallel to 0
    set.AddLine(V3(0, 5, 0), V3(0, 1, 0), -1, 4);   // 2: ends towards the origin
    set.AddLine(V3(-1, 0, 0), V3(-5, 0, 0), -1, 4); // 3: ends away from the origin
    set.AddLine(V3(5, 0, 0), V3(1, 0, 0), -1, 4);   // 4: ends towards the origin
    struct Case {
        CurPick<double> a;
        CurPick<double> b;
        double radius;
    };
    Case const cases[] = {
        {CurPick<double>(0, 0, 1, 1.0), CurPick<double>(1, 0, 1, 1.0), 0.5},  // parallel
        {CurPick<double>(2, 0, 1, 1.0), CurPick<double>(3, 0, 1, 1.0), 0.5},  // behind one end
        {CurPick<double>(2, 0, 1, 1.0), CurPick<double>(4, 0, 1, 1.0), 0.0},  // no radius
        {CurPick<double>(2, 0, 1, 1.0), CurPick<double>(4, 0, 1, 1.0), -1.0}, // negative
        {CurPick<double>(9, 0, 1, 1.0), CurPick<double>(4, 0, 1, 1.0), 0.5},  // no curve
        {CurPick<double>(2, 3, 1, 1.0), CurPick<double>(4, 0, 1, 1.0), 0.5},  // no segment
        {CurPick<double>(2, 0, 1, 1.0), CurPick<double>(2, 0, 1, 1.0), 0.5},  // one end twice
    };
    for (Case c : cases) {
        Curs out;
        V3 corner(7, 7, 7);
        double da = 3;
        double db = 4;
        EXPECT_FALSE(set.Fillet(out, corner, da, db, c.a, c.b, c.radius, ec_RoundMode(0)));
        EXPECT_EQ(out.CurCount(), 0);
        EXPECT_EQ(out.m_pnts.Length(), 0);
        EXPECT_TRUE(Near(corner, V3(7, 7, 7)));
        EXPECT_EQ(da, 3);
        EXPECT_EQ(db, 4);
    }
}

// ---- Blend --------------------------------------------------------------------------------

TEST(CursFillet, BlendJoinsTwoEndsWithMatchingTangents) {
    Curs set;
    set.AddLine(V3(0, 0, 0), V3(1, 0, 0), 6, 4);
    set.AddLine(V3(5, 2, 0), V3(5, 3, 0), 8, 4);
    // The end of A (tangent +x) and the start of B (tangent +y).
    CurPick<double> a(0, 0, 1, 1.0);
    CurPick<double> b(1, 0, 0, 0.0);
    V3 const P0(1, 0, 0), P1(2, 0, 0), P2(5, 1, 0), P3(5, 2, 0);
    Curs out;
    ASSERT_TRUE(set.Blend(out, a, b, P1, P2));
    ASSERT_EQ(out.CurCount(), 1);
    Cur const& c = *out.m_curs[0];
    EXPECT_EQ(c.m_sketch, 6);
    ASSERT_EQ(c.SegCount(), 1);
    BaseSegment<double> const& s = *c.Seg()[0];
    EXPECT_EQ(s.Count(), 4);
    // The cubic Bezier evaluated here.
    for (int k = 0; k <= 10; ++k) {
        double const u = k / 10.0;
        double const w = 1 - u;
        V3 const ex =
            P0 * (w * w * w) + P1 * (3 * w * w * u) + P2 * (3 * w * u * u) + P3 * (u * u * u);
        V3 p;
        s.CalcPnt(p, s.StartT() + (s.EndT() - s.StartT()) * u);
        EXPECT_TRUE(Near(p, ex, 1e-9));
    }
    V3 t0;
    V3 t1;
    s.CalcTan(t0, s.StartT());
    s.CalcTan(t1, s.EndT());
    EXPECT_TRUE(Near(t0, V3(1, 0, 0), 1e-9));
    EXPECT_TRUE(Near(t1, V3(0, 1, 0), 1e-9));

    // Both picks on one point still give one curve; bad picks give none.
    Curs same;
    EXPECT_TRUE(set.Blend(same, a, a, P1, P2));
    EXPECT_EQ(same.CurCount(), 1);
    Curs bad;
    CurPick<double> noCurve(4, 0, 0, 0.0);
    CurPick<double> noSeg(0, -1, 0, 0.0);
    EXPECT_FALSE(set.Blend(bad, a, noCurve, P1, P2));
    EXPECT_FALSE(set.Blend(bad, noSeg, b, P1, P2));
    EXPECT_EQ(bad.CurCount(), 0);
}

} // namespace
